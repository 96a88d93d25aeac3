#include "worksheet/ColumnListStamp.h"

#include "worksheet/DataList.h"
#include "worksheet/WorksheetState.h"

namespace amx {
namespace {

std::vector<std::string> OfferedColumns(const WorksheetState& ws) {
    std::vector<std::string> names;
    if (!HaveData(ws)) return names;
    names.reserve(static_cast<std::size_t>(MaxCol(ws)));
    for (int c = 1; c <= MaxCol(ws); ++c) names.push_back(ColumnName(ws, c));
    return names;
}

}  // namespace

bool ColumnListStamp::Stale(const WorksheetState& ws) const {
    return !taken_ || ws.DataVersion != dataVersion_ || OfferedColumns(ws) != columns_;
}

void ColumnListStamp::Take(const WorksheetState& ws) {
    taken_ = true;
    dataVersion_ = ws.DataVersion;
    columns_ = OfferedColumns(ws);
}

}  // namespace amx
