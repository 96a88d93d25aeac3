// The type-1 gauge study and the linearity and bias study against R, their
// refusals, and the graphs' data of the three gauge studies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../worksheet/TestSheets.h"
#include "MsaTestData.h"
#include "msa/GaugeLinearity.h"
#include "msa/GaugeRRCharts.h"
#include "msa/GaugeRRReport.h"
#include "msa/Type1Gauge.h"
#include "report/ReportDocument.h"
#include "session/Session.h"

namespace amx {
namespace {

Type1Request Type1Example() {
    Type1Request rq;
    rq.measure = 1;
    rq.reference = 10;
    rq.tolerance.haveUsl = rq.tolerance.haveLsl = true;
    rq.tolerance.usl = 10.1L;
    rq.tolerance.lsl = 9.9L;
    return rq;
}

// examples/gauge-type1.amx, 50 readings of a 10.000 mm reference, T = 0.2.
// R: x <- readings; t.test(x, mu = 10); s <- sd(x)
//    Cg = (20/100 * 0.2)/(6 s), Cgk = (20/200 * 0.2 - abs(mean(x) - 10))/(3 s).
TEST(Type1Gauge, AgainstTTestAndHandComputation) {
    Session s;
    test::LoadExample(s, "gauge-type1.amx");
    ReportDocument pane;
    Type1Run run;
    ASSERT_TRUE(RunType1(s, Type1Example(), pane, run));
    const Type1Result& r = run.result;
    EXPECT_EQ(r.n, 50);
    EXPECT_NEAR(static_cast<double>(r.mean), 10.00244, 1e-12);
    EXPECT_NEAR(static_cast<double>(r.sd), 0.00315685195815628, 1e-14);
    EXPECT_NEAR(static_cast<double>(r.bias), 0.00244, 1e-12);
    EXPECT_NEAR(static_cast<double>(r.t), 5.4653831378993, 1e-9);
    EXPECT_NEAR(static_cast<double>(r.p), 1.5411448725708e-06, 1e-12);
    EXPECT_NEAR(static_cast<double>(r.cg), 2.11180845824656, 1e-10);
    EXPECT_NEAR(static_cast<double>(r.cgk), 1.85416782634048, 1e-10);
    EXPECT_NEAR(static_cast<double>(r.pctRepeatability), 9.47055587446885, 1e-9);
    ASSERT_TRUE(r.havePctRepeatabilityBias);
    EXPECT_NEAR(static_cast<double>(r.pctRepeatabilityBias), 10.7865101075955, 1e-9);
    std::string text = test::ReportText(pane);
    EXPECT_NE(text.find("Cgk"), std::string::npos);
    // The table behind the report keeps every digit for machine output.
    const ResultTable& t = run.tables.front().second;
    EXPECT_EQ(t.Cell(0, 13), "Cg");
    EXPECT_DOUBLE_EQ(*t.Value(1, 13), static_cast<double>(r.cg));

    // A reference beyond the window: Cgk < 0 and no %Var(Repeatability and Bias).
    Type1Request off = Type1Example();
    off.reference = 9.97L;
    ASSERT_TRUE(RunType1(s, off, pane, run));
    EXPECT_LT(run.result.cgk, 0);
    EXPECT_FALSE(run.result.havePctRepeatabilityBias);
    EXPECT_NE(test::ReportText(pane).find("Cgk <= 0"), std::string::npos);
}

TEST(Type1Gauge, Refusals) {
    test::Rows nine, constant;
    for (int i = 0; i < 9; ++i) nine.push_back({std::to_string(10 + i * 0.001)});
    for (int i = 0; i < 12; ++i) constant.push_back({"10.002"});
    struct Case {
        const char* what;
        test::Rows rows;
        void (*change)(Type1Request&);
        const char* message;
    };
    const Case cases[] = {
        {"nine readings", nine, [](Type1Request&) {}, "at least 10 measurements"},
        {"constant", constant, [](Type1Request&) {}, "All measurements are equal"},
        {"one limit", constant, [](Type1Request& r) { r.tolerance.haveLsl = false; }, "both USL and LSL"},
        {"zero tolerance", constant,
         [](Type1Request& r) {
             r.tolerance = {};
             r.tolerance.haveTolerance = true;
         },
         "tolerance must be greater than 0"},
        {"K", constant, [](Type1Request& r) { r.kPercent = 0; }, "K must lie above 0"},
        {"text", {{"10.001"}, {"broken"}}, [](Type1Request&) {}, "Column x holds text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ExpectRefused({"x"}, c.rows, c.message, [&](Session& s, ReportDocument& pane) {
            Type1Request rq = Type1Example();
            c.change(rq);
            Type1Run run;
            return RunType1(s, rq, pane, run);
        });
    }
}

LinearityRequest LinearityExample() {
    LinearityRequest rq;
    rq.part = 1;
    rq.reference = 2;
    rq.measure = 3;
    rq.haveProcessVariation = true;
    rq.processVariation = 6;
    return rq;
}

// examples/gauge-linearity.amx: 5 parts (references 2, 4, ..., 10) x 12 readings.
// R: l$bias <- l$Reading - l$Reference; summary(lm(bias ~ Reference));
//    t.test(l$bias); t.test of each part's biases; predict(..., interval = "confidence").
TEST(GaugeLinearity, AgainstLinearModelAndTTests) {
    Session s;
    test::LoadExample(s, "gauge-linearity.amx");
    ReportDocument pane;
    LinearityRun run;
    ASSERT_TRUE(RunLinearity(s, LinearityExample(), pane, run));
    const LinearityResult& r = run.result;
    EXPECT_EQ(r.n, 60);
    EXPECT_NEAR(static_cast<double>(r.intercept), 0.4524999999999994, 1e-12);
    EXPECT_NEAR(static_cast<double>(r.slope), -0.0570833333333333, 1e-13);
    EXPECT_NEAR(static_cast<double>(r.seIntercept), 0.06247882783153870, 1e-13);
    EXPECT_NEAR(static_cast<double>(r.seSlope), 0.00941903769356492, 1e-14);
    EXPECT_NEAR(static_cast<double>(r.tIntercept), 7.24245341510043, 1e-9);
    EXPECT_NEAR(static_cast<double>(r.tSlope), -6.06042094643411, 1e-9);
    EXPECT_NEAR(static_cast<double>(r.pIntercept), 1.14717657802918e-09, 1e-15);
    EXPECT_NEAR(static_cast<double>(r.pSlope), 1.08331723832259e-07, 1e-13);
    EXPECT_NEAR(static_cast<double>(r.S), 0.206360776590278, 1e-12);
    EXPECT_NEAR(static_cast<double>(r.r2), 0.387725169393489, 1e-12);
    EXPECT_NEAR(static_cast<double>(r.linearity), 0.3425, 1e-12);
    EXPECT_NEAR(static_cast<double>(r.pctLinearity), 5.70833333333333, 1e-10);
    EXPECT_NEAR(static_cast<double>(r.average.bias), 0.11, 1e-13);
    EXPECT_NEAR(static_cast<double>(r.average.t), 3.25856485560673, 1e-9);
    EXPECT_NEAR(static_cast<double>(r.average.p), 0.00186019797404057, 1e-11);
    EXPECT_NEAR(static_cast<double>(r.average.pct), 1.83333333333333, 1e-10);
    const struct {
        double reference, bias, sd, t, p;
    } parts[] = {{2, 0.308333333333333, 0.156427928995103, 6.82805177350552, 2.84575296523897e-05},
                 {4, 0.275, 0.245412454303511, 3.88174246032653, 0.00255567905924136},
                 {6, 0.141666666666667, 0.215146180044822, 2.28099670981351, 0.0434599819646913},
                 {8, -0.1, 0.217422922601843, -1.59325501363139, 0.139409983882072},
                 {10, -0.0749999999999999, 0.171225529107613, -1.51734161657662, 0.157381636130576}};
    ASSERT_EQ(r.parts.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const BiasTest& b = r.parts[i].bias;
        EXPECT_EQ(r.parts[i].reference, parts[i].reference);
        EXPECT_NEAR(static_cast<double>(b.bias), parts[i].bias, 1e-13);
        EXPECT_NEAR(static_cast<double>(b.sd), parts[i].sd, 1e-13);
        EXPECT_NEAR(static_cast<double>(b.t), parts[i].t, 1e-9);
        EXPECT_NEAR(static_cast<double>(b.p), parts[i].p, 1e-9 * std::max(1.0, parts[i].p * 1e3));
    }
    // The 95% band of the mean bias at references 2, 6 and 10 (first, middle, last step).
    const LinearityChart c = BuildLinearityChart(s, run, LinearityExample());
    ASSERT_EQ(c.lineX.size(), 51u);
    const struct {
        std::size_t i;
        double fit, lower, upper;
    } band[] = {{0, 0.338333333333333, 0.2459667374384220, 0.4306999292282437},
                {25, 0.110000000000000, 0.0566721209959436, 0.1633278790040560},
                {50, -0.118333333333333, -0.2106999292282442, -0.0259667374384223}};
    for (const auto& b : band) {
        EXPECT_NEAR(c.lineY[b.i], b.fit, 1e-12);
        EXPECT_NEAR(c.bandLower[b.i], b.lower, 1e-9);
        EXPECT_NEAR(c.bandUpper[b.i], b.upper, 1e-9);
    }
    EXPECT_EQ(c.partX.size(), 5u);
}

TEST(GaugeLinearity, Refusals) {
    struct Case {
        const char* what;
        test::Rows rows;
        const char* message;
    };
    const Case cases[] = {
        {"one reference", {{"1", "2", "2.1"}, {"1", "2", "2.2"}, {"2", "2", "2.0"}}, "at least 2 different reference"},
        {"two references for a part", {{"1", "2", "2.1"}, {"1", "3", "2.2"}, {"2", "4", "4.0"}},
         "Part 1 has more than one reference value"},
        {"text reference", {{"1", "2", "2.1"}, {"1", "two", "2.2"}, {"2", "4", "4.0"}}, "Column ref holds text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ExpectRefused({"part", "ref", "y"}, c.rows, c.message, [](Session& s, ReportDocument& pane) {
            LinearityRun run;
            return RunLinearity(s, LinearityExample(), pane, run);
        });
    }
}

