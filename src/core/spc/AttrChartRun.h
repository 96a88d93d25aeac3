#pragma once
// "&Action" of the attributes chart setup, for the window and the command
// line alike: the checks of the entries, the committed setup, the chart
// selections and, when asked, the chart of every selection.
#include <string>
#include <vector>

#include "spc/AttrChart.h"

namespace amx {

struct Session;

struct AttrChartRequest {
    AttrSetupState setup;     // what the setup window's controls hold
    std::string selection;    // only the selection of this name (letter case aside); empty: every one
    bool loadCharts = false;  // load every selection (the window loads the one the user picks)
    bool showBreaks = false;
};

struct AttrChartResult {
    AttrChartSetup setup;
    std::vector<AttrSelection> selections;  // empty when no selection holds a point
    std::vector<AttrChartData> charts;      // one per selection, with loadCharts
};

// Sets the worksheet's include flags to the count columns. False with the
// message to show ("" when the action only beeps or the run assignment has
// shown its own) when a check fails or no selection has the name asked for;
// `out` is then left as it was.
bool RunAttrChart(Session& s, const AttrChartRequest& rq, AttrChartResult& out, std::string& message);

}  // namespace amx
