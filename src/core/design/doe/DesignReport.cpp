#include "design/doe/DesignReport.h"

#include <algorithm>

#include "design/doe/DesignWorksheet.h"
#include "report/OutputWriter.h"
#include "worksheet/CellText.h"

namespace amx {

namespace {

std::string Joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : separator) + item;
    return text;
}

// An alias chain as a line: "AB + CDE - FGH".
std::string ChainText(const std::vector<std::string>& chain) {
    std::string text = chain.front();
    for (std::size_t i = 1; i < chain.size(); ++i)
        text += chain[i].front() == '-' ? " - " + chain[i].substr(1) : " + " + chain[i];
    return text;
}

ResultCell CountCell(long long n) { return {std::to_string(n), static_cast<double>(n)}; }

int TotalRuns(const FactorialDesign& d) {
    return d.CornerRunsPerReplicate() * d.replicates + d.blocks * d.centerPoints;
}

ResultTable SummaryTable(const FactorialDesign& d) {
    ResultTable t;
    t.caption = "Design Summary";
    t.header = {"", "Value"};
    t.AddRow({"Factors", CountCell(d.FactorCount())});
    t.AddRow({"Base runs", CountCell(d.CornerRunsPerReplicate())});
    t.AddRow({"Replicates", CountCell(d.replicates)});
    t.AddRow({"Blocks", CountCell(d.blocks)});
    t.AddRow({"Center points per block", CountCell(d.centerPoints)});
    t.AddRow({"Total runs", CountCell(TotalRuns(d))});
    t.AddRow({"Resolution", ResolutionText(DesignResolution(d))});
    t.AddRow({"Fraction", FractionText(d)});
    t.AddRow({"Run order", d.randomized ? "random, seed " + std::to_string(d.seed) : std::string("standard")});
    return t;
}

ResultTable FactorsTable(const FactorialDesign& d) {
    ResultTable t;
    t.caption = "Factors";
    t.header = {"Factor", "Name", "Low", "High", "Center"};
    for (int i = 0; i < d.FactorCount(); ++i) {
        const DoeFactor& f = d.factors[i];
        const std::string letter(1, DoeFactorLetter(i));
        if (f.numeric)
            t.AddRow({letter, f.name, {NumberCellText(f.low), f.low}, {NumberCellText(f.high), f.high},
                      {NumberCellText(f.center), f.center}});
        else
            t.AddRow({letter, f.name, f.lowText, f.highText, ""});
    }
    return t;
}

ResultTable ListTable(const std::string& caption, const std::string& column, const std::vector<std::string>& items) {
    ResultTable t;
    t.caption = caption;
    t.header = {column};
    for (const auto& item : items) t.AddRow({item});
    return t;
}

ResultTable AliasTable(const FactorialDesign& d) {
    ResultTable t;
    t.caption = "Alias Structure";
    t.header = {"Term", "Aliases"};
    for (const auto& chain : AliasChains(d, DoeAliasOrder))
        t.AddRow({chain.front(), Joined({chain.begin() + 1, chain.end()}, " ")});
    return t;
}

std::vector<std::string> WordTexts(const std::vector<EffectWord>& words) {
    std::vector<std::string> texts;
    for (const auto& w : words) texts.push_back(EffectWordText(w));
    return texts;
}

// Each effect with its aliases up to three-factor interactions: in a fraction
// a block generator AB also takes CDE with it.
std::vector<std::string> ChainTexts(const FactorialDesign& d, const std::vector<EffectWord>& words) {
    std::vector<std::string> texts;
    for (const auto& w : words) {
        std::vector<std::string> chain{EffectWordText(w)};
        for (const auto& alias : AliasWords(d, w, DoeAliasOrder)) chain.push_back(EffectWordText(alias));
        texts.push_back(ChainText(chain));
    }
    return texts;
}

void WriteTable(OutputWriter& out, const ResultTable& t, int headingSize, int bodySize) {
    out.HeadingFont(headingSize);
    out.WriteLine(t.caption);
    out.BodyFont(bodySize);
    for (const std::string& l : ResultTableLines(t)) out.WriteLine(l);
    out.WriteBlankLine();
}

