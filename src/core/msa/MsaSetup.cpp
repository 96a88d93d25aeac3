#include "msa/MsaSetup.h"

#include <algorithm>

#include "common/NumberText.h"
#include "common/Sentinels.h"
#include "worksheet/DataList.h"
#include "worksheet/MeasureColumns.h"
#include "worksheet/WorksheetState.h"

namespace amx {

void MsaSettings::CheckRange(bool on) {
    rangeChecked = on;
    if (on) uslChecked = lslChecked = false;
}

void MsaSettings::CheckUsl(bool on) {
    uslChecked = on;
    if (on) rangeChecked = false;
}

void MsaSettings::CheckLsl(bool on) {
    lslChecked = on;
    if (on) rangeChecked = false;
}

namespace {

// A box's number: false when the text does not read as one.
bool ReadBox(const std::string& text, long double& value) {
    int errorPos = 0;
    const std::string plain = RemoveCommas(text);
    value = ConvertExtended(plain, errorPos);
    return errorPos == 0 && !plain.empty();
}

}  // namespace

bool MsaTolerance::HasT() const { return T != MissingValue; }

MsaTolerance ReadTolerance(const MsaSettings& st) {
    MsaTolerance t;
    t.T = MissingValue;
    t.rangeGiven = st.rangeChecked && ReadBox(st.rangeText, t.range);
    if (st.LimitBoxesShown() && !st.rangeChecked) {
        t.uslGiven = st.uslChecked && ReadBox(st.uslText, t.usl);
        t.lslGiven = st.lslChecked && ReadBox(st.lslText, t.lsl);
    }
    if (t.rangeGiven)
        t.T = t.range;
    else if (t.uslGiven && t.lslGiven)
        t.T = t.usl - t.lsl;
    return t;
}

bool RefuseTextMeasurements(Session& s, const MsaSetup& setup, const MsaSettings& st) {
    if (st.level != MsaDataLevel::IntervalRatio) return false;
    std::vector<int> columns;
    for (const auto& r : setup.rows) columns.insert(columns.end(), r.columns.begin(), r.columns.end());
    return RefuseTextMeasures(s, columns);
}

void MsaSetup::Reset(const WorksheetState& ws) {
    rows.assign(1, MsaAssignmentRow{DefaultName(0), {}});
    standardRow = -1;
    measureColumns = 1;
    available.clear();
    for (int c = 1; c <= MaxCol(ws); ++c) available.push_back(c);
}

void MsaSetup::KeepExistingColumns(const WorksheetState& ws) {
    const int last = MaxCol(ws);
    std::vector<bool> assigned(static_cast<std::size_t>(last) + 1, false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto& r = rows[i];
        const std::size_t had = r.columns.size();
        std::erase_if(r.columns, [last](int c) { return c > last; });
        for (int c : r.columns) assigned[static_cast<std::size_t>(c)] = true;
        const bool isStandard = static_cast<int>(i) == standardRow;
        if (r.columns.size() != had && r.columns.empty() && !isStandard) r.name = DefaultName(static_cast<int>(i));
    }
    available.clear();
    for (int c = 1; c <= last; ++c)
        if (!assigned[static_cast<std::size_t>(c)]) available.push_back(c);
    NarrowGrid();
}

void MsaSetup::ReturnToList(int column) {
    available.insert(std::lower_bound(available.begin(), available.end(), column), column);
}

void MsaSetup::NarrowGrid() {
    std::size_t widest = 1;
    for (const auto& r : rows) widest = std::max(widest, r.columns.size());
    measureColumns = static_cast<int>(widest);
}

void MsaSetup::Include(const WorksheetState& ws, int row, const std::vector<int>& selectedColumns, MsaSettings& st) {
    if (row < 0 || row >= static_cast<int>(rows.size()) || !IncludeEnabled(row)) return;
    auto& r = rows[row];
    std::vector<int> picked = selectedColumns;
    std::sort(picked.begin(), picked.end());
    // From the bottom of the list upwards; the standard row takes one column.
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
        if (row == standardRow && !r.columns.empty()) break;
        auto pos = std::find(available.begin(), available.end(), *it);
        if (pos == available.end()) continue;
        available.erase(pos);
        r.columns.push_back(*it);
    }
    if (r.columns.empty()) return;
    std::sort(r.columns.begin(), r.columns.end());
    measureColumns = std::max(measureColumns, static_cast<int>(r.columns.size()));
    const int first = r.columns.front();
    if (row == 0) {
        const long double usl = ColumnUSL(ws, first), lsl = ColumnLSL(ws, first);
        if (usl != MissingValue) st.uslText = FormatGeneral(usl);
        if (lsl != MissingValue) st.lslText = FormatGeneral(lsl);
        const long double target = ColumnTarget(ws, first);
        if (st.level == MsaDataLevel::Nominal && target != MissingValue) {
            st.rangeText = FormatGeneral(target);
            st.CheckRange(true);
        }
    }
    // The standard row keeps its name: every comparison with it is labelled so.
    if (row != standardRow) r.name = ColumnTitleOrName(ws, first);
}

