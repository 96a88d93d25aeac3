#include "design/doe/DesignWorksheet.h"

#include <string_view>

#include "design/doe/DefiningRelation.h"
#include "design/doe/DesignRecord.h"
#include "worksheet/CellText.h"

namespace amx {

std::vector<std::string> ResponseColumnsOf(const FactorialDesign& design) {
    return design.responseColumns.empty() ? std::vector<std::string>{DefaultResponseColumn} : design.responseColumns;
}

std::string FactorLevelText(const DoeFactor& f, const DesignRun& run, int factorIndex) {
    if (run.centerPoint) return f.numeric ? NumberCellText(f.center) : std::string();
    const bool high = CodedLevel(run, factorIndex) > 0;
    if (!f.numeric) return high ? f.highText : f.lowText;
    return NumberCellText(high ? f.high : f.low);
}

void WriteDesignWorksheet(const FactorialDesign& design, const DesignLayout& layout, Worksheet& ws) {
    FactorialDesign d = design;
    d.responseColumns = ResponseColumnsOf(design);
    d.generators = GeneratorTexts(design);  // as the report writes them
    std::vector<std::string> names = {d.stdOrderColumn, d.runOrderColumn, d.centerPtColumn, d.blocksColumn};
    for (const auto& f : d.factors) names.push_back(f.name);
    for (const auto& r : d.responseColumns) names.push_back(r);

    ws.Clear();
    ws.BeginLoad(static_cast<int>(names.size()), layout.runs.size());
    for (std::size_t c = 0; c < names.size(); ++c) ws.SetColumnName(static_cast<int>(c) + 1, names[c]);
    std::vector<std::string> cells(4 + d.factors.size());
    std::vector<std::string_view> views(cells.size());
    for (std::size_t i = 0; i < layout.runs.size(); ++i) {
        const DesignRun& run = layout.runs[i];
        cells[0] = std::to_string(run.stdOrder);
        cells[1] = std::to_string(i + 1);
        cells[2].assign(1, run.centerPoint ? '0' : '1');
        cells[3] = std::to_string(run.block);
        for (int f = 0; f < d.FactorCount(); ++f) cells[4 + f] = FactorLevelText(d.factors[f], run, f);
        for (std::size_t c = 0; c < cells.size(); ++c) views[c] = cells[c];
        ws.AppendRow(views);
    }
    ws.EndLoad();
    SetWorksheetDesign(ws, d);
}

}  // namespace amx
