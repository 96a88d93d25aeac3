#include "worksheet/MeasureColumns.h"

#include "common/MessageHelpers.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

namespace amx {

std::string TextMeasureRefusal(Session& s, std::span<const int> columns) {
    EnsureDataCurrent(s);
    const TDataList& dl = s.DataList;
    for (int c : columns) {
        if (c < 1 || c > dl.MaxCol() || c >= ColumnSlots || !dl.StringVar[static_cast<std::size_t>(c)]) continue;
        std::string where;
        for (int r = 1; r <= s.worksheet.RowCount(); ++r)
            if (IsTextCell(s.worksheet.CellView(c, r))) {
                where = " (row " + std::to_string(r) + ": \"" + s.worksheet.Cell(c, r) + "\")";
                break;
            }
        return ColumnName(s, c) + " holds text" + where + ", so its values are level codes, not measurements.";
    }
    return {};
}

bool RefuseTextMeasures(Session& s, std::span<const int> columns) {
    const std::string message = TextMeasureRefusal(s, columns);
    if (message.empty()) return false;
    ErrorMessage(s, message);
    return true;
}

}  // namespace amx
