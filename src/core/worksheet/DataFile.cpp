#include "worksheet/DataFile.h"

#include "session/Session.h"
#include "worksheet/TextFile.h"
#include "worksheet/statfiles/StatFile.h"
#include "worksheet/xlsx/Xlsx.h"

namespace amx {

bool OpenDataFile(Session& s, const std::string& fileName, const std::string& sheet, const LoadProgress& progress,
                  const SaveAsFn& saveAs) {
    if (!sheet.empty()) return WorkbookToDataGrid(s, fileName, sheet, progress, saveAs);
    return FileToDataGrid(s, fileName, progress, saveAs);
}

bool FileToDataGrid(Session& s, const std::string& fileName, const LoadProgress& progress, const SaveAsFn& saveAs) {
    if (IsWorkbookFile(fileName)) return WorkbookToDataGrid(s, fileName, {}, progress, saveAs);
    if (const StatFileFormat stat = StatFileFormatOf(fileName); stat != StatFileFormat::None)
        return StatFileToDataGrid(s, fileName, stat, progress, saveAs);
    return TextFileToDataGrid(s, fileName, progress, saveAs);
}

namespace {

// Writes the worksheet in the format its name asks for. `why` tells what the
// format could not hold; `notes` what it kept otherwise than the worksheet.
bool WriteByName(const Worksheet& ws, const std::string& fileName, bool namesWanted, bool selectionOnly,
                 bool descriptionsWanted, const CellBlock& selection, std::string& why, StatWriteNotes& notes) {
    if (IsWorkbookName(fileName)) {
        const bool written = WriteWorkbook(ws, fileName, namesWanted, selectionOnly, descriptionsWanted, selection, why);
        if (why != XlsxCellTooLongText) why.clear();
        return written;
    }
    if (const StatFileFormat stat = StatFileFormatOfName(fileName); stat != StatFileFormat::None) {
        if (!IsWritableStatFormat(stat)) {
            // Text under this name would not open again as what it claims to be.
            why = "A " + StatFileKindText(stat) + " can be opened but not written. Save as .sav, .dta, .xlsx or a "
                  "data file instead.";
            return false;
        }
        return WriteStatFile(ws, fileName, stat, namesWanted, selectionOnly, descriptionsWanted, selection, why,
                             notes);
    }
    return WriteTextFile(ws, fileName, namesWanted, selectionOnly, descriptionsWanted, selection);
}

}  // namespace

bool SaveFile(Session& s, const std::string& fileName, bool namesWanted, bool selectionOnly,
              bool descriptionsWanted, const CellBlock& selection) {
    std::string why;
    StatWriteNotes notes;
    if (!WriteByName(s.worksheet, fileName, namesWanted, selectionOnly, descriptionsWanted, selection, why, notes)) {
        s.messages->Error(why.empty() ? std::string(ErrorWritingFileText) : why);
        return false;
    }
    if (!notes.lines.empty()) {
        std::string text;
        for (const auto& line : notes.lines) text += (text.empty() ? "" : "\n") + line;
        s.messages->Warning(text);
    }
    if (!selectionOnly) {
        s.DataFilename = fileName;
        s.FileModified = false;
        s.WantVarNames = namesWanted;
        s.TruncatedFileColumns = 0;  // the file now holds the whole worksheet
    } else if (SameFile(fileName, s.DataFilename)) {
        // The worksheet's own file now holds only the block: the rest of the
        // worksheet is unsaved.
        s.FileModified = true;
    }
    return true;
}

std::string TruncatedSaveQuestion(const WorksheetState& ws) {
    return ws.DataFilename + " has " + std::to_string(ws.TruncatedFileColumns) +
           " columns, but only the first " + std::to_string(Worksheet::MaxColumns) +
           " were read. Saving over it loses columns " + std::to_string(Worksheet::MaxColumns + 1) + " to " +
           std::to_string(ws.TruncatedFileColumns) + ".  Save over it anyway?";
}

bool SaveWorksheet(Session& s, const SaveAsFn& saveAs) {
    bool saved = false;
    if (s.DataFilename.empty()) {
        saved = saveAs && saveAs();
    } else if (s.TruncatedFileColumns > 0) {
        switch (s.messages->Ask(TruncatedSaveQuestion(s), QuestionButtons::YesNoCancel)) {
        case Answer::Yes: saved = SaveFile(s, s.DataFilename, true, false, true); break;
        case Answer::No: saved = saveAs && saveAs(); break;
        default: return false;
        }
    } else {
        saved = SaveFile(s, s.DataFilename, true, false, true);
    }
    if (s.DataChanged) {
        ++s.DataVersion;
        s.DataChanged = false;
    }
    return saved;
}

SaveChoices ConfigureSaveChoices(const Worksheet& ws, long long selectedCells) {
    SaveChoices c;
    c.selectionOnly = selectedCells > 1;
    c.variableNames = ws.HasModifiedColumnNames();
    c.descriptions = ws.HasDescriptions();
    return c;
}

}  // namespace amx
