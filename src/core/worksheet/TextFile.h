#pragma once
// Text data files: the worksheet as plain text. One line per row, cells
// separated by tabs (comma- and space-separated lines are read too), an
// optional first line of column names, "Title:", "USL:", "Target:" and "LSL:"
// description lines, and "*" comment lines. Comment lines are notes the
// reader skips, except the record lines of a factorial design ("*Design" and
// a tab), which the worksheet keeps and the writer puts back at the top.
//
// The writer always writes the tab-separated form with CR LF line ends, in
// Windows-1252 when every character fits and those bytes cannot be mistaken
// for UTF-8, else in UTF-8 (with a byte-order mark when the text would fit the
// code page), and protects every line the reader could misread, so a saved worksheet reads
// back unchanged (apart from blanks at either end of a cell, which the reader
// trims).
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/FileState.h"

namespace amx {

// ---- line syntax (shared by the reader, the writer and the editor's paste) --

// The start of the comment lines a worksheet keeps (DesignRecord.h).
inline constexpr std::string_view KeptCommentPrefix = "*Design\t";

// The cells of a data line: split at tabs if it has one, else at commas if it
// has one, else at runs of blanks; each cell trimmed of blanks and control
// characters. With tabs or commas, adjacent separators and a leading one give
// an empty cell; one separator at the very end adds no cell.
std::vector<std::string_view> SplitDataLine(std::string_view line);
// The names of a names line: split at every tab if it has one (every field
// counts; an empty one becomes "Col" + its position), else at runs of blanks
// and commas. A name in double quotes loses them; without tabs it may then
// hold blanks and commas.
std::vector<std::string> SplitNamesLine(std::string_view line);
// Whether a line is a names line (only the first line that is no comment,
// blank or description line can be one): it has a character that cannot be
// part of a number, and none of its fields converts as a number.
bool IsNamesLine(std::string_view line);
// 1..4 when the line is a description line ("Title:", "USL:", "Target:",
// "LSL:", any letter case, at the very start), else 0.
int DescriptionLineRow(std::string_view line);

// ---- reading and writing ------------------------------------------------------

// Replaces the worksheet by the text file's contents, asking NewWorksheet's
// question first. Errors: "File Error" when the file cannot be measured,
// "File Error!" when it cannot be opened or a read fails part-way; either way
// the worksheet is left empty and without a file name. A file that is no text
// (a NUL byte or more than a few control characters in its first 64 KiB), or
// one whose load runs out of memory, is refused with "File Error!" and the
// worksheet stays as it was. Lines longer than 512 fields keep 512, with the
// truncation warning shown once.
bool TextFileToDataGrid(Session& s, const std::string& fileName, const LoadProgress& progress = {},
                        const SaveAsFn& saveAs = {});

// Writes the worksheet (or the block of `selection`) through SafeWriteFile.
bool WriteTextFile(const Worksheet& ws, const std::string& fileName, bool namesWanted, bool selectionOnly,
                   bool descriptionsWanted, const CellBlock& selection);

// The file's bytes as the writer would write them (for tests and tools).
std::string WorksheetFileText(const Worksheet& ws, bool namesWanted, bool selectionOnly,
                              bool descriptionsWanted, const CellBlock& selection = {});

}  // namespace amx
