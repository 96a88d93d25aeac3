#include "design/doe/FactorialRuns.h"

#include <algorithm>
#include <cmath>

#include "common/Sentinels.h"
#include "worksheet/DataList.h"
#include "worksheet/Worksheet.h"

namespace amx {

int FactorialRuns::CenterPointCount() const {
    return static_cast<int>(std::count(centerPoint.begin(), centerPoint.end(), 1));
}

namespace {

std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

std::string RowText(int row) { return std::to_string(row); }

// The coded level of one factor cell; false with `error` when it is none.
bool CodeFactorCell(const DoeFactor& f, std::string_view cell, int row, double& coded, std::string& error) {
    const std::string text = Trimmed(cell);
    if (text.empty()) {
        error = "Factor " + f.name + " has no level in row " + RowText(row) + ".";
        return false;
    }
    if (!f.numeric) {
        if (text == f.lowText) coded = -1;
        else if (text == f.highText) coded = 1;
        else {
            error = "\"" + text + "\" in row " + RowText(row) + " is neither level of factor " + f.name + " (" +
                    f.lowText + ", " + f.highText + ").";
            return false;
        }
        return true;
    }
    const double x = ParseCell(text);
    if (x == MissingValue || x == TextValue || !std::isfinite(x)) {
        error = "\"" + text + "\" in row " + RowText(row) + " is not a number, as the levels of factor " + f.name +
                " are.";
        return false;
    }
    const double half = (f.high - f.low) / 2;
    coded = (x - (f.low + f.high) / 2) / half;
    // The typed center of an integer factor (3 between 1 and 4, say) codes to
    // near 0, and so do levels written with fewer digits than the design's.
    if (std::fabs(coded) < 1e-9) coded = 0;
    if (std::fabs(coded - 1) < 1e-9) coded = 1;
    if (std::fabs(coded + 1) < 1e-9) coded = -1;
    if (x == f.center) coded = 0;
    return true;
}

bool FindFactorColumns(const Worksheet& ws, const FactorialDesign& design, std::vector<int>& columns,
                       std::string& error) {
    for (const DoeFactor& f : design.factors) {
        const int c = FindColumnByName(ws, f.name);
        if (c == 0) {
            error = "The worksheet has no column " + f.name + " for factor " + f.name + ".";
            return false;
        }
        columns.push_back(c);
    }
    return true;
}

// The index of the run's block level, adding it when new.
int BlockIndex(FactorialRuns& runs, const std::string& level) {
    const auto it = std::find(runs.blockNames.begin(), runs.blockNames.end(), level);
    if (it != runs.blockNames.end()) return static_cast<int>(it - runs.blockNames.begin());
    runs.blockNames.push_back(level);
    return static_cast<int>(runs.blockNames.size()) - 1;
}

}  // namespace

int FindColumnByName(const Worksheet& ws, const std::string& name) {
    const std::string wanted = Lowered(Trimmed(name));
    for (int c = 1; c <= ws.ColumnCount(); ++c)
        if (Lowered(Trimmed(ws.ColumnName(c))) == wanted) return c;
    return 0;
}

bool ReadFactorialRuns(const Worksheet& ws, const FactorialDesign& design, int responseColumn, FactorialRuns& runs,
                       std::string& error) {
    runs = FactorialRuns{};
    std::vector<int> factorColumns;
    if (!FindFactorColumns(ws, design, factorColumns, error)) return false;
    const int blocksColumn = FindColumnByName(ws, design.blocksColumn);
    const int k = design.FactorCount();
    runs.coded.assign(static_cast<std::size_t>(k), {});
    std::vector<double> coded(static_cast<std::size_t>(k));
    for (int row = 1; row <= ws.RowCount(); ++row) {
        const std::string_view cell = ws.CellView(responseColumn, row);
        bool anyFactor = false;
        for (int c : factorColumns) anyFactor = anyFactor || !Trimmed(ws.CellView(c, row)).empty();
        if (!anyFactor && Trimmed(cell).empty()) continue;  // a blank row below the design
        if (IsTextCell(Trimmed(cell))) {
            error = "Text \"" + Trimmed(cell) + "\" in row " + RowText(row) + " of response " +
                    ws.ColumnName(responseColumn) + ": the response must be numbers.";
            return false;
        }
        const double y = ParseCell(cell);
        if (y == MissingValue || !std::isfinite(y)) {
            ++runs.leftOut;
            continue;
        }
        bool center = true;
        for (int f = 0; f < k; ++f) {
            if (!CodeFactorCell(design.factors[static_cast<std::size_t>(f)], ws.CellView(factorColumns[f], row), row,
                                coded[static_cast<std::size_t>(f)], error))
                return false;
            center = center && coded[static_cast<std::size_t>(f)] == 0;
        }
        for (int f = 0; f < k; ++f) runs.coded[static_cast<std::size_t>(f)].push_back(coded[static_cast<std::size_t>(f)]);
        runs.response.push_back(y);
        runs.centerPoint.push_back(center ? 1 : 0);
        runs.block.push_back(BlockIndex(runs, blocksColumn ? Trimmed(ws.CellView(blocksColumn, row)) : "1"));
        runs.row.push_back(row);
    }
    return true;
}

}  // namespace amx