void WriteList(OutputWriter& out, const std::string& title, const std::vector<std::string>& items) {
    out.WriteLine(title + ": " + (items.empty() ? std::string("none") : Joined(items, ", ")));
}

void WriteAliasStructure(OutputWriter& out, const FactorialDesign& d, int headingSize, int bodySize) {
    out.HeadingFont(headingSize);
    out.WriteLine("Alias Structure (up to 3-factor interactions)");
    out.BodyFont(bodySize);
    if (d.generators.empty()) {
        out.WriteLine("No effect is aliased with another in a full factorial.");
        return;
    }
    for (const auto& chain : AliasChains(d, DoeAliasOrder)) out.WriteLine(ChainText(chain));
}

}  // namespace

std::string FractionText(const FactorialDesign& d) {
    return d.generators.empty() ? "Full" : "1/" + std::to_string(1 << d.FractionExponent());
}

std::vector<std::vector<std::string>> AliasChains(const FactorialDesign& d, int maxOrder) {
    const auto defining = DefiningRelation(d);
    std::vector<std::uint32_t> inRelation;
    for (const auto& w : defining) inRelation.push_back(w.letters);
    std::vector<EffectWord> effects;
    const std::uint32_t all = (std::uint32_t{1} << d.FactorCount()) - 1;
    for (std::uint32_t w = 1; w <= all; ++w)
        if (std::popcount(w) <= maxOrder) effects.push_back({w, false});
    std::sort(effects.begin(), effects.end(), EffectWordBefore);

    std::vector<std::uint32_t> listed;
    std::vector<std::vector<std::string>> chains;
    const auto seen = [](const std::vector<std::uint32_t>& set, std::uint32_t w) {
        return std::find(set.begin(), set.end(), w) != set.end();
    };
    for (const auto& lead : effects) {
        if (seen(listed, lead.letters) || seen(inRelation, lead.letters)) continue;
        std::vector<std::string> chain{EffectWordText(lead)};
        for (const auto& alias : AliasWords(d, lead, maxOrder)) {
            chain.push_back(EffectWordText(alias));
            listed.push_back(alias.letters);
        }
        chains.push_back(std::move(chain));
    }
    return chains;
}

std::vector<ResultTable> DesignReportTables(const FactorialDesign& d, const DesignLayout& layout) {
    std::vector<ResultTable> tables{SummaryTable(d), FactorsTable(d)};
    tables.push_back(ListTable("Generators", "Generator", GeneratorTexts(d)));
    tables.push_back(ListTable("Defining Relation", "Word", DefiningWords(d)));
    tables.push_back(ListTable("Confounded With Blocks", "Effect", ChainTexts(d, layout.blockConfounded)));
    tables.push_back(AliasTable(d));
    return tables;
}

void WriteDesignReport(const FactorialDesign& d, const DesignLayout& layout, ReportDocument& pane, int headingSize,
                       int bodySize) {
    OutputWriter out;
    out.SetOutputPane(&pane);
    out.ClearPane();
    out.UnderlinedHeadingFont(headingSize + 2);
    out.WriteLine(DesignReportTitle);
    out.WriteBlankLine();
    WriteDesignReport(out, d, layout, headingSize, bodySize);
}

void WriteDesignReport(OutputWriter& out, const FactorialDesign& d, const DesignLayout& layout, int headingSize,
                       int bodySize) {
    WriteTable(out, SummaryTable(d), headingSize, bodySize);
    WriteTable(out, FactorsTable(d), headingSize, bodySize);
    out.BodyFont(bodySize);
    WriteList(out, "Design Generators", GeneratorTexts(d));
    std::vector<std::string> relation = DefiningWords(d);
    out.WriteLine("Defining Relation: " + (relation.empty() ? std::string("none") : "I = " + Joined(relation, " = ")));
    if (d.blocks > 1) {
        WriteList(out, "Block Generators", WordTexts(layout.blockGenerators));
        WriteList(out, "Confounded With Blocks", ChainTexts(d, layout.blockConfounded));
    }
    out.WriteBlankLine();
    WriteAliasStructure(out, d, headingSize, bodySize);
}

}  // namespace amx
