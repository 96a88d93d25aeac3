#include "spc/AttrChartRun.h"

#include "session/Session.h"
#include "spc/ChartSelectionFilter.h"

namespace amx {

bool RunAttrChart(Session& s, const AttrChartRequest& rq, AttrChartResult& out, std::string& message) {
    AttrChartResult r;
    if (!ValidateAttrChartSetup(s, rq.setup, r.setup, message)) return false;
    s.DataList.IncludeCol = r.setup.include;
    r.selections = BuildAttrSelections(s, r.setup);
    if (!KeepSelectionNamed(r.selections, rq.selection, message)) return false;
    if (rq.loadCharts) {
        r.charts.resize(r.selections.size());
        for (std::size_t i = 0; i < r.selections.size(); ++i)
            LoadAttrChart(s, r.setup, r.selections[i].v, rq.showBreaks, r.charts[i]);
    }
    out = std::move(r);
    return true;
}

}  // namespace amx
