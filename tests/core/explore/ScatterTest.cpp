// The scatter plot's content: plotted points, refusals, the curve and the
// footnote of every model (golden file; the numbers are those of the curve
// fits checked against R in the engine tests).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../worksheet/TestSheets.h"
#include "common/Messages.h"
#include "engine/fitting/CurveFit.h"
#include "explore/ScatterPlot.h"
#include "session/Session.h"
#include "worksheet/modifications/ProcessIf.h"

namespace amx {
namespace {

// x = 1..6, y = 2.1, 3.9, 6.2, 7.8, 10.1, 12.2,
// and a row with a missing x.
void LoadXY(Session& s) {
    test::LoadSheet(s, {"X", "Y"},
                    {{"1", "2.1"}, {"2", "3.9"}, {"3", "6.2"}, {"", "7"}, {"4", "7.8"}, {"5", "10.1"}, {"6", "12.2"}});
}

TEST(ScatterTest, FootnoteOfEveryModelGolden) {
    Session s;
    LoadXY(s);
    std::string text;
    for (int m = 1; m < CurveModel::Count; ++m) {
        ScatterRequest rq;
        rq.xcol = 1;
        rq.ycol = 2;
        rq.model = m;
        const ScatterResult r = ComputeScatter(s, rq);
        ASSERT_TRUE(r.fitted) << CurveModelName(m);
        for (const auto& line : r.footnote) text += line + "\n";
    }
    std::ifstream in(std::string(AMX_TEST_DATA_DIR) + "/../core/explore/data/scatter-footnotes.golden");
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str());
}

TEST(ScatterTest, PointsCurveAndLine) {
    Session s;
    LoadXY(s);
    ScatterRequest rq;
    rq.xcol = 1;
    rq.ycol = 2;
    rq.model = CurveModel::Linear;
    rq.line = true;
    ScatterResult r = ComputeScatter(s, rq);
    EXPECT_EQ(r.nLabel, "n=6");  // the row with a missing x is neither plotted nor fitted
    EXPECT_EQ(r.xmin, 1);
    EXPECT_EQ(r.xmax, 6);
    EXPECT_TRUE(r.haveLine);
    ASSERT_EQ(r.curveX.size(), 2u);  // a straight line spans the data's x range
    EXPECT_NEAR(r.curveY[0], -0.02 + 2.02, 1e-12);
    EXPECT_NEAR(r.curveY[1], -0.02 + 2.02 * 6, 1e-12);
    EXPECT_EQ(r.fullEquation.substr(0, 4), "Y = ");
    rq.model = CurveModel::Quadratic;
    rq.eqnDecimals = -1;
    r = ComputeScatter(s, rq);
    EXPECT_EQ(r.curveX.size(), 1001u);
    EXPECT_EQ(r.curveX.back(), 6);
    // "Float": r² in general format.
    EXPECT_EQ(r.footnote.at(1).substr(0, 19), "Quadratic:  r\u00b2 = 0");
    EXPECT_GT(r.footnote.at(1).size(), 30u);
}

TEST(ScatterTest, RefusalsResetTheModelAndKeepThePoints) {
    Session s;
    RecordingMessages rec;
    s.messages = &rec;
    test::LoadSheet(s, {"X", "Y"}, {{"1", "2"}, {"0", "3"}, {"-2", "5"}, {"4", "0"}});
    const struct {
        int model;
        bool refused;
    } cases[] = {{CurveModel::Logarithmic, true}, {CurveModel::Quadratic, false}, {CurveModel::Growth, true},
                 {CurveModel::Exponential, true},  {CurveModel::Linear, false},   {CurveModel::Inverse, true}};
    for (const auto& c : cases) {
        rec.entries.clear();
        ScatterRequest rq;
        rq.xcol = 1;
        rq.ycol = 2;
        rq.model = c.model;
        const ScatterResult r = ComputeScatter(s, rq);
        EXPECT_EQ(r.x.size(), 4u);
        if (c.refused) {
            EXPECT_EQ(r.model, CurveModel::None);
            ASSERT_EQ(rec.TextsOf(MessageKind::Error).size(), 1u) << CurveModelName(c.model);  // shown once
            EXPECT_EQ(rec.TextsOf(MessageKind::Error)[0], CurveModelRefusal(c.model));
            EXPECT_TRUE(r.footnote.empty());
        } else {
            EXPECT_TRUE(r.fitted);
        }
    }
    // Constant x: "Regression Error".
    test::LoadSheet(s, {"X", "Y"}, {{"2", "1"}, {"2", "3"}});
    rec.entries.clear();
    ScatterRequest rq;
    rq.xcol = 1;
    rq.ycol = 2;
    rq.model = CurveModel::Linear;
    const ScatterResult r = ComputeScatter(s, rq);
    EXPECT_TRUE(r.regressionError);
    EXPECT_EQ(rec.TextsOf(MessageKind::Error).at(0), "Regression Error");
}

TEST(ScatterTest, PolynomialsFitFromXZeroNistWampler) {
    // NIST StRD Wampler1 and Wampler2 (x = 0 ... 20): degree-5 polynomials
    // that fit exactly; certified coefficients 1, 1, 1, 1, 1, 1 and
    // 1, 0.1, 0.01, 0.001, 0.0001, 0.00001, residual standard deviation 0.
    const char* wampler1[] = {"1",      "6",      "63",      "364",     "1365",    "3906",    "9331",
                              "19608",  "37449",  "66430",   "111111",  "177156",  "271453",  "402234",
                              "579195", "813616", "1118481", "1508598", "2000719", "2613660", "3368421"};
    const char* wampler2[] = {"1.00000",  "1.11111",  "1.24992",  "1.42753",  "1.65984",  "1.96875",  "2.38336",
                              "2.94117",  "3.68928",  "4.68559",  "6.00000",  "7.71561",  "9.92992",  "12.75603",
                              "16.32384", "20.78125", "26.29536", "33.05367", "41.26528", "51.16209", "63.00000"};
    test::Rows rows;
    for (int i = 0; i <= 20; ++i) rows.push_back({std::to_string(i), wampler1[i], wampler2[i]});
    Session s;
    RecordingMessages rec;
    s.messages = &rec;
    test::LoadSheet(s, {"x", "Wampler1", "Wampler2"}, rows);
    const struct {
        int ycol;
        double coef[6];
    } cases[] = {{2, {1, 1, 1, 1, 1, 1}}, {3, {1, 0.1, 0.01, 0.001, 0.0001, 0.00001}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ycol);
        ScatterRequest rq;
        rq.xcol = 1;
        rq.ycol = c.ycol;
        rq.model = CurveModel::Fifth;
        const ScatterResult r = ComputeScatter(s, rq);
        ASSERT_TRUE(r.fitted);
        EXPECT_TRUE(rec.entries.empty());
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(static_cast<double>(r.coef[k] / c.coef[k]), 1.0, 1e-10) << "B" << k;
        EXPECT_NEAR(static_cast<double>(r.r2), 1.0, 1e-12);
    }
}

TEST(ScatterTest, FileModificationFootnote) {
    Session s;
    LoadXY(s);
    ProcessIfDialogInput in;
    in.cond[0] = {1, "X", PiRelation::Greater, "2"};
    ApplyProcessIfDialog(s, in);
    ScatterRequest rq;
    rq.xcol = 1;
    rq.ycol = 2;
    rq.addFileMods = true;
    ScatterResult r = ComputeScatter(s, rq);
    EXPECT_EQ(r.nLabel, "n=4");
    EXPECT_EQ(r.footnote, (std::vector<std::string>{"Process If: X > 2"}));
    // With an equation, the footnote holds only the equation and r².
    rq.model = CurveModel::Linear;
    r = ComputeScatter(s, rq);
    ASSERT_EQ(r.footnote.size(), 2u);
    EXPECT_EQ(r.footnote[1].substr(0, 9), "Linear:  ");
}

}  // namespace
}  // namespace amx
