#include "design/doe/DesignLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "design/doe/DesignRecord.h"
#include "design/doe/DesignReport.h"
#include "design/doe/DesignWorksheet.h"
#include "design/doe/GeneratorTable.h"
#include "../DesignAidTestSupport.h"

namespace amx {
namespace {

FactorialDesign Design(int factors, int runs) {
    FactorialDesign d;
    d.factors.resize(static_cast<std::size_t>(factors));
    for (int i = 0; i < factors; ++i) d.factors[i].name = std::string(1, DoeFactorLetter(i));
    d.generators = StandardGenerators(factors, runs).value();
    d.randomized = false;
    return d;
}

DesignLayout LayOut(const FactorialDesign& d) {
    std::string error;
    auto layout = LayOutDesign(d, error);
    EXPECT_TRUE(layout.has_value()) << error;
    return layout.value_or(DesignLayout{});
}

// Product of the coded columns of a word in a corner run.
int WordValue(const DesignRun& run, EffectWord w) {
    int v = w.negative ? -1 : 1;
    for (int i = 0; i < 32; ++i)
        if (w.letters >> i & 1) v *= CodedLevel(run, i);
    return v;
}

std::vector<int> SortedLengths(const std::vector<EffectWord>& words) {
    std::vector<int> lengths;
    for (const auto& w : words) lengths.push_back(w.Length());
    std::sort(lengths.begin(), lengths.end());
    return lengths;
}

TEST(DesignLayoutTest, FractionRunsSatisfyTheDefiningRelationAndAreOrthogonal) {
    for (auto [k, n] : {std::pair{5, 16}, {7, 8}, {15, 32}, {9, 64}}) {
        const auto d = Design(k, n);
        const auto layout = LayOut(d);
        ASSERT_EQ(static_cast<int>(layout.runs.size()), n);
        std::set<std::uint32_t> distinct;
        for (const auto& run : layout.runs) {
            distinct.insert(run.high);
            for (const auto& w : DefiningRelation(d)) EXPECT_EQ(WordValue(run, w), 1) << k << " " << EffectWordText(w);
        }
        EXPECT_EQ(static_cast<int>(distinct.size()), n);
        // Main effects balanced (a == b) and mutually orthogonal.
        for (int a = 0; a < k; ++a)
            for (int b = a; b < k; ++b) {
                int sum = 0;
                for (const auto& run : layout.runs) sum += CodedLevel(run, a) * (a == b ? 1 : CodedLevel(run, b));
                EXPECT_EQ(sum, 0) << k << " factors, columns " << a << " " << b;
            }
    }
    // Standard order is Yates's order: A changes fastest.
    const auto layout = LayOut(Design(3, 8));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(layout.runs[i].high, static_cast<std::uint32_t>(i));
}

// Montgomery, Design and Analysis of Experiments, 8th ed., Table 7.8:
// suggested blocking of the 2^k designs. The confounded effects may differ in
// letters, but not in lengths.
TEST(DesignLayoutTest, BlocksConfoundTheHighestOrderInteractions) {
    struct Case {
        int factors, blocks;
        std::vector<int> lengths;
    };
    const Case cases[] = {
        {3, 2, {3}}, {3, 4, {2, 2, 2}}, {4, 2, {4}}, {4, 4, {2, 3, 3}}, {5, 4, {3, 3, 4}},
        {6, 4, {4, 4, 4}}, {6, 8, {3, 3, 3, 3, 4, 4, 4}}, {7, 2, {7}},
    };
    for (const auto& c : cases) {
        auto d = Design(c.factors, 1 << c.factors);
        d.blocks = c.blocks;
        d.centerPoints = 2;
        const auto layout = LayOut(d);
        EXPECT_EQ(SortedLengths(layout.blockConfounded), c.lengths) << c.factors << " in " << c.blocks;
        // Every block: its share of corner runs, its center points, the
        // confounded effects constant within it.
        for (int b = 1; b <= c.blocks; ++b) {
            int corners = 0, centers = 0;
            std::set<std::vector<int>> signs;
            for (const auto& run : layout.runs) {
                if (run.block != b) continue;
                if (run.centerPoint) {
                    ++centers;
                    continue;
                }
                ++corners;
                std::vector<int> s;
                for (const auto& w : layout.blockConfounded) s.push_back(WordValue(run, w));
                signs.insert(s);
            }
            EXPECT_EQ(corners, (1 << c.factors) / c.blocks);
            EXPECT_EQ(centers, 2);
            EXPECT_EQ(signs.size(), 1u);
        }
    }
    // Typed block generators: Montgomery's 2^5 in 4 blocks, ABC and CDE.
    auto typed = Design(5, 32);
    typed.blocks = 4;
    typed.blockGenerators = {"ABC", "CDE"};
    const auto typedLayout = LayOut(typed);
    std::vector<std::string> confounded;
    for (const auto& w : typedLayout.blockConfounded) confounded.push_back(EffectWordText(w));
    EXPECT_EQ(confounded, (std::vector<std::string>{"ABC", "CDE", "ABDE"}));

    // A fraction in blocks: 2^(5-1) in 2 blocks must give up a two-factor
    // interaction (every other effect is a main effect or aliased with one).
    auto half = Design(5, 16);
    half.blocks = 2;
    EXPECT_EQ(SortedLengths(LayOut(half).blockConfounded), std::vector<int>{2});
}

TEST(DesignLayoutTest, RandomizationIsSeededAndStaysWithinBlocks) {
    auto d = Design(4, 16);
    d.blocks = 2;
    d.replicates = 2;
    d.centerPoints = 3;
    d.randomized = true;
    d.seed = 7;
    const auto first = LayOut(d);
    const auto again = LayOut(d);
    d.seed = 8;
    const auto other = LayOut(d);
    ASSERT_EQ(first.runs.size(), 2u * 16 + 2 * 3);
    std::vector<int> order, otherOrder, std;
    for (std::size_t i = 0; i < first.runs.size(); ++i) {
        order.push_back(first.runs[i].stdOrder);
        otherOrder.push_back(other.runs[i].stdOrder);
        EXPECT_EQ(first.runs[i].stdOrder, again.runs[i].stdOrder);
        if (i > 0) {
            EXPECT_LE(first.runs[i - 1].block, first.runs[i].block) << "blocks stay in order";
        }
    }
    EXPECT_NE(order, otherOrder);
    std = order;
    std::sort(std.begin(), std.end());
    for (std::size_t i = 0; i < std.size(); ++i) EXPECT_EQ(std[i], static_cast<int>(i) + 1);
    EXPECT_FALSE(std::is_sorted(order.begin(), order.end()));
}

TEST(DesignLayoutTest, BadSetupsAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        void (*change)(FactorialDesign&);
        std::string error;
    };
    const Case cases[] = {
        {"16 factors", [](FactorialDesign& d) { d.factors.resize(16, d.factors[0]); },
         "A factorial design has 2 to 15 factors; 16 were given."},
        {"one factor", [](FactorialDesign& d) { d.factors.resize(1); d.generators.clear(); },
         "A factorial design has 2 to 15 factors; 1 were given."},
        {"same name", [](FactorialDesign& d) { d.factors[1].name = "a"; }, "Two columns of the design are named a."},
        {"named as a design column", [](FactorialDesign& d) { d.factors[0].name = "Blocks"; },
         "Two columns of the design are named Blocks."},
        {"no name", [](FactorialDesign& d) { d.factors[2].name.clear(); }, "Factor C has no name."},
        {"tab in a name", [](FactorialDesign& d) { d.factors[1].name = "Time\t(s)"; },
         "The column name Time\t(s) cannot hold a tab or a line break."},
        {"line break in a level",
         [](FactorialDesign& d) { d.factors[1] = {"Supplier", false, -1, 1, 0, "North\nyard", "South"}; },
         "Factor Supplier: a level cannot hold a tab or a line break."},
        {"equal levels", [](FactorialDesign& d) { d.factors[0].high = d.factors[0].low; },
         "Factor A: the low and high levels are the same."},
        {"center outside", [](FactorialDesign& d) { d.factors[0].center = 3; },
         "Factor A: the center value must lie between the low and high levels."},
        {"text and center points",
         [](FactorialDesign& d) {
             d.factors[1] = {"Supplier", false, -1, 1, 0, "North", "South"};
             d.centerPoints = 2;
         },
         "Center points need numeric factors: Supplier has text levels."},
        {"replicates", [](FactorialDesign& d) { d.replicates = 11; }, "Replicates must be 1 to 10."},
        {"center points", [](FactorialDesign& d) { d.centerPoints = 21; }, "Center points must be 0 to 20."},
        {"blocks", [](FactorialDesign& d) { d.blocks = 3; }, "Blocks must be 1, 2, 4 or 8."},
        {"generator", [](FactorialDesign& d) { d.generators = {"E = AB", "D = AB"}; },
         "The generators alias main effects D and E (I = DE)."},
        {"block generators for one block", [](FactorialDesign& d) { d.blockGenerators = {"ABC"}; },
         "One block needs no block generators."},
        {"too few block generators",
         [](FactorialDesign& d) {
             d.blocks = 4;
             d.blockGenerators = {"ABC"};
         },
         "4 blocks need 2 block generators."},
        {"block generator no effect",
         [](FactorialDesign& d) {
             d.blocks = 2;
             d.blockGenerators = {"ABX"};
         },
         "Block generator \"ABX\" is not an effect of this design."},
        // BC times ABC is A.
        {"block generators confound a main effect",
         [](FactorialDesign& d) {
             d.blocks = 4;
             d.blockGenerators = {"BC", "ABC"};
         },
         "The block generators confound the main effect A with blocks."},
        {"dependent block generators",
         [](FactorialDesign& d) {
             d.blocks = 4;
             d.blockGenerators = {"BC", "DE"};
         },
         "The block generators confound blocks with the mean; choose independent block generators."},
        {"too many blocks", [](FactorialDesign& d) { d.blocks = 8; },
         "8 blocks of 8 runs would confound a main effect with blocks; choose fewer blocks or more runs."},
    };
    for (const auto& c : cases) {
        auto d = Design(5, 8);
        c.change(d);
        std::string error;
        EXPECT_FALSE(LayOutDesign(d, error).has_value()) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(DesignLayoutTest, WorksheetHoldsTheRunsInActualUnitsAndRemembersTheDesign) {
    FactorialDesign d;
    d.factors = {{"Temp", true, 150, 180, 165, "", ""},
                 {"Catalyst", false, -1, 1, 0, "Old", "New"},
                 {"Time", true, 0.5, 1.5, 1, "", ""}};
    d.generators = {"c=-a*b"};
    d.replicates = 2;
    d.randomized = true;
    d.seed = 3;
    const auto layout = LayOut(d);
    Worksheet ws;
    WriteDesignWorksheet(d, layout, ws);
    ASSERT_EQ(ws.ColumnCount(), 8);
    const char* names[] = {"StdOrder", "RunOrder", "CenterPt", "Blocks", "Temp", "Catalyst", "Time", "Response"};
    for (int c = 1; c <= 8; ++c) EXPECT_EQ(ws.ColumnName(c), names[c - 1]);
    ASSERT_EQ(ws.RowCount(), 8);
    for (int r = 1; r <= 8; ++r) {
        const DesignRun& run = layout.runs[r - 1];
        EXPECT_EQ(ws.Cell(1, r), std::to_string(run.stdOrder));
        EXPECT_EQ(ws.Cell(2, r), std::to_string(r));
        EXPECT_EQ(ws.Cell(3, r), "1");
        EXPECT_EQ(ws.Cell(4, r), "1");
        const int a = ws.Cell(5, r) == "180" ? 1 : -1, b = ws.Cell(6, r) == "New" ? 1 : -1;
        EXPECT_TRUE(ws.Cell(5, r) == "180" || ws.Cell(5, r) == "150");
        EXPECT_TRUE(ws.Cell(6, r) == "New" || ws.Cell(6, r) == "Old");
        EXPECT_EQ(ws.Cell(7, r), -a * b > 0 ? "1.5" : "0.5") << "C = -AB";
        EXPECT_EQ(ws.Cell(8, r), "");
    }
    auto remembered = WorksheetDesign(ws);
    ASSERT_TRUE(remembered.has_value());
    EXPECT_EQ(remembered->generators, std::vector<std::string>{"C = -AB"});
    EXPECT_EQ(remembered->responseColumns, std::vector<std::string>{"Response"});
    EXPECT_EQ(remembered->seed, 3u);
}

TEST(DesignLayoutTest, ReportShowsSummaryRelationAndAliases) {
    auto d = Design(5, 16);
    d.centerPoints = 4;
    const auto layout = LayOut(d);
    ReportDocument pane;
    WriteDesignReport(d, layout, pane);
    const std::string text = test::aid::PlainText(pane);
    for (const char* expected : {"Two-Level Factorial Design", "Design Generators: E = ABCD",
                                 "Defining Relation: I = ABCDE", "\nAB + CDE\n", "\nA\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    const ResultTable summary = DesignReportTables(d, layout).front();
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Factors", "5"}, {"Base runs", "16"}, {"Total runs", "20"}, {"Resolution", "V"}, {"Fraction", "1/2"}};
    for (const auto& [name, value] : rows) {
        const std::string& item = name;  // clang 14 (the sanitizer build) cannot capture a structured binding
        auto row = std::find_if(summary.rows.begin(), summary.rows.end(), [&](auto& r) { return r[0] == item; });
        ASSERT_NE(row, summary.rows.end()) << item;
        EXPECT_EQ((*row)[1], value) << item;
    }
    // 5 main effects and 10 two-factor interactions, each with its alias.
    EXPECT_EQ(AliasChains(d, 3).size(), 15u);

    const auto saturated = Design(7, 8);
    const auto chains = AliasChains(saturated, 2);
    ASSERT_EQ(chains.size(), 7u);
    EXPECT_EQ(chains[0], (std::vector<std::string>{"A", "BD", "CE", "FG"}));
}

}  // namespace
}  // namespace amx