void MsaSetup::Exclude(const WorksheetState& ws, int row, int cell) {
    if (row < 0 || row >= static_cast<int>(rows.size()) || !ExcludeEnabled(row)) return;
    auto& r = rows[row];
    std::size_t at = r.columns.size() - 1;
    if (cell >= 1 && cell <= static_cast<int>(r.columns.size())) at = static_cast<std::size_t>(cell - 1);
    ReturnToList(r.columns[at]);
    r.columns.erase(r.columns.begin() + static_cast<std::ptrdiff_t>(at));
    if (row != standardRow) {
        if (r.columns.empty()) {
            r.name = DefaultName(row);
        } else {
            const std::string title = ColumnTitle(ws, r.columns.front());
            if (!title.empty()) r.name = title;
        }
    }
    NarrowGrid();
}

void MsaSetup::SetAppraiserCount(int count) {
    count = std::clamp(count, 1, MsaMaxAppraisers);
    while (static_cast<int>(rows.size()) > count) {
        for (int c : rows.back().columns) ReturnToList(c);
        if (standardRow == static_cast<int>(rows.size()) - 1) standardRow = -1;
        rows.pop_back();
    }
    while (static_cast<int>(rows.size()) < count) rows.push_back({DefaultName(static_cast<int>(rows.size())), {}});
    NarrowGrid();
}

void MsaSetup::ToggleStandard(const WorksheetState& ws, int row) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    auto& r = rows[row];
    if (row == standardRow) {
        standardRow = -1;
        r.name = r.columns.empty() ? DefaultName(row) : ColumnTitleOrName(ws, r.columns.front());
        return;
    }
    if (standardRow >= 0) {
        auto& old = rows[standardRow];
        old.name = old.columns.empty() ? DefaultName(standardRow) : ColumnTitleOrName(ws, old.columns.front());
    }
    standardRow = row;
    r.name = "Standard";
    while (r.columns.size() > 1) {
        ReturnToList(r.columns.back());
        r.columns.pop_back();
    }
    NarrowGrid();
}

bool MsaSetup::IncludeEnabled(int row) const {
    if (available.empty()) return false;
    return !(row == standardRow && !rows[row].columns.empty());
}

bool MsaSetup::ExcludeEnabled(int row) const {
    return row >= 0 && row < static_cast<int>(rows.size()) && !rows[row].columns.empty();
}

bool MsaSetup::CellSelectable(int row, int cell) const { return !(row == standardRow && cell > 1); }

bool MsaSetup::Complete() const {
    for (const auto& r : rows)
        if (r.columns.empty()) return false;
    return true;
}

std::vector<int> MsaSetup::AppraiserRows() const {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (i != standardRow) out.push_back(i);
    return out;
}

}  // namespace amx
