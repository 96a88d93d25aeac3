#pragma once
// Worksheets laid out as the factorial design window writes them (StdOrder,
// RunOrder, CenterPt, Blocks, the factors in actual units, the response), made
// in the tests from a design and its responses in standard order.
#include <string>
#include <vector>

#include "design/doe/FactorialDesign.h"
#include "worksheet/CellText.h"
#include "worksheet/Worksheet.h"

namespace amx::test::doe {

// Numeric factors A, B, ... with levels -1/+1 (center 0) unless given.
inline FactorialDesign CodedDesign(int factors) {
    FactorialDesign d;
    for (int f = 0; f < factors; ++f) {
        DoeFactor x;
        x.name = std::string(1, DoeFactorLetter(f));
        d.factors.push_back(x);
    }
    d.responseColumns = {"Response"};
    return d;
}

// The coded level of factor f in standard-order corner run i of a full 2^k.
inline int StdLevel(int run, int f) { return (run >> f & 1) ? 1 : -1; }

// One row per response: the first `corners` rows the corner runs in standard
// order (replicates repeat it), then center points. Factor levels in actual
// units; "" in `responses` leaves the cell empty. A fraction's added factors
// take the product of the factors in their `generated` masks (D = ABC: 0b0111).
inline Worksheet DesignWorksheet(const FactorialDesign& d, const std::vector<std::string>& responses, int corners,
                                 const std::vector<int>& blocks = {}, const std::vector<unsigned>& generated = {}) {
    const int k = d.FactorCount();
    Worksheet ws;
    ws.SetColumnCount(5 + k);
    ws.SetRowCount(static_cast<int>(responses.size()));
    const char* fixed[] = {"StdOrder", "RunOrder", "CenterPt", "Blocks"};
    for (int c = 0; c < 4; ++c) ws.SetColumnName(c + 1, fixed[c]);
    for (int f = 0; f < k; ++f) ws.SetColumnName(5 + f, d.factors[static_cast<std::size_t>(f)].name);
    ws.SetColumnName(5 + k, "Response");
    for (int r = 0; r < static_cast<int>(responses.size()); ++r) {
        const bool center = r >= corners;
        ws.SetCell(1, r + 1, std::to_string(r + 1));
        ws.SetCell(2, r + 1, std::to_string(r + 1));
        ws.SetCell(3, r + 1, center ? "0" : "1");
        ws.SetCell(4, r + 1, blocks.empty() ? "1" : std::to_string(blocks[static_cast<std::size_t>(r)]));
        const int base = r % (1 << (k - static_cast<int>(generated.size())));
        for (int f = 0; f < k; ++f) {
            const DoeFactor& x = d.factors[static_cast<std::size_t>(f)];
            const int basic = k - static_cast<int>(generated.size());
            int level = 1;
            if (f < basic) level = StdLevel(base, f);
            else
                for (int g = 0; g < basic; ++g)
                    if (generated[static_cast<std::size_t>(f - basic)] >> g & 1u) level *= StdLevel(base, g);
            std::string cell = x.numeric ? NumberCellText(center ? x.center : level < 0 ? x.low : x.high)
                                         : (level < 0 ? x.lowText : x.highText);
            ws.SetCell(5 + f, r + 1, cell);
        }
        ws.SetCell(5 + k, r + 1, responses[static_cast<std::size_t>(r)]);
    }
    return ws;
}

inline std::vector<std::string> Texts(const std::vector<double>& ys) {
    std::vector<std::string> out;
    for (double y : ys) out.push_back(NumberCellText(y));
    return out;
}

}  // namespace amx::test::doe
