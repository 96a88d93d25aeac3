#pragma once
// "&Action" of the variables chart setup, for the window and the command
// line alike: the checks of the entries, the committed setup, the chart
// selections and, when asked, the chart of every selection.
#include <string>
#include <vector>

#include "spc/VarChartEngine.h"
#include "spc/VarChartSetup.h"

namespace amx {

struct Session;

struct VarChartRequest {
    VarSetupState setup;      // what the setup window's controls hold
    std::string selection;    // only the selection of this name (letter case aside); empty: every one
    bool loadCharts = false;  // load every selection (the window loads the one the user picks)
    bool showBreaks = false;
    bool showAllPoints = false;
};

struct VarChartResult {
    VarChartSetup setup;
    std::vector<ChartSelection> selections;  // empty when no selection holds a point
    std::vector<VarChartData> charts;        // one per selection, with loadCharts
};

// A constant sample size larger than the rows of every selection: each chart
// would be one incomplete subgroup.
inline constexpr const char* NoCompleteSubgroupMessage = "No complete subgroup: sample size larger than the data!";

// Sets the worksheet's include flags to the measures. False with the message
// to show ("" when the run assignment has shown its own) when a check fails,
// when no selection holds a complete subgroup, or when no selection has the
// name asked for; `out` is then left as it was.
bool RunVarChart(Session& s, const VarChartRequest& rq, VarChartResult& out, std::string& message);

}  // namespace amx
