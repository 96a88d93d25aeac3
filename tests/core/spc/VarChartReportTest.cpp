// The chart analysis report and the point information grid: a golden report
// for two sets checked against R, the capability and ppm figures, counts of
// runs of codes, the divisions by zero, set bucketing and the grid columns of
// every chart kind.
#include <gtest/gtest.h>

#include <cmath>

#include "../worksheet/TestSheets.h"
#include "report/ReportDocument.h"
#include "spc/ControlTests.h"
#include "spc/VarChartReport.h"

namespace amx {
namespace {

using test::LoadSheet;
using test::Rows;

VarChartSetup Committed(int layout, int loc, int disp, int locMethod, int dispMethod) {
    VarChartSetup s;
    s.settings.Layout = static_cast<std::uint8_t>(layout);
    s.settings.LocChartType = static_cast<std::uint8_t>(loc);
    s.settings.DispChartType = static_cast<std::uint8_t>(disp);
    s.settings.LocLimitMethod = static_cast<std::uint8_t>(locMethod);
    s.settings.DispLimitMethod = static_cast<std::uint8_t>(dispMethod);
    s.settings.LocCenterline = locMethod ? 1 : 0;
    s.settings.DispCenterline = dispMethod ? 4 : 0;
    s.measures = {1};
    s.include[1] = true;
    s.run.ColFirst = s.run.ColLast = 1;
    return s;
}

struct Chart {
    VarChartSetup setup;
    ChartSelection sel{1, 0, ""};
    VarChartData data;
    void Load(Session& s, bool keepValues = false) { LoadVarChart(s, setup, sel, false, keepValues, data); }
};

std::vector<std::string> Report(Session& s, const Chart& c, bool both = true, const std::string& axis = "Sample") {
    ReportDocument doc;
    OutputWriter out;
    out.SetOutputPane(&doc);
    VarChartReportRequest req{&c.setup, &c.sel, &c.data, both, both, axis};
    EXPECT_TRUE(WriteVarChartReport(s, out, req, VarChartReportStyle{}));
    std::vector<std::string> lines;
    for (const auto& p : doc.Lines()) lines.push_back(p.Text());
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Diameters in six samples of 4, 3, 5, 4, 4 and 3 values; samples 1-3 are
// batch 1 and 4-6 batch 2. USL 11, target 10.25, LSL 9.5.
void LoadDiameters(Session& s) {
    const std::vector<std::vector<double>> sg{{9.8, 10.1, 10.0, 10.3}, {10.2, 9.9, 10.4},  {9.7, 10.0, 10.2, 9.9, 10.1},
                                              {10.5, 10.8, 10.6, 10.9}, {10.4, 10.7, 10.3, 10.6}, {10.9, 11.3, 10.8}};
    Rows rows;
    for (std::size_t g = 0; g < sg.size(); ++g)
        for (double v : sg[g]) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.1f", v);
            rows.push_back({buf, std::to_string(g + 1), g < 3 ? "1" : "2"});
        }
    LoadSheet(s, {"Diameter", "Sample", "Batch"}, rows);
    s.worksheet.SetDescription(DescriptionRow::USL, 1, "11");
    s.worksheet.SetDescription(DescriptionRow::Target, 1, "10.25");
    s.worksheet.SetDescription(DescriptionRow::LSL, 1, "9.5");
    s.DataFilename = "/data/diameters.amx";
}

Chart DiameterChart(Session& s) {
    Chart c;
    c.setup = Committed(3, ChartType::Mean, ChartType::Range, Method::AverageRange, Method::AverageRange);
    c.setup.settings.SampleColumn = 2;
    c.setup.settings.SetsColumn = 3;
    c.Load(s);
    return c;
}

TEST(VarChartReport, GoldenReportOfTwoSets) {
    Session s;
    s.numberFormat = NumberFormatKind::WithoutCommas;
    LoadDiameters(s);
    const Chart c = DiameterChart(s);
    ASSERT_EQ(c.data.N, 6);
    const auto lines = Report(s, c);
    // The numbers below were checked against R:
    //   summary(aov(y ~ factor(subgroup))) per batch: batch 1 SS 0.0653333 /
    //   0.4046667, F 0.7265239, p 0.5099153; batch 2 SS 0.4290909 / 0.34,
    //   MS 0.2145455 / 0.0425, F 5.0481283, p 0.0381949;
    //   n0 = (N - sum(n^2)/N)/(k - 1) = 3.9166667 and 3.6363636,
    //   sigma2_B = max((MSB - MSW)/n0, 0) = 0 and 0.0473125 (sd 0.2175144),
    //   total 0.0898125 (sd 0.2996873), ICC 52.68%;
    //   mean(y), sd(y) = 10.05, 0.2067058 and 10.7090909, 0.2773249;
    //   cor.test(range, mean) in batch 2: r = 0.9176629, p = 0.2601469
    //   (batch 1's ranges are all 0.5: no correlation).
    const std::vector<std::string> golden = {
        "Mean and Range Chart: Diameter",
        "",
        "Data File",
        "",
        "\t/data/diameters.amx",
        "",
        "Specifications",
        "",
        "\t   USL = 11.0000",
        "\tTarget = 10.2500",
        "\t   LSL = 9.5000",
        "",
        "Limit Calculations",
        "",
        "\tMean Chart",
        "\t    Limits: Average Range",
        "\tCenterline: Average Mean",
        "",
        "\tRange Chart",
        "\t    Limits: Average Range",
        "\tCenterline: Average Range",
        "",
        "\tσ Estimate Using: Average Range",
        "\t3 Standard Errors Used",
        "",
        "Control Analysis - Set 1",
        "",
        "\tMean Chart Analysis",
        "",
        "\tControl Tests - OK",
        "",
        "\tRange Chart Analysis",
        "",
        "\tControl Tests - OK",
        "",
        "",
        "Control Analysis - Set 2",
        "",
        "\tMean Chart Analysis",
        "",
        "\tControl Tests - OK",
        "",
        "\tRange Chart Analysis",
        "",
        "\tControl Tests - OK",
        "",
    };
    ASSERT_GE(lines.size(), golden.size());
    for (std::size_t i = 0; i < golden.size(); ++i) EXPECT_EQ(lines[i], golden[i]) << "line " << i;

    // Capability of batch 2: mean 10.709, S = sd(y), sigma estimate from
    // the average range; one value (11.3) above the USL in 11.
    const double sigma2 = c.data.table.at(VarCol::ProcessSigma, 4);
    char buf[64];
    EXPECT_TRUE(Has(lines, "Capability and Performance Analysis - Set 2"));
    EXPECT_TRUE(Has(lines, "\t         Mean = 10.7091"));
    EXPECT_TRUE(Has(lines, "\t      Std Dev = 0.2773"));
    EXPECT_TRUE(Has(lines, "\t      Std Dev = 0.2067"));
    std::snprintf(buf, sizeof buf, "\tStd Dev (Est) = %.4f", sigma2);
    EXPECT_TRUE(Has(lines, buf));
    EXPECT_TRUE(Has(lines, "\t      Total n = 11"));
    EXPECT_TRUE(Has(lines, "\t       Above Upper Spec  =          1     90909"));
    EXPECT_TRUE(Has(lines, "\t       Below Lower Spec  =          0     0.000"));
    // %Off-Target = |10.7090909 - 10.25| * 100 / 1.5
    EXPECT_TRUE(Has(lines, "\t  %Off-Target = 30.61%"));

    EXPECT_TRUE(Has(lines, "Mean/Range Correlation - Set 1"));
    EXPECT_TRUE(Has(lines, "\tCorrelation Cannot be Calculated!"));
    EXPECT_TRUE(Has(lines, "\tr = 0.918   p = 0.260"));

    EXPECT_TRUE(Has(lines, "Oneway ANOVA - Set 2"));
    EXPECT_TRUE(Has(lines, "Diameter by Sample"));
    EXPECT_TRUE(Has(lines, "          Source        df          SS          MS         F         p"));
    EXPECT_TRUE(Has(lines, " Between Samples         2      0.0653      0.0327     0.727     0.510"));
    EXPECT_TRUE(Has(lines, "  Within Samples         9      0.4047      0.0450"));
    EXPECT_TRUE(Has(lines, "           Total        11      0.4700"));
    EXPECT_TRUE(Has(lines, " Between Samples         2      0.4291      0.2145     5.048    0.038*"));
    EXPECT_TRUE(Has(lines, "  Within Samples         8      0.3400      0.0425"));
    EXPECT_TRUE(Has(lines, " Sample-to-Sample Variance = 0.0473         Std Dev = 0.2175"));
    EXPECT_TRUE(Has(lines, "    Within-Sample Variance = 0.0425         Std Dev = 0.2062"));
    EXPECT_TRUE(Has(lines, "            Total Variance = 0.0898         Std Dev = 0.2997"));
    EXPECT_TRUE(Has(lines, "    Intraclass Correlation = 52.68%"));
    EXPECT_TRUE(Has(lines, " Sample-to-Sample Variance = 0.0000         Std Dev = 0.0000"));

    // Only one chart shown: no correlation section.
    const auto one = Report(s, c, false);
    EXPECT_FALSE(Has(one, "Mean/Range Correlation - Set 1"));
}

TEST(VarChartReport, CapabilityAndPartsPerMillion) {
    // X and MR of values with mean 5 against a known sigma of 1: Cp = Cpk =
    // 10/6; above the USL pnorm(-5)*1e6 = 0.2866516 ppm.
    Session s;
    Rows rows;
    for (double v : {4.0, 6.0, 5.0, 5.0, 4.0, 6.0}) rows.push_back({std::to_string(v)});
    LoadSheet(s, {"X"}, rows);
    s.worksheet.SetDescription(DescriptionRow::USL, 1, "10");
    s.worksheet.SetDescription(DescriptionRow::LSL, 1, "0");
    Chart c;
    c.setup = Committed(1, ChartType::X, ChartType::MovingRange, Method::KnownStdDev, Method::KnownStdDev);
    c.setup.settings.SigmaKnown = true;
    c.setup.settings.KnownSigma = 1;
    c.Load(s);
    const auto lines = Report(s, c);
    EXPECT_TRUE(Has(lines, "\t          Cp  = 1.667"));
    EXPECT_TRUE(Has(lines, "\t          Cpk = 1.667"));
    EXPECT_TRUE(Has(lines, "\t\tAbove Upper Spec  =     0.287"));
    EXPECT_TRUE(Has(lines, "\t\tBelow Lower Spec  =     0.287"));
    EXPECT_TRUE(Has(lines, "\t\tTotal Out of Spec =     0.573"));
    // Individual values: no within-subgroup variation.
    EXPECT_TRUE(Has(lines, "\tCannot Perform ANOVA - No Within Variation Found!"));
    EXPECT_FALSE(Has(lines, "Specifications - Set 1"));

    // 3,000 of 10,000 values above the USL: 300,000 ppm observed.
    Rows many;
    for (int i = 0; i < 10000; ++i) many.push_back({i < 3000 ? "12" : "5"});
    LoadSheet(s, {"X"}, many);
    s.worksheet.SetDescription(DescriptionRow::USL, 1, "10");
    s.worksheet.SetDescription(DescriptionRow::LSL, 1, "0");
    c.Load(s);
    const auto big = Report(s, c);
    EXPECT_TRUE(Has(big, "\t       Above Upper Spec  =      3,000   300,000"));
}

TEST(VarChartReport, BothChartsWithUserLimitsGiveNoCapability) {
    // With the user's limits on both charts nothing is estimated from them:
    // no process sigma, so no Cp, Cpk or ppm, only the observed counts.
    Session s;
    LoadDiameters(s);
    Chart c;
    c.setup = Committed(3, ChartType::Mean, ChartType::Range, Method::UserDefined, Method::UserDefined);
    c.setup.settings.SampleColumn = 2;
    c.setup.settings.LocUserUCL = 10.8;
    c.setup.settings.LocUserCL = 10.3;
    c.setup.settings.LocUserLCL = 9.8;
    c.setup.settings.DispUserUCL = 1.2;
    c.setup.settings.DispUserCL = 0.5;
    c.Load(s);
    for (int p = 1; p <= c.data.N; ++p) EXPECT_EQ(c.data.table.at(VarCol::ProcessSigma, p), MissingValue) << p;
    EXPECT_EQ(c.data.SigmaMethod, 0);
    const auto lines = Report(s, c);
    EXPECT_TRUE(Has(lines, "\tσ Estimate Using: None"));
    EXPECT_TRUE(Has(lines, "\t(Capability not calculated with user defined limits)"));
    for (const auto& l : lines) EXPECT_EQ(l.find("Cp"), std::string::npos) << l;
    EXPECT_TRUE(Has(lines, "\t         Mean = 10.3652"));  // 238.4 / 23
}

TEST(VarChartReport, DivisionsByZeroLeaveTheirLinesOut) {
    // Every subgroup constant (sigma estimate 0) with the mean on the USL,
    // and USL = LSL = 5 with target 4: no potential ppm, no %Off-Target.
    Session s;
    Rows rows;
    for (int i = 0; i < 12; ++i) rows.push_back({"5"});
    LoadSheet(s, {"X"}, rows);
    s.worksheet.SetDescription(DescriptionRow::USL, 1, "5");
    s.worksheet.SetDescription(DescriptionRow::Target, 1, "4");
    s.worksheet.SetDescription(DescriptionRow::LSL, 1, "5");
    Chart c;
    c.setup = Committed(4, ChartType::Mean, ChartType::Range, Method::AverageRange, Method::AverageRange);
    c.setup.settings.SubgroupSize = 4;
    c.Load(s);
    ASSERT_EQ(c.data.table.at(VarCol::ProcessSigma, 1), 0.0);
    const auto lines = Report(s, c);
    EXPECT_TRUE(Has(lines, "\tPotential Estimated Parts Per Million"));
    for (const auto& l : lines) {
        EXPECT_NE(l.rfind("\t\t", 0), 0u) << l;  // no potential ppm line
        EXPECT_EQ(l.find("nan"), std::string::npos) << l;
        EXPECT_EQ(l.find("%Off-Target"), std::string::npos) << l;
    }
    EXPECT_TRUE(Has(lines, "\t       Above Upper Spec  =          0     0.000"));
    // Within variation 0: F = 0 rather than 0/0.
    EXPECT_TRUE(Has(lines, " Between Samples         2      0.0000      0.0000     0.000     1.000"));
}

TEST(VarChartReport, RunsOfACodeCountOncePerRunAndPerSet) {
    Session s;
    Rows rows;
    for (int i = 0; i < 40; ++i) rows.push_back({std::to_string(10 + (i % 3)), i < 20 ? "1" : "2"});
    LoadSheet(s, {"X", "Set"}, rows);
    Chart c;
    c.setup = Committed(1, ChartType::X, ChartType::MovingRange, Method::AverageMR, Method::AverageMR);
    c.setup.settings.SetsColumn = 2;
    c.Load(s);
    ASSERT_EQ(c.data.N, 40);
    auto& codes = c.data.Codes[0];
    for (auto& x : codes) x.clear();
    for (int p = 1; p <= 8; ++p) codes[static_cast<std::size_t>(p)] = "R";
    codes[5] = "RO";
    auto lines = Report(s, c);
    const std::string run = ControlTestName(s.ControlTests, 2);
    EXPECT_TRUE(Has(lines, "\t   1 Found: " + run));
    EXPECT_TRUE(Has(lines, "\t   1 Found: " + ControlTestName(s.ControlTests, 1)));
    for (int p = 11; p <= 18; ++p) codes[static_cast<std::size_t>(p)] = "R";
    // A run ending at the set's last point and one starting at the next
    // set's first point are separate runs of separate sets.
    codes[20] = "R";
    codes[21] = "R";
    lines = Report(s, c);
    EXPECT_TRUE(Has(lines, "\t   3 Found: " + run));
    EXPECT_TRUE(Has(lines, "\t   1 Found: " + run));
    EXPECT_TRUE(Has(lines, "Control Analysis - Set 2"));

    c.setup.settings.DispLimitMethod = Method::None;
    lines = Report(s, c);
    EXPECT_TRUE(Has(lines, "\tNo Control Tests Performed"));
}

TEST(VarChartReport, SetValuesAreBucketedInOnePass) {
    // Sets interleaved in the worksheet and the missing set last: each
    // bucket holds its set's values in point order, whether the chart kept
    // its raw values or they are formed again.
    Session s;
    Rows rows;
    const char* sets[] = {"2", "1", "", "2", "1", "1", "2", ""};
    for (int i = 0; i < 8; ++i) rows.push_back({std::to_string(i + 1), sets[i]});
    LoadSheet(s, {"X", "Set"}, rows);
    Chart c;
    c.setup = Committed(1, ChartType::X, ChartType::MovingRange, Method::AverageMR, Method::AverageMR);
    c.setup.settings.SetsColumn = 2;
    for (bool keep : {false, true}) {
        c.Load(s, keep);
        const auto v = VarChartSetValues(s, c.setup, c.sel, c.data);
        ASSERT_EQ(v.size(), 3u);
        EXPECT_EQ(v[0], (std::vector<double>{2, 5, 6}));
        EXPECT_EQ(v[1], (std::vector<double>{1, 4, 7}));
        EXPECT_EQ(v[2], (std::vector<double>{3, 8}));
    }
}

TEST(VarChartReport, GridColumnsFollowTheChartKind) {
    Session s;
    LoadDiameters(s);
    struct Case {
        int layout, loc, disp, locMethod, dispMethod;
        bool sets, labels;
        std::vector<std::string> header;
    };
    const std::vector<Case> cases = {
        {1, ChartType::X, ChartType::MovingRange, Method::AverageMR, Method::AverageMR, false, false,
         {"Point", "X", "LCL(Loc)", "CL(Loc)", "UCL(Loc)", "Codes (Loc)", "Moving Range", "LCL(Disp)", "CL(Disp)",
          "UCL(Disp)", "Codes (Disp)", "Sigma Est"}},
        {3, ChartType::Mean, ChartType::Range, Method::CenterlineOnly, Method::None, true, true,
         {"Point", "Labels", "Set", "n", "Mean", "CL(Loc)", "Range", "Sigma Est"}},
        {3, ChartType::Median, ChartType::StdDev, Method::None, Method::AverageStdDev, false, false,
         {"Point", "n", "Median", "Std Dev (s)", "LCL(Disp)", "CL(Disp)", "UCL(Disp)", "Codes (Disp)", "Sigma Est"}},
        {3, ChartType::None, ChartType::Variance, Method::None, Method::AverageVariance, false, false,
         {"Point", "n", "Variance (s²)", "LCL(Disp)", "CL(Disp)", "UCL(Disp)", "Codes (Disp)", "Sigma Est"}},
    };
    for (const auto& k : cases) {
        Chart c;
        c.setup = Committed(k.layout, k.loc, k.disp, k.locMethod, k.dispMethod);
        c.setup.settings.SampleColumn = 2;
        if (k.sets) c.setup.settings.SetsColumn = 3;
        if (k.labels) c.setup.settings.AxisLabelColumn = 2;
        c.Load(s);
        const PointInfoGrid g(c.setup, c.data, NumberFormatKind::WithCommas);
        std::vector<std::string> header;
        for (int i = 0; i < g.Columns(); ++i) header.push_back(g.Header(i));
        EXPECT_EQ(header, k.header) << k.loc << "/" << k.disp;
    }

    // Cell texts and states of a mean chart: numbers with the decimals
    // outside Point, Set and n; missing limits empty; coded points yellow.
    Chart c = DiameterChart(s);
    c.data.Codes[0][5] = "O";
    const PointInfoGrid g(c.setup, c.data, NumberFormatKind::WithCommas);
    ASSERT_EQ(g.Rows(), 6);
    const int mean = g.ColumnOf(PointColumn::Location), n = g.ColumnOf(PointColumn::N),
              set = g.ColumnOf(PointColumn::Set), lcl = g.ColumnOf(PointColumn::DispLCL),
              codes = g.ColumnOf(PointColumn::LocCodes);
    EXPECT_EQ(g.Cell(0, 2, 2), "2");
    EXPECT_EQ(g.Cell(n, 2, 2), "3");
    EXPECT_EQ(g.Cell(set, 4, 2), "2");
    EXPECT_EQ(g.Cell(mean, 1, 2), "10.05");
    EXPECT_EQ(g.Cell(mean, 1, 4), "10.0500");
    EXPECT_EQ(g.Cell(mean, 1, -1), "10.05");  // as stored: the double's shortest decimal
    EXPECT_EQ(g.Cell(lcl, 1, 4), "");  // no range LCL below n = 7
    EXPECT_EQ(g.Cell(codes, 5, 4), "O");
    EXPECT_EQ(g.State(mean, 5), PointCellState::Yellow);
    EXPECT_EQ(g.State(codes, 5), PointCellState::Yellow);
    EXPECT_EQ(g.State(mean, 4), PointCellState::Lime);
    EXPECT_EQ(g.State(codes, 4), PointCellState::Plain);
    const ResultTable t = g.ToResultTable(3);
    EXPECT_EQ(t.RowCount(), 6);
    EXPECT_EQ(t.Cell(mean, 6), "11.000");
}

}  // namespace
}  // namespace amx
