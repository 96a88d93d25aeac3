// The capability six-pack on the rods fixture: the chart's limits and the
// within sigma against R (X-bar/R by the sample variable, I/MR for individual
// values), the overall figures equal to the capability window's list, and
// the last subgroups.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "capability/CapabilityAnalysis.h"
#include "capability/SixPack.h"
#include "common/Messages.h"
#include "session/Session.h"
#include "worksheet/DataFile.h"

namespace amx {
namespace {

const std::string kRods = std::string(AMX_TEST_DATA_DIR) + "/../core/capability/data/rods.amx";
enum { Bore = 1, SampleCol = 3 };

struct Fixture {
    Session s;
    RecordingMessages rec;
    Fixture() {
        s.messages = &rec;
        EXPECT_TRUE(FileToDataGrid(s, kRods));
    }
};

double StepValue(const ControlChartDrawing& d, int panel, const std::string& title) {
    for (const ChartStepLine& l : d.panels.at(static_cast<std::size_t>(panel)).steps)
        if (l.title == title) return l.y.at(1);
    ADD_FAILURE() << title;
    return 0;
}

std::map<std::string, std::string> ListOf(const ResultTable& t) {
    std::map<std::string, std::string> m;
    for (int r = 1; r <= t.RowCount(); ++r) m.emplace(t.Cell(0, r), t.Cell(1, r));
    return m;
}

// R (x the Bore column, subgroups of five by the Sample column):
//   g <- split(x, rep(1:4, each = 5)); Rb <- mean(sapply(g, function(v) diff(range(v))))
//   s <- Rb/2.32593; mean(x) + 3*s/sqrt(5); Rb + 3*0.8641*s
//   1/(6*s); min(10.5 - m, m - 9.5)/(3*s)   (Pp, Ppk and Cpm with sd(x))
TEST(SixPack, SubgroupsAgainstR) {
    Fixture f;
    SixPackRequest req;
    req.measure = Bore;
    req.sampleColumn = SampleCol;
    const SixPackResult r = AnalyseSixPack(f.s, req);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.individuals);
    EXPECT_NEAR(static_cast<double>(r.withinSigma), 0.234099908423728, 1e-9);
    EXPECT_NEAR(StepValue(r.controlChart, 0, "Location UCL"), 10.4028279852572, 1e-9);
    EXPECT_NEAR(StepValue(r.controlChart, 1, "Dispersion UCL"), 1.15135719260683, 1e-9);
    EXPECT_NEAR(static_cast<double>(r.cp), 0.711946740128558, 1e-9);
    EXPECT_NEAR(static_cast<double>(r.cpk), 0.58557619375574, 1e-9);
    EXPECT_NEAR(static_cast<double>(r.pp), 0.673602981092559, 1e-9);
    EXPECT_NEAR(static_cast<double>(r.ppk), 0.554038451948631, 1e-9);
    EXPECT_NEAR(static_cast<double>(r.cpm), 0.632154591612039, 1e-9);
    // Four subgroups of five: all twenty values at their subgroup numbers.
    ASSERT_EQ(r.lastX.size(), 20u);
    EXPECT_EQ(r.lastX.front(), 1);
    EXPECT_EQ(r.lastX.back(), 4);
    EXPECT_EQ(r.lastTitle, "Last 25 Subgroups");
    ASSERT_EQ(r.spans.size(), 3u);
    EXPECT_EQ(r.spans[2].name, "Specs");
    EXPECT_EQ(r.spans[2].low, 9.5);
    EXPECT_EQ(r.spans[2].high, 10.5);
}

// The overall panels are the capability window's: its list (normal model,
// overall sigma) prints the same Ppk, Cpm and Anderson-Darling test.
TEST(SixPack, OverallFiguresAreTheCapabilityWindows) {
    Fixture f;
    SixPackRequest req;
    req.measure = Bore;
    req.decimals = 4;
    const SixPackResult r = AnalyseSixPack(f.s, req);
    ASSERT_TRUE(r.ok);
    CapabilitySetup setup;
    setup.measures = {Bore};
    CapabilitySelection sel;
    ASSERT_TRUE(BuildCapabilitySelection(f.s, setup, sel));
    CapabilityOptions o;
    o.distCode = DistFamily::Normal;
    o.decimals = 4;
    const ResultTable& list = AnalyseCapability(f.s, sel, 0, o).stats;
    auto rows = ListOf(list);
    auto six = ListOf(r.indices);
    EXPECT_EQ(six["Ppk"], rows["Cpk"]);
    EXPECT_EQ(six["Cpm"], rows["Cpm"]);
    EXPECT_EQ(six["Std Dev (Overall)"], rows["Std Dev"]);
    for (int row = 1; row < list.RowCount(); ++row)
        if (list.Cell(0, row) == "(A-D)A²*") {
            EXPECT_EQ(six["(A-D)A²*"], list.Cell(0, row + 1));
            EXPECT_EQ(six["p-value"], list.Cell(1, row + 1));
        }
    EXPECT_EQ(r.histogram.counts, AnalyseCapability(f.s, sel, 0, o).histogram.counts);
}

// Individual values: I/MR with sigma = mean moving range / d2(2).
//   R: mr <- mean(abs(diff(x))); s <- mr/1.12838; mean(x) + 3*s; 1/(6*s)
TEST(SixPack, IndividualsAgainstR) {
    Fixture f;
    SixPackRequest req;
    req.measure = Bore;
    req.subgroupSize = 1;
    const SixPackResult r = AnalyseSixPack(f.s, req);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.individuals);
    EXPECT_NEAR(static_cast<double>(r.withinSigma), 0.210315487223882, 1e-9);
    EXPECT_NEAR(StepValue(r.controlChart, 0, "Location UCL"), 10.7196964616716, 1e-9);
    EXPECT_NEAR(static_cast<double>(r.cp), 0.792460264655873, 1e-9);
    EXPECT_NEAR(static_cast<double>(r.cpk), 0.651798567679457, 1e-9);
    EXPECT_EQ(r.lastX.size(), 20u);
    EXPECT_EQ(r.lastTitle, "Last 25 Observations");
    // The within curve peaks above the overall one: its sigma is smaller.
    EXPECT_FALSE(r.withinCurveY.empty());
}

TEST(SixPack, NoMeasure) {
    Fixture f;
    SixPackRequest req;
    EXPECT_FALSE(AnalyseSixPack(f.s, req).ok);
    ASSERT_EQ(f.rec.entries.size(), 1u);
    EXPECT_EQ(f.rec.entries[0].text, "Measure not given.");
}

}  // namespace
}  // namespace amx
