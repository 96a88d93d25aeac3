#pragma once
// Opening and saving the worksheet, whatever holds it: the one place that
// picks the reader or writer. Text data files (TextFile.h), workbooks
// (xlsx/Xlsx.h) and statistics-package files (statfiles/StatFile.h) are told
// apart by their content first, so a renamed file or standard input still
// opens with the right reader, then by the name. Database queries
// (database/Database.h) are the other source of a worksheet.
//
// The readers share FileState.h and never call each other; only this
// dispatch knows them all.
#include <string>

#include "worksheet/FileState.h"

namespace amx {

inline constexpr const char* OpenDialogFilter =
    "Data Files (*.dat, *.amx, *.amxs, *.xlsx, *.sav, *.zsav, *.dta, *.sas7bdat, *.xpt)|"
    "*.dat;*.amx;*.amxs;*.xlsx;*.sav;*.zsav;*.dta;*.sas7bdat;*.xpt|Ambrolux Data Files (*.amx)|*.amx|"
    "Corvane Data Files (*.amxs)|*.amxs|Data Files (*.dat)|*.dat|Workbooks (*.xlsx)|*.xlsx|"
    "Statistics Files (*.sav, *.zsav, *.dta, *.sas7bdat, *.xpt)|*.sav;*.zsav;*.dta;*.sas7bdat;*.xpt|"
    "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
inline constexpr const char* SaveDialogFilter =
    "Data Files (*.amx, *.amxs, *.dat)|*.amx;*.amxs;*.dat|Ambrolux Data Files (*.amx)|*.amx|"
    "Corvane Data Files (*.amxs)|*.amxs|Data Files (*.dat)|*.dat|Workbooks (*.xlsx)|*.xlsx|"
    "SPSS Data Files (*.sav)|*.sav|Stata Data Files (*.dta)|*.dta|"
    "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
inline constexpr const char* SaveDialogDefaultExtension = "amx";

// Replaces the worksheet by the file's contents: a workbook's first sheet
// (WorkbookToDataGrid), a statistics-package file (StatFileToDataGrid),
// else a text data file (TextFileToDataGrid). On success the caller puts the
// file at the top of the recent-files list.
bool FileToDataGrid(Session& s, const std::string& fileName, const LoadProgress& progress = {},
                    const SaveAsFn& saveAs = {});
// FileToDataGrid with a workbook's sheet chosen by name or number: a sheet
// given makes any file a workbook to its reader.
bool OpenDataFile(Session& s, const std::string& fileName, const std::string& sheet,
                  const LoadProgress& progress = {}, const SaveAsFn& saveAs = {});

// Writes the worksheet (or only `selection` when selectionOnly) to fileName:
// a workbook for an .xlsx name, an SPSS or Stata file for .sav, .zsav and
// .dta (a message lists what such a file could not keep), else a text data
// file; always through
// SafeWriteFile (a symlink's target is replaced; anything but a writable
// regular file is refused), so a failed save leaves the old file as it was.
// A full save makes fileName the worksheet's file and clears the modified
// flag; a selection is an export and changes neither, except that a block
// written over the worksheet's own file marks the worksheet modified (the
// file no longer holds it). On failure shows "Error Writing File" (or why the
// format cannot hold the worksheet) and changes nothing.
bool SaveFile(Session& s, const std::string& fileName, bool namesWanted, bool selectionOnly,
              bool descriptionsWanted, const CellBlock& selection = {});

// "&Save": SaveFile to DataFilename with names and descriptions when the
// sheet has a file name, else `saveAs`; afterwards a pending DataChanged is
// folded into DataVersion. When the file was read with its columns cut,
// asks TruncatedSaveQuestion first: Yes saves over it, No runs `saveAs`.
bool SaveWorksheet(Session& s, const SaveAsFn& saveAs);
// The question before a file read with its columns cut is saved over.
std::string TruncatedSaveQuestion(const WorksheetState& ws);

// The Configure Save dialog's three boxes: enabled (and checked) or not.
struct SaveChoices {
    bool selectionOnly = false;
    bool variableNames = false;
    bool descriptions = false;
    bool any() const { return selectionOnly || variableNames || descriptions; }
};
SaveChoices ConfigureSaveChoices(const Worksheet& ws, long long selectedCells);

}  // namespace amx