// The graphs of the reference study: bars from the components, the X-bar
// and R charts with the constants' limits (A2 = 1.023, D4 = 2.574 for
// three trials), one box per part and per operator.
TEST(GaugeRRCharts, ReferenceStudyGraphsData) {
    Session s;
    test::LoadExample(s, "gauge-study.amx");
    GaugeRRRequest rq;
    rq.columns.part = 1;
    rq.columns.operatorColumn = 2;
    rq.columns.measure = 4;
    rq.analysis.tolerance.haveTolerance = true;
    rq.analysis.tolerance.tolerance = 0.6L;
    ReportDocument pane;
    GaugeRRRun run;
    ASSERT_TRUE(RunGaugeRR(s, rq, pane, run));
    const GaugeRRCharts c = BuildGaugeRRCharts(s, run, false);
    ASSERT_EQ(c.components.series.size(), 3u);  // contribution, study var, tolerance
    EXPECT_EQ(c.components.series[1].values[0], static_cast<double>(run.result.components[0].pctStudyVar));
    const ControlChartDrawing& cc = c.controlCharts;
    EXPECT_EQ(cc.slotCount, 30);
    ASSERT_EQ(cc.sets.size(), 3u);
    EXPECT_EQ(cc.sets[1].label, "B");
    EXPECT_EQ(cc.sets[1].x, 10.5);
    ASSERT_EQ(cc.panels.size(), 2u);
    // Limits: x̄̄ ± A2·R̄ and D4·R̄ with R̄ the mean cell range; the R chart
    // of three trials has no lower limit.
    double rbar = 0;
    for (double r : cc.panels[1].points[0].y) rbar += r;
    rbar /= 30;
    const double mean = static_cast<double>(run.result.mean);
    ASSERT_EQ(cc.panels[0].steps.size(), 3u);
    EXPECT_NEAR(cc.panels[0].steps[1].y[1], mean + 3 / (1.69257 * std::sqrt(3.0)) * rbar, 1e-12);
    ASSERT_EQ(cc.panels[1].steps.size(), 2u);
    EXPECT_NEAR(cc.panels[1].steps[1].y[1], rbar + 3 * 0.8884 / 1.69257 * rbar, 1e-12);
    EXPECT_FALSE(cc.panels[0].points[0].joinPrev[10]);  // a new operator starts a new line
    EXPECT_EQ(c.byPart.groups.size(), 10u);
    EXPECT_EQ(c.byPart.groups[0].n, 9);
    EXPECT_EQ(c.byOperator.groups.size(), 3u);
    EXPECT_EQ(c.byOperator.groups[2].title, "C");
    ASSERT_TRUE(c.haveInteraction);
    EXPECT_EQ(c.interaction.lines.size(), 3u);
}

}  // namespace
}  // namespace amx
