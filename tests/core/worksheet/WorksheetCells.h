#pragma once
// A worksheet's cells and column names as plain vectors, for comparing a
// whole read sheet in one expectation.
#include <string>
#include <vector>

#include "worksheet/Worksheet.h"

namespace amx::test {

using Rows = std::vector<std::vector<std::string>>;

inline Rows Cells(const Worksheet& ws) {
    Rows out;
    for (int r = 1; r <= ws.RowCount(); ++r) {
        out.emplace_back();
        for (int c = 1; c <= ws.ColumnCount(); ++c) out.back().push_back(ws.Cell(c, r));
    }
    return out;
}

inline std::vector<std::string> Names(const Worksheet& ws) {
    std::vector<std::string> out;
    for (int c = 1; c <= ws.ColumnCount(); ++c) out.push_back(ws.ColumnName(c));
    return out;
}

}  // namespace amx::test
