#pragma once
// The worksheet and its numeric view, as kept by each Session.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "worksheet/DataList.h"
#include "worksheet/Worksheet.h"

namespace amx {

// The statistics of "Across Rows" in the compute-variables tool: Mean,
// Median, Standard Deviation, Variance, Low, High, Range, Sum, Count, Mode.
inline constexpr int AcrossStatisticCount = 10;

struct WorksheetState {
    // The worksheet text the data editor shows and edits.
    Worksheet worksheet;
    // Its numeric view (DataList.h).
    TDataList DataList;

    // Change tracking. DataDirty: cells edited since the last parse.
    // VariablesChanged/DataChanged are folded into the two counters when the
    // data editor is deactivated; windows compare the counters on activation.
    bool DataDirty = false;
    bool VariablesChanged = false;
    bool DataChanged = false;
    std::uint32_t VariablesVersion = 0;
    std::uint32_t DataVersion = 0;
    // New worksheets so far (read by the compute-variables window).
    std::uint32_t NewWorksheetCount = 0;
    // Columns made per "Across Rows" statistic since start; the default names
    // count up from them ("Mean1", "Mean2"), alike in every front end.
    std::array<std::uint32_t, AcrossStatisticCount> AcrossRowsMade{};

    // The file behind the worksheet (empty for a new one) and its state.
    std::string DataFilename;
    bool FileModified = false;
    bool WantVarNames = false;      // the last file read had names, or the last full save wrote them
    bool WantDescriptions = false;  // the last file read had description lines
    int LineCount = 0;              // data lines of the last file read
    // The columns of DataFilename when reading it cut them to MaxColumns
    // (0 when nothing was cut): saving over that file asks first.
    int TruncatedFileColumns = 0;
    // Statistics-package files: variables with value labels read as their
    // codes instead of the labels' texts.
    bool StatValueCodes = false;

    // A desktop editor may hold a value still being typed into a cell. Every
    // read of the worksheet for an analysis (EnsureDataCurrent) first lets it
    // go into the sheet, so no run works on the text as it was before. Unset
    // where nothing is typed (the command-line tool, core tests).
    std::function<void()> CommitPendingEdit;

    // The two shared lists SetupVarList fills for the group pick lists.
    std::vector<std::string> VarListNames;
    std::vector<std::string> VarListKeys;

    // The selection of the group plots window, written by the windows that
    // open it (Explore, Oneway ANOVA) and read on every draw.
    TRunInfo GroupPlotRunInfo;};

}  // namespace amx
