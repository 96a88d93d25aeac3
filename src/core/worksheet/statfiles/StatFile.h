#pragma once
// Statistics-package files through ReadStat: SPSS (.sav, .zsav), Stata
// (.dta), SAS (.sas7bdat) and SAS transport (.xpt) files are read; SPSS and
// Stata files are written.
//
// Reading: each variable becomes a column named as the variable, its label
// the column's title. Numeric variables give numbers, string variables
// text; a variable with value labels gives the labels' texts (or, with
// WorksheetState::StatValueCodes, its codes). System-missing, user-defined
// missing (SPSS) and tagged missing (Stata, SAS) values are empty cells;
// dates and times are ISO 8601 text (StatDisplay.h). Variables past the
// 512th are dropped with the truncation warning.
//
// Writing: a column whose every filled cell is a plain decimal number
// (PlainNumberOfCell) is a numeric variable with those decimals in its
// display format; any other column is a string variable. Empty cells are
// missing. Column titles become variable labels. Names are made valid for
// the package (letters, digits and underscores, starting with a letter,
// unique, short enough); the specification limits have no place in these
// files. Reading the written file gives every value back.
#include <string>
#include <vector>

#include "worksheet/FileState.h"

namespace amx {

enum class StatFileFormat { None, Sav, Zsav, Dta, Sas7bdat, Xport };

// The format of a file: by its signature, else (for a file whose signature is
// none of them) by its extension. A file with another program's signature
// under a .sav name still opens as what it is.
StatFileFormat StatFileFormatOf(const std::string& fileName);
// By the extension alone (".sav", ".zsav", ".dta", ".sas7bdat", ".xpt",
// any letter case).
StatFileFormat StatFileFormatOfName(const std::string& fileName);
// "SPSS data file", "Stata data file", "SAS data file", "SAS transport file".
std::string StatFileKindText(StatFileFormat format);
// True for the formats SaveFile can write (.sav, .zsav, .dta).
bool IsWritableStatFormat(StatFileFormat format);

// Reads the file into a sheet aside. On failure returns false with `error`
// set and `out` untouched. `valueCodes`: codes instead of value labels.
bool ReadStatFile(const std::string& fileName, StatFileFormat format, bool valueCodes, ReadSheet& out,
                  std::string& error, const LoadProgress& progress = {});

// FileToDataGrid for a statistics-package file: reads it aside, then asks
// NewWorksheet's question; on an error shows the message and leaves the
// worksheet as it was.
bool StatFileToDataGrid(Session& s, const std::string& fileName, StatFileFormat format,
                        const LoadProgress& progress = {}, const SaveAsFn& saveAs = {});

// What a written file could not keep as the worksheet had it: renamed
// columns and dropped specification limits, one line each.
struct StatWriteNotes {
    std::vector<std::string> lines;
};

// Writes the worksheet (or the block of `selection`) as an SPSS or Stata
// file through SafeWriteFile. False on failure, with `error` saying why when
// the package itself cannot hold the data (a Stata text over 2,045 bytes).
bool WriteStatFile(const Worksheet& ws, const std::string& fileName, StatFileFormat format, bool namesWanted,
                   bool selectionOnly, bool descriptionsWanted, const CellBlock& selection, std::string& error,
                   StatWriteNotes& notes);

}  // namespace amx
