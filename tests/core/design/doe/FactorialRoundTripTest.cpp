// A design laid out and written by the design half, its responses typed,
// saved as a text worksheet and opened again: the analysis reads the design
// back from the file and gives the same tables as before the save.
#include <gtest/gtest.h>

#include "../../worksheet/TempFolderTest.h"
#include "design/doe/DesignRecord.h"
#include "design/doe/DesignWorksheet.h"
#include "design/doe/FactorialAnalysis.h"
#include "design/doe/FactorialReport.h"
#include "worksheet/CellText.h"
#include "worksheet/DataFile.h"

namespace amx {
namespace {

class FactorialRoundTripTest : public test::TempFolderTest {
protected:
    FactorialRoundTripTest() : TempFolderTest("amx-doe-roundtrip-") {}
};

// 2^(5-1), E = ABCD, in two blocks with two center points each, randomized.
FactorialDesign BlockedHalfFraction() {
    FactorialDesign d;
    const char* names[] = {"Temp", "Time", "Speed", "Feed", "Coolant"};
    for (const char* n : names) d.factors.push_back({n, true, 10, 20, 15, "", ""});
    d.factors[4] = {"Coolant", false, -1, 1, 0, "Oil", "Water"};
    d.generators = {"E = ABCD"};
    d.blocks = 2;
    d.centerPoints = 0;
    d.replicates = 2;
    d.seed = 7;
    return d;
}

// A known model plus a fixed, uneven disturbance, by standard order.
double Response(const DesignRun& run) {
    const double a = CodedLevel(run, 0), b = CodedLevel(run, 1);
    const double noise = ((run.stdOrder * 7) % 11 - 5) / 10.0;
    return 50 + 5 * a - 3 * b + 2 * a * b + (run.block == 2 ? 1.5 : 0) + noise;
}

TEST_F(FactorialRoundTripTest, SavedDesignWithTypedResponsesAnalysesTheSame) {
    std::string error;
    const FactorialDesign design = BlockedHalfFraction();
    const auto layout = LayOutDesign(design, error);
    ASSERT_TRUE(layout) << error;
    WriteDesignWorksheet(design, *layout, s_.worksheet);
    const int response = s_.worksheet.ColumnCount();
    for (std::size_t r = 0; r < layout->runs.size(); ++r)
        s_.worksheet.SetCell(response, static_cast<int>(r) + 1, NumberCellText(Response(layout->runs[r])));

    DoeAnalysisRequest req;
    req.responseColumn = response;
    req.order = 2;
    const DoeAnalysis before = AnalyseFactorialDesign(s_, s_.worksheet, *WorksheetDesign(s_.worksheet), req);
    ASSERT_TRUE(before.ok) << before.error;
    // The two-factor interaction confounded with blocks cannot be told from them.
    ASSERT_EQ(layout->blockConfounded.size(), 1u);
    ASSERT_EQ(layout->blockConfounded[0].Length(), 2);
    ASSERT_FALSE(before.notes.empty());
    EXPECT_EQ(before.notes.back(), "Terms left out, not estimable from these runs apart from earlier terms: " +
                                       EffectWordText(layout->blockConfounded[0]) + ".");
    EXPECT_NEAR(static_cast<double>(before.coefficients[2].coef), 5, 0.2);  // A, after Constant and the block

    const std::string file = Path("doe.amx");
    ASSERT_TRUE(SaveFile(s_, file, true, false, true, {}));
    s_.FileModified = false;
    s_.worksheet.Clear();
    ASSERT_TRUE(FileToDataGrid(s_, file));
    const auto design2 = WorksheetDesign(s_.worksheet);
    ASSERT_TRUE(design2);
    const DoeAnalysis after = AnalyseFactorialDesign(s_, s_.worksheet, *design2, req);
    ASSERT_TRUE(after.ok) << after.error;
    for (auto table : {DoeCoefficientsTable, DoeAnovaTable, DoeFitSummaryTable}) {
        const ResultTable t1 = table(s_, before, 6), t2 = table(s_, after, 6);
        EXPECT_EQ(t1.rows, t2.rows) << t1.caption;
    }
}

}  // namespace
}  // namespace amx
