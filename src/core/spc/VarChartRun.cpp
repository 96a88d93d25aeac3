#include "spc/VarChartRun.h"

#include <algorithm>

#include "session/Session.h"
#include "spc/ChartSelectionFilter.h"

namespace amx {
namespace {

// Whether some selection has at least one subgroup of the constant size:
// blocks of n worksheet rows without chart groups, of n counted rows of the
// run with them. Other layouts have no size to fall short of.
bool AnyCompleteSubgroup(const Session& s, const VarChartSetup& setup, const std::vector<ChartSelection>& selections) {
    const int layout = setup.settings.Layout;
    if (!IsConstantLayout(layout)) return true;
    const long long n = std::max(setup.settings.SubgroupSize, 1);
    if (layout == 4 || layout == 7) return s.DataList.Ncount >= n;
    return std::any_of(selections.begin(), selections.end(), [&](const ChartSelection& sel) {
        return static_cast<long long>(SelectionRows(s, setup, sel.run).size()) >= n;
    });
}

}  // namespace

bool RunVarChart(Session& s, const VarChartRequest& rq, VarChartResult& out, std::string& message) {
    VarChartResult r;
    if (!ValidateVarChartSetup(s, rq.setup, r.setup, message)) return false;
    s.DataList.IncludeCol = r.setup.include;
    r.selections = BuildChartSelections(s, r.setup);
    if (!r.selections.empty() && !AnyCompleteSubgroup(s, r.setup, r.selections)) {
        message = NoCompleteSubgroupMessage;
        return false;
    }
    if (!KeepSelectionNamed(r.selections, rq.selection, message)) return false;
    if (rq.loadCharts) {
        r.charts.resize(r.selections.size());
        for (std::size_t i = 0; i < r.selections.size(); ++i)
            LoadVarChart(s, r.setup, r.selections[i], rq.showBreaks, rq.showAllPoints, r.charts[i]);
    }
    out = std::move(r);
    return true;
}

}  // namespace amx
