#include "design/doe/DesignRecord.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../../worksheet/TempFolderTest.h"
#include "worksheet/DataFile.h"
#include "worksheet/FileState.h"
#include "worksheet/TextFile.h"

namespace amx {
namespace {

bool SameFactor(const DoeFactor& a, const DoeFactor& b) {
    return a.name == b.name && a.numeric == b.numeric && a.low == b.low && a.high == b.high &&
           a.center == b.center && a.lowText == b.lowText && a.highText == b.highText;
}

void ExpectSameDesign(const FactorialDesign& a, const FactorialDesign& b) {
    ASSERT_EQ(a.factors.size(), b.factors.size());
    for (std::size_t i = 0; i < a.factors.size(); ++i) EXPECT_TRUE(SameFactor(a.factors[i], b.factors[i])) << i;
    EXPECT_EQ(a.generators, b.generators);
    EXPECT_EQ(a.blockGenerators, b.blockGenerators);
    EXPECT_EQ(a.replicates, b.replicates);
    EXPECT_EQ(a.centerPoints, b.centerPoints);
    EXPECT_EQ(a.blocks, b.blocks);
    EXPECT_EQ(a.randomized, b.randomized);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.stdOrderColumn, b.stdOrderColumn);
    EXPECT_EQ(a.runOrderColumn, b.runOrderColumn);
    EXPECT_EQ(a.centerPtColumn, b.centerPtColumn);
    EXPECT_EQ(a.blocksColumn, b.blocksColumn);
    EXPECT_EQ(a.responseColumns, b.responseColumns);
}

// Levels no short decimal holds, a text factor whose names and levels carry
// the characters the record escapes, a generator with a sign.
FactorialDesign AwkwardDesign() {
    FactorialDesign d;
    d.factors.push_back({"Temp °C", true, 0.1, 1.0 / 3.0, 0.7, "", ""});
    d.factors.push_back({"Time\t(s)", true, -1e-300, 2.5e12, 5, "", ""});
    d.factors.push_back({"Supplier %", false, -1, 1, 0, "North\tyard", "South 100%"});
    d.factors.push_back({"D", true, 10, 20, 15, "", ""});
    d.generators = {"D = -ABC"};
    d.replicates = 3;
    d.centerPoints = 0;
    d.blocks = 2;
    d.blockGenerators = {"ABC"};
    d.randomized = false;
    d.seed = 18446744073709551615ULL;
    d.responseColumns = {"Yield", "Purity"};
    return d;
}

class DesignRecordFileTest : public test::TempFolderTest {
protected:
    DesignRecordFileTest() : TempFolderTest("amx-design-record-") {}
};

TEST_F(DesignRecordFileTest, SurvivesSaveAndLoadWithTheCells) {
    const FactorialDesign design = AwkwardDesign();
    s_.worksheet.SetCommentLines({"* made by hand"});
    s_.worksheet.SetColumnName(1, "Yield");
    s_.worksheet.SetRowCount(2);
    s_.worksheet.SetCell(1, 1, "12.5");
    SetWorksheetDesign(s_.worksheet, design);
    // Editing a cell keeps the design.
    s_.worksheet.SetCell(1, 2, "13");
    ASSERT_TRUE(WorksheetDesign(s_.worksheet).has_value());

    const std::string file = Path("design.amx");
    ASSERT_TRUE(SaveFile(s_, file, true, false, true, {}));
    s_.FileModified = false;
    ASSERT_TRUE(FileToDataGrid(s_, file));
    auto loaded = WorksheetDesign(s_.worksheet);
    ASSERT_TRUE(loaded.has_value());
    ExpectSameDesign(design, *loaded);
    EXPECT_EQ(s_.worksheet.Cell(1, 2), "13");
    EXPECT_EQ(s_.worksheet.ColumnName(1), "Yield");
    // Notes stay what they always were: comments the reader skips.
    EXPECT_EQ(s_.worksheet.CommentLines().size(), DesignRecordLines(design).size());

    // Save As keeps it too; a new worksheet forgets it.
    const std::string copy = Path("copy.amx");
    ASSERT_TRUE(SaveFile(s_, copy, true, false, true, {}));
    s_.FileModified = false;
    ASSERT_TRUE(FileToDataGrid(s_, copy));
    EXPECT_TRUE(WorksheetDesign(s_.worksheet).has_value());
    ASSERT_TRUE(NewWorksheet(s_));
    EXPECT_FALSE(WorksheetDesign(s_.worksheet).has_value());
}

TEST_F(DesignRecordFileTest, AnotherFileReplacesTheDesign) {
    SetWorksheetDesign(s_.worksheet, AwkwardDesign());
    const std::string plain = Path("plain.dat");
    std::ofstream(plain, std::ios::binary) << "A\tB\n1\t2\n";
    ASSERT_TRUE(FileToDataGrid(s_, plain));
    EXPECT_FALSE(WorksheetDesign(s_.worksheet).has_value());
    EXPECT_TRUE(s_.worksheet.CommentLines().empty());
}

TEST(DesignRecordTest, ClearLeavesOtherCommentsAndSetReplacesTheOldRecord) {
    Worksheet ws;
    ws.SetCommentLines({"* keep me"});
    FactorialDesign first = AwkwardDesign();
    SetWorksheetDesign(ws, first);
    FactorialDesign second = first;
    second.generators.clear();
    second.replicates = 1;
    SetWorksheetDesign(ws, second);
    ExpectSameDesign(second, *WorksheetDesign(ws));
    ClearWorksheetDesign(ws);
    EXPECT_FALSE(WorksheetDesign(ws).has_value());
    EXPECT_EQ(ws.CommentLines(), std::vector<std::string>{"* keep me"});
}

TEST(DesignRecordTest, DamagedRecordsAreNoDesign) {
    const std::vector<std::string> good = DesignRecordLines(AwkwardDesign());
    ASSERT_TRUE(ParseDesignRecord(good).has_value());
    struct Case {
        const char* what;
        std::size_t line;
        std::string replacement;
    };
    const Case cases[] = {
        {"later version", 0, "*Design\tfactorial\t2"},
        {"level not a number", 1, "*Design\tfactor\tA\tnumeric\t1x\t2\t1.5"},
        {"equal levels", 1, "*Design\tfactor\tA\tnumeric\t2\t2\t2"},
        {"infinite level", 1, "*Design\tfactor\tA\tnumeric\tinf\t2\t1"},
        {"equal text levels", 3, "*Design\tfactor\tC\ttext\tx\tx"},
        {"no replicates", 7, "*Design\treplicates\t0"},
        {"seed not a number", 10, "*Design\trandomized\tyes\t-1"},
    };
    for (const auto& c : cases) {
        auto lines = good;
        ASSERT_LT(c.line, lines.size());
        lines[c.line] = c.replacement;
        EXPECT_FALSE(ParseDesignRecord(lines).has_value()) << c.what;
    }
    // One factor is no design.
    auto oneFactor = good;
    oneFactor.erase(oneFactor.begin() + 2, oneFactor.begin() + 5);
    oneFactor.erase(oneFactor.begin() + 2);  // and its generator
    EXPECT_FALSE(ParseDesignRecord(oneFactor).has_value());
}

}  // namespace
}  // namespace amx
