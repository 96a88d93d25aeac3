// Pareto charts on the defect-log example: order, counts, "Other" and the
// cumulative percentages against tables worked by hand; ties keep the order
// of first appearance; a By column shares one category order; bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "explore/Pareto.h"
#include "session/Session.h"
#include "worksheet/DataFile.h"

namespace amx {
namespace {

// Columns of defect-log.amx.
enum { Defect = 1, Count = 2, Line = 3 };

struct Fixture {
    Session s;
    RecordingMessages rec;
    explicit Fixture(const std::string& path = std::string(AMX_EXAMPLES_DIR) + "/defect-log.amx") {
        s.messages = &rec;
        EXPECT_TRUE(FileToDataGrid(s, path));
    }
};

struct Bar {
    const char* category;
    double count, cum;
};

void ExpectBars(const ParetoChartData& c, const std::vector<Bar>& want) {
    ASSERT_EQ(c.bars.size(), want.size()) << c.level;
    double total = 0;
    for (const Bar& b : want) total += b.count;
    EXPECT_EQ(static_cast<double>(c.total), total);
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].category);
        EXPECT_EQ(c.bars[i].category, want[i].category);
        EXPECT_EQ(static_cast<double>(c.bars[i].count), want[i].count);
        EXPECT_NEAR(static_cast<double>(c.bars[i].percent), 100 * want[i].count / total, 1e-12);
        EXPECT_NEAR(static_cast<double>(c.bars[i].cumPercent), 100 * want[i].cum / total, 1e-12);
    }
    EXPECT_EQ(c.bars.back().other, std::string(want.back().category) == ParetoOtherName);
}

// Totals: Scratch 30, Dent 21, Misalignment 12, Burr 8, Porosity 7, then
// Discoloration, Wrong label and Crack with 2 each (in that order of first
// appearance) and Missing part 1, of 85. The cumulative share first reaches
// 95 % at Wrong label (82/85 = 96.5 %): Crack and Missing part are "Other".
TEST(Pareto, CountsOrderOtherAndCumulativePercent) {
    Fixture f;
    ParetoRequest req;
    req.categoryColumn = Defect;
    req.countColumn = Count;
    const ParetoResult r = AnalysePareto(f.s, req);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.charts.size(), 1u);
    ExpectBars(r.charts[0], {{"Scratch", 30, 30},
                             {"Dent", 21, 51},
                             {"Misalignment", 12, 63},
                             {"Burr", 8, 71},
                             {"Porosity", 7, 78},
                             {"Discoloration", 2, 80},
                             {"Wrong label", 2, 82},
                             {"Other", 3, 85}});
    const ResultTable& t = r.charts[0].table;
    EXPECT_EQ(t.header, (std::vector<std::string>{"Category", "Count", "Percent", "Cum %"}));
    EXPECT_EQ(t.Cell(1, 1), "30");
    EXPECT_EQ(t.Cell(2, 1), "35.29");
    EXPECT_EQ(t.Cell(3, 8), "100.00");
    EXPECT_EQ(r.title, "Pareto Chart: Defect found");
    // 100 keeps every category.
    req.otherThreshold = 100;
    EXPECT_EQ(AnalysePareto(f.s, req).charts[0].bars.back().category, "Missing part");
}

// Every row counts once: eight categories with two rows each keep the order
// in which they first appear; the ninth, with one, reaches 100 %.
TEST(Pareto, TiesKeepTheOrderOfFirstAppearance) {
    Fixture f;
    ParetoRequest req;
    req.categoryColumn = Defect;
    const ParetoResult r = AnalysePareto(f.s, req);
    ASSERT_TRUE(r.ok);
    ExpectBars(r.charts[0], {{"Discoloration", 2, 2},
                             {"Burr", 2, 4},
                             {"Misalignment", 2, 6},
                             {"Wrong label", 2, 8},
                             {"Dent", 2, 10},
                             {"Crack", 2, 12},
                             {"Porosity", 2, 14},
                             {"Scratch", 2, 16},
                             {"Missing part", 1, 17}});
    EXPECT_EQ(r.countTitle, "Count");
}

// One chart per line, both in the order of the totals and with the same
// categories in "Other".
TEST(Pareto, ByLevelsShareOneOrder) {
    Fixture f;
    ParetoRequest req;
    req.categoryColumn = Defect;
    req.countColumn = Count;
    req.byColumn = Line;
    const ParetoResult r = AnalysePareto(f.s, req);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.charts.size(), 2u);
    EXPECT_EQ(r.charts[0].level, "A");
    ExpectBars(r.charts[0], {{"Scratch", 14, 14},
                             {"Dent", 12, 26},
                             {"Misalignment", 6, 32},
                             {"Burr", 3, 35},
                             {"Porosity", 3, 38},
                             {"Discoloration", 1, 39},
                             {"Wrong label", 1, 40},
                             {"Other", 2, 42}});
    EXPECT_EQ(r.charts[1].level, "B");
    ExpectBars(r.charts[1], {{"Scratch", 16, 16},
                             {"Dent", 9, 25},
                             {"Misalignment", 6, 31},
                             {"Burr", 5, 36},
                             {"Porosity", 4, 40},
                             {"Discoloration", 1, 41},
                             {"Wrong label", 1, 42},
                             {"Other", 1, 43}});
}

TEST(Pareto, RefusedInputs) {
    const std::string path = ::testing::TempDir() + "/pareto-bad.amx";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // Cat, Count, Zero, Empty
    std::fputs("Cat\tCount\tZero\tEmpty\r\nA\t3\t0\t\r\nB\t-1\t0\t\r\n", file);
    std::fclose(file);
    struct Case {
        int category, count;
        const char* message;
    } cases[] = {
        {1, 2, "Counts cannot be negative (row 2)."},
        {1, 3, "The counts add up to 0."},
        {4, 0, "The category column holds no values."},
    };
    for (const Case& c : cases) {
        Fixture f(path);
        ParetoRequest req;
        req.categoryColumn = c.category;
        req.countColumn = c.count;
        EXPECT_FALSE(AnalysePareto(f.s, req).ok) << c.message;
        ASSERT_EQ(f.rec.entries.size(), 1u) << c.message;
        EXPECT_EQ(f.rec.entries[0].text, c.message);
    }
}

}  // namespace
}  // namespace amx
