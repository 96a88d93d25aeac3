// ANOVA gauge R&R, crossed and nested: the tables, variance components,
// percentages, ndc and intervals against R, both worksheet layouts, and the
// refusals of studies an ANOVA cannot analyse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../worksheet/TestSheets.h"
#include "MsaTestData.h"
#include "msa/GaugeRRReport.h"
#include "report/ReportDocument.h"
#include "session/Session.h"

namespace amx {
namespace {

// The published average-and-range study, wide: A1..C3 are columns 1..9.
GaugeColumns AiagWide() {
    GaugeColumns c;
    c.wide = true;
    c.operators = {{"A", {1, 2, 3}}, {"B", {4, 5, 6}}, {"C", {7, 8, 9}}};
    return c;
}

GaugeColumns Stacked(int part, int op, int measure) {
    GaugeColumns c;
    c.part = part;
    c.operatorColumn = op;
    c.measure = measure;
    return c;
}

GaugeRRRun Analyse(Session& s, const GaugeRRRequest& rq) {
    ReportDocument pane;
    GaugeRRRun run;
    EXPECT_TRUE(RunGaugeRR(s, rq, pane, run)) << s.StatErrorCode;
    return run;
}

const GaugeComponent& Comp(const GaugeAnovaResult& r, const std::string& source) {
    for (const auto& c : r.components)
        if (c.source == source) return c;
    ADD_FAILURE() << "no component " << source;
    return r.components.front();
}

// R: d <- stacked AIAG study; anova(lm(y ~ part*appr)); anova(lm(y ~ part + appr));
// components from the expected mean squares; Satterthwaite intervals
// nu*V/qchisq(c(0.975, 0.025), nu) with nu = V^2 / sum((c*MS)^2/df).
TEST(GaugeAnova, ReferenceStudyPoolsTheInteraction) {
    Session s;
    test::LoadExample(s, "gauge-study-wide.amx");
    GaugeRRRequest rq;
    rq.columns = AiagWide();
    rq.analysis.tolerance.haveUsl = rq.analysis.tolerance.haveLsl = true;
    rq.analysis.tolerance.usl = 3;
    rq.analysis.tolerance.lsl = -3;
    rq.analysis.haveHistoricalSd = true;
    rq.analysis.historicalSd = 1.2;
    rq.analysis.confidence = 95;
    const GaugeRRRun run = Analyse(s, rq);
    const GaugeAnovaResult& r = run.result;
    ASSERT_EQ(r.table.size(), 5u);
    const struct {
        long long df;
        double ss, F, p;
    } full[] = {{9, 88.36193444444, 492.291422664076, 1.16306399492598e-19},
                {2, 3.16726222222, 79.4060492008271, 1.17447760634102e-09},
                {18, 0.35898222222, 0.433721030135102, 0.974106404329046},
                {60, 2.75893333333, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(r.table[i].source);
        EXPECT_EQ(r.table[i].df, full[i].df);
        EXPECT_NEAR(static_cast<double>(r.table[i].ss), full[i].ss, 1e-9);
        if (i < 3) {
            EXPECT_NEAR(static_cast<double>(r.table[i].F), full[i].F, 1e-9 * full[i].F);
            EXPECT_NEAR(static_cast<double>(r.table[i].p), full[i].p, 1e-6 * full[i].p);
        }
    }
    ASSERT_TRUE(r.interactionRemoved);
    ASSERT_EQ(r.reduced.size(), 4u);
    EXPECT_EQ(r.reduced[2].df, 78);
    EXPECT_NEAR(static_cast<double>(r.reduced[2].ms), 0.039973276353, 1e-11);
    EXPECT_NEAR(static_cast<double>(r.reduced[0].F), 245.613910385524, 1e-9);
    EXPECT_NEAR(static_cast<double>(r.reduced[1].p), 1.33759462383653e-12, 1e-20);

    const struct {
        const char* source;
        double var, pctContribution, pctStudyVar, pctTolerance, pctProcess, lower, upper;
    } ref[] = {
        {"Total Gauge R&R", 0.0914285375118708, 7.76215867520894, 27.8606508811423, 30.2371522322905,
         25.1976268602420, 0.0377879301915027, 0.4500582304973036},
        {"Repeatability", 0.0399732763532763, 3.39367687886097, 18.4219349658524, 19.9933179720817,
         16.6610983100680, 0.0298891580726819, 0.0562134755849804},
        {"Reproducibility", 0.0514552611585945, 4.36848179634798, 20.9009133684343, 22.6837521496322,
         18.9031267913602, 0.0136444036084045, 2.3993039663107210},
        {"Part-to-Part", 1.0864466044106786, 92.23784132479106, 96.0405337994282, 104.2327493838035,
         86.8606244865029, 0.5127460981707029, 3.6441899643744855},
        {"Total Variation", 1.1778751419225495, 100, 100, 108.5299563218630, 90.4416302682192, 0.5813594251597438,
         3.5324766275865067},
    };
    for (const auto& e : ref) {
        SCOPED_TRACE(e.source);
        const GaugeComponent& c = Comp(r, e.source);
        EXPECT_NEAR(static_cast<double>(c.variance), e.var, 1e-12);
        EXPECT_NEAR(static_cast<double>(c.pctContribution), e.pctContribution, 1e-9);
        EXPECT_NEAR(static_cast<double>(c.pctStudyVar), e.pctStudyVar, 1e-9);
        EXPECT_NEAR(static_cast<double>(c.pctTolerance), e.pctTolerance, 1e-9);
        EXPECT_NEAR(static_cast<double>(c.pctProcess), e.pctProcess, 1e-9);
        ASSERT_TRUE(c.haveInterval);
        EXPECT_NEAR(static_cast<double>(c.lower), e.lower, 1e-7 * e.lower);
        EXPECT_NEAR(static_cast<double>(c.upper), e.upper, 1e-7 * e.upper);
    }
    // The published figures: σ 0.19993, 0.22684, 1.04233 and GRR 0.30237.
    EXPECT_NEAR(static_cast<double>(r.sigmaGaugeRR), 0.302371522322905, 1e-12);
    EXPECT_NEAR(static_cast<double>(r.sigmaPart), 1.042327493838035, 1e-12);
    EXPECT_EQ(r.ndc, 4);  // ⌊1.41 · 1.04233 / 0.30237⌋ = ⌊4.8605⌋
    EXPECT_EQ(r.components.size(), 6u);  // no interaction component once it is pooled
}

// The same kind of study stacked (Part, Appraiser, Trial, Thickness), k = 5.15.
// R: anova(lm(Thickness ~ factor(Part) * factor(Appraiser))), p(interaction)
// 0.355261935890148 > 0.25, components as above.
TEST(GaugeAnova, StackedLayoutReadsTheSameStudy) {
    Session s;
    test::LoadExample(s, "gauge-study.amx");
    GaugeRRRequest rq;
    rq.columns = Stacked(1, 2, 4);
    rq.analysis.sigmas = 5.15L;
    rq.analysis.tolerance.haveTolerance = true;
    rq.analysis.tolerance.tolerance = 0.6L;
    const GaugeRRRun run = Analyse(s, rq);
    const GaugeAnovaResult& r = run.result;
    EXPECT_EQ(run.data.parts.front(), "1");
    EXPECT_EQ(run.data.parts.back(), "10");  // numeric labels sort as numbers
    EXPECT_EQ(run.data.operators, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_NEAR(static_cast<double>(r.table[2].p), 0.355261935890148, 1e-9);
    EXPECT_TRUE(r.interactionRemoved);
    EXPECT_NEAR(static_cast<double>(Comp(r, "Total Gauge R&R").variance), 5.59070275403565e-05, 1e-16);
    EXPECT_NEAR(static_cast<double>(Comp(r, "Part-to-Part").variance), 2.11988231507861e-03, 1e-15);
    // %Tolerance = 100 · 5.15 σ / 0.6 with σ_GRR = 0.00747710020932958.
    EXPECT_NEAR(static_cast<double>(Comp(r, "Total Gauge R&R").pctTolerance), 100 * 5.15 * 0.00747710020932958 / 0.6,
                1e-9);
    EXPECT_EQ(r.ndc, 8);  // ⌊8.6824⌋
}

// Five parts, operators X, Y, Z, two trials, a strong interaction (p 2.4e-12)
// and an operator estimate below 0. R (set.seed(11) data below):
// anova(lm(y ~ part*appr)); 90% Satterthwaite intervals.
TEST(GaugeAnova, KeptInteractionAndZeroedComponent) {
    Session s;
    test::LoadSheet(s, {"part", "appr", "y"},
                    {{"1", "X", "8.82"},  {"1", "X", "8.81"},  {"2", "X", "9.55"},  {"2", "X", "9.48"},
                     {"3", "X", "9.51"},  {"3", "X", "9.51"},  {"4", "X", "10.09"}, {"4", "X", "10.07"},
                     {"5", "X", "11.37"}, {"5", "X", "11.36"}, {"1", "Y", "8.72"},  {"1", "Y", "8.71"},
                     {"2", "Y", "9.86"},  {"2", "Y", "9.89"},  {"3", "Y", "10.14"}, {"3", "Y", "10.13"},
                     {"4", "Y", "10.44"}, {"4", "Y", "10.52"}, {"5", "Y", "10.62"}, {"5", "Y", "10.66"},
                     {"1", "Z", "8.78"},  {"1", "Z", "8.74"},  {"2", "Z", "9.47"},  {"2", "Z", "9.36"},
                     {"3", "Z", "9.52"},  {"3", "Z", "9.46"},  {"4", "Z", "10.42"}, {"4", "Z", "10.47"},
                     {"5", "Z", "10.61"}, {"5", "Z", "10.70"}});
    GaugeRRRequest rq;
    rq.columns = Stacked(1, 2, 3);
    rq.analysis.confidence = 90;
    const GaugeAnovaResult r = Analyse(s, rq).result;
    EXPECT_FALSE(r.interactionRemoved);
    EXPECT_TRUE(r.reduced.empty());
    EXPECT_NEAR(static_cast<double>(r.table[1].F), 0.652033413732411, 1e-9);
    EXPECT_NEAR(static_cast<double>(r.table[1].p), 0.546598786990388, 1e-9);
    EXPECT_NEAR(static_cast<double>(r.table[2].F), 126.330588235293, 1e-8);
    const GaugeComponent& op = Comp(r, "Operator");
    EXPECT_EQ(op.variance, 0);  // (MS_O - MS_PO)/(p·r) < 0
    EXPECT_FALSE(op.haveInterval);
    const struct {
        const char* source;
        double var, lower, upper;
    } ref[] = {
        {"Total Gauge R&R", 0.09019250000000006, 0.04672290638441734, 0.26118186289068313},
        {"Repeatability", 0.00141666666666668, 0.00085014315935647, 0.00292661673353799},
        {"Reproducibility", 0.08877583333333339, 0.04560491316970967, 0.26281875504973384},
        {"Part*Operator", 0.08877583333333339, 0.04560491316970967, 0.26281875504973384},
        {"Part-to-Part", 0.61294333333333251, 0.25059862090005375, 3.91453995506762453},
        {"Total Variation", 0.70313583333333263, 0.31300391670976457, 3.22782384986406257},
    };
    for (const auto& e : ref) {
        SCOPED_TRACE(e.source);
        const GaugeComponent& c = Comp(r, e.source);
        EXPECT_NEAR(static_cast<double>(c.variance), e.var, 1e-13);
        ASSERT_TRUE(c.haveInterval);
        EXPECT_NEAR(static_cast<double>(c.lower), e.lower, 1e-7 * e.lower);
        EXPECT_NEAR(static_cast<double>(c.upper), e.upper, 1e-7 * e.upper);
    }
    EXPECT_EQ(r.ndc, 3);  // ⌊3.6757⌋
}

// examples/gauge-nested.amx: 3 operators x 5 batches x 3 trials, batches
// numbered 1..5 by every operator. R: anova(lm(Strength ~ Operator/factor(Batch))),
// components from E[MS_P(O)] = σ²e + r σ²P(O), E[MS_O] = σ²e + r σ²P(O) + b r σ²O.
TEST(GaugeAnova, NestedStudyAgainstExpectedMeanSquares) {
    Session s;
    test::LoadExample(s, "gauge-nested.amx");
    GaugeRRRequest rq;
    rq.columns = Stacked(1, 2, 3);
    rq.analysis.nested = true;
    rq.analysis.tolerance.haveTolerance = true;
    rq.analysis.tolerance.tolerance = 3;
    rq.analysis.confidence = 95;
    const GaugeRRRun run = Analyse(s, rq);
    const GaugeAnovaResult& r = run.result;
    EXPECT_EQ(r.parts, 15);  // label 1 of A and label 1 of B are two parts
    EXPECT_EQ(r.partsPerOperator, 5);
    EXPECT_EQ(run.data.PartLabel(5), "1 (B)");
    const struct {
        const char* source;
        long long df;
        double ss, F, p;
    } table[] = {{"Operator", 2, 1.1991244444445, 8.44810796424156, 0.00512910550674159},
                 {"Part(Operator)", 12, 0.8516400000000, 27.1800000000009, 7.83586504849404e-13},
                 {"Repeatability", 30, 0.0783333333333, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(table[i].source);
        EXPECT_EQ(r.table[i].source, table[i].source);
        EXPECT_EQ(r.table[i].df, table[i].df);
        EXPECT_NEAR(static_cast<double>(r.table[i].ss), table[i].ss, 1e-10);
        if (i < 2) {
            EXPECT_NEAR(static_cast<double>(r.table[i].F), table[i].F, 1e-9 * table[i].F);
            EXPECT_NEAR(static_cast<double>(r.table[i].p), table[i].p, 1e-7 * table[i].p);
        }
    }
    const struct {
        const char* source;
        double var, pctTolerance, lower, upper;
    } ref[] = {
        {"Total Gauge R&R", 0.03785059259259275, 38.9104575108506, 0.00977654240369006, 2.17357387993427809},
        {"Repeatability", 0.00261111111111104, 10.2198064778371, 0.00166740308255789, 0.00466526090011785},
        {"Reproducibility", 0.03523948148148172, 37.5443638814039, 0.00854847209614729, 3.50129600040837419},
        {"Part-to-Part", 0.02278629629629643, 30.1902608775058, 0.01147207167535225, 0.06518713924017416},
        {"Total Variation", 0.06063688888888918, 49.2491173073748, 0.02262298008699340, 0.42875323526049186},
    };
    for (const auto& e : ref) {
        SCOPED_TRACE(e.source);
        const GaugeComponent& c = Comp(r, e.source);
        EXPECT_NEAR(static_cast<double>(c.variance), e.var, 1e-13);
        EXPECT_NEAR(static_cast<double>(c.pctTolerance), e.pctTolerance, 1e-9);
        ASSERT_TRUE(c.haveInterval);
        EXPECT_NEAR(static_cast<double>(c.lower), e.lower, 1e-7 * e.lower);
        EXPECT_NEAR(static_cast<double>(c.upper), e.upper, 1e-7 * e.upper);
    }
    EXPECT_EQ(r.ndc, 1);  // ⌊1.094⌋
}

// Sums of squares about the data, not about zero: the reference study moved
// by 1e6 keeps its digits.
TEST(GaugeAnova, OffsetDataKeepTheirSums) {
    Session shifted;
    test::LoadExample(shifted, "gauge-study.amx");
    for (int r = 1; r <= shifted.worksheet.RowCount(); ++r) {
        const std::string cell = shifted.worksheet.Cell(4, r);
        if (!cell.empty()) shifted.worksheet.SetCell(4, r, "1000" + cell);
    }
    UpdateData(shifted);
    GaugeRRRequest rq;
    rq.columns = Stacked(1, 2, 4);
    const GaugeAnovaResult r = Analyse(shifted, rq).result;
    EXPECT_NEAR(static_cast<double>(r.table[0].ss), 0.17204067777778, 1e-10);
    EXPECT_NEAR(static_cast<double>(r.table[3].ss), 0.00214133333333, 1e-10);
}

TEST(GaugeAnova, OneSidedTolerance) {
    Session s;
    test::LoadExample(s, "gauge-study-wide.amx");
    GaugeRRRequest rq;
    rq.columns = AiagWide();
    rq.analysis.tolerance.haveUsl = true;
    rq.analysis.tolerance.usl = 3;
    GaugeAnovaResult r = Analyse(s, rq).result;
    // Study Var/2 against USL - mean; the study's mean is 0.0014444... (R: mean(y)).
    const double mean = 0.00144444444444444;
    EXPECT_NEAR(static_cast<double>(r.mean), mean, 1e-14);
    EXPECT_NEAR(static_cast<double>(r.components.front().pctTolerance), 100 * 3 * 0.302371522322905 / (3 - mean), 1e-9);

    rq.analysis.tolerance.usl = -1;  // the mean lies above the only limit
    r = Analyse(s, rq).result;
    EXPECT_TRUE(r.oneSidedBeyondLimit);
    EXPECT_FALSE(r.components.front().havePctTolerance);
}

TEST(GaugeAnova, StudiesAnAnovaCannotAnalyse) {
    const test::Rows crossed = {{"1", "A", "1.0"}, {"1", "A", "1.1"}, {"2", "A", "2.0"}, {"2", "A", "2.2"},
                                {"1", "B", "1.2"}, {"1", "B", "1.1"}, {"2", "B", "2.1"}, {"2", "B", "2.0"}};
    auto without = [&](std::size_t row) {
        test::Rows r = crossed;
        r.erase(r.begin() + static_cast<std::ptrdiff_t>(row));
        return r;
    };
    struct Case {
        const char* what;
        test::Rows rows;
        bool nested;
        const char* message;
    };
    const Case cases[] = {
        {"one operator", {{"1", "A", "1"}, {"1", "A", "2"}, {"2", "A", "3"}, {"2", "A", "4"}}, false, "at least 2 operators"},
        {"one part", {{"1", "A", "1"}, {"1", "A", "2"}, {"1", "B", "3"}, {"1", "B", "4"}}, false, "at least 2 parts"},
        {"one trial", {{"1", "A", "1"}, {"2", "A", "2"}, {"1", "B", "3"}, {"2", "B", "4"}}, false, "no repeatability"},
        {"constant", {{"1", "A", "5"}, {"1", "A", "5"}, {"2", "A", "5"}, {"2", "A", "5"},
                      {"1", "B", "5"}, {"1", "B", "5"}, {"2", "B", "5"}, {"2", "B", "5"}}, false, "no variation"},
        {"trials agree", {{"1", "A", "1"}, {"1", "A", "1"}, {"2", "A", "2"}, {"2", "A", "2"},
                          {"1", "B", "3"}, {"1", "B", "3"}, {"2", "B", "4"}, {"2", "B", "4"}}, false, "finer resolution"},
        {"missing trial", without(6), false, "Cells that differ: part 2 by B: 1 trial."},
        {"text measurements", {{"1", "A", "1.0"}, {"1", "A", "n/a"}, {"2", "A", "2.0"}, {"2", "A", "2.2"}}, false,
         "Column y holds text"},
        {"nested data as crossed",
         {{"1", "A", "1"}, {"1", "A", "2"}, {"2", "A", "3"}, {"2", "A", "4"},
          {"3", "B", "5"}, {"3", "B", "6"}, {"4", "B", "7"}, {"4", "B", "8"}}, false, "choose the nested study"},
        {"nested, one part each", {{"1", "A", "1"}, {"1", "A", "2"}, {"1", "B", "3"}, {"1", "B", "4"}}, true,
         "at least 2 parts of their own"},
        {"nested, uneven", {{"1", "A", "1"}, {"1", "A", "2"}, {"2", "A", "3"}, {"2", "A", "4"}, {"3", "A", "3"},
                            {"3", "A", "4"}, {"1", "B", "5"}, {"1", "B", "6"}, {"2", "B", "7"}, {"2", "B", "8"}},
         true, "Operators that differ: B: 2 parts."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ExpectRefused({"part", "op", "y"}, c.rows, c.message, [&](Session& s, ReportDocument& pane) {
            GaugeRRRequest rq;
            rq.columns = Stacked(1, 2, 3);
            rq.analysis.nested = c.nested;
            GaugeRRRun run;
            return RunGaugeRR(s, rq, pane, run);
        });
    }
}

TEST(GaugeAnova, SettingsRefused) {
    Session s;
    test::LoadExample(s, "gauge-study.amx");
    struct Case {
        const char* what;
        void (*set)(GaugeRRRequest&);
        const char* message;
    };
    const Case cases[] = {
        {"zero tolerance", [](GaugeRRRequest& r) { r.analysis.tolerance.haveTolerance = true; }, "tolerance must be greater"},
        {"limits reversed",
         [](GaugeRRRequest& r) {
             r.analysis.tolerance.haveUsl = r.analysis.tolerance.haveLsl = true;
             r.analysis.tolerance.usl = 1;
             r.analysis.tolerance.lsl = 2;
         },
         "USL must be greater than LSL"},
        {"historical sd", [](GaugeRRRequest& r) { r.analysis.haveHistoricalSd = true; }, "historical standard deviation"},
        {"wide nested",
         [](GaugeRRRequest& r) {
             r.columns.wide = true;
             r.columns.operators = {{"A", {4}}};
             r.analysis.nested = true;
         },
         "stacked layout"},
        {"same column twice", [](GaugeRRRequest& r) { r.columns.operatorColumn = 1; }, "three different columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GaugeRRRequest rq;
        rq.columns = Stacked(1, 2, 4);
        c.set(rq);
        EXPECT_NE(ValidateGaugeRRRequest(s, rq).find(c.message), std::string::npos) << ValidateGaugeRRRequest(s, rq);
    }
}

}  // namespace
}  // namespace amx
