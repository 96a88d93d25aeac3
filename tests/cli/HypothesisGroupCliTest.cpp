// ambrolux-cli anova, nonparametric and groupplot on R's PlantGrowth (group
// a text column: ctrl, trt1, trt2 are levels 1, 2, 3) with two short samples
// u and w beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "CliRunner.h"

namespace {

using amx::test::LacksChartLibrary;
using amx::test::RunCli;

const std::string kData = "'" + std::string(AMX_TEST_DATA_DIR) + "/plantgrowth.amx'";

TEST(HypothesisGroupCli, AnovaReportsAndRefuses) {
    // anova(lm(weight ~ group, PlantGrowth)): F 4.84609, p 0.01591.
    auto r = RunCli("anova " + kData + " --measure weight --groups group");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("   Between         2      3.7663      1.8832     4.846    0.016*"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("weight by group[1 to 3]"), std::string::npos) << r.out;
    // kruskal.test(weight ~ group, PlantGrowth): 7.9882, p 0.01842.
    r = RunCli("anova " + kData + " --measure weight --groups group --type kruskal");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\tH = 7.988   p = 0.018*"), std::string::npos) << r.out;

    r = RunCli("anova " + kData + " --measure nothing --groups group");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("No such column: nothing"), std::string::npos);
    r = RunCli("anova " + kData + " --measure weight --groups group --type mixed");
    EXPECT_EQ(r.code, 2);
    // The text column's level codes are no measurements.
    r = RunCli("anova " + kData + " --measure group --groups u");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("group holds text (row 1: \"ctrl\"), so its values are level codes, not measurements."),
              std::string::npos)
        << r.err;
    for (const char* plot : {" --measure group --groups u", " --columns weight,group"}) {
        r = RunCli("groupplot " + kData + plot);
        EXPECT_EQ(r.code, 1) << plot;
        EXPECT_NE(r.err.find("group holds text (row 1: \"ctrl\")"), std::string::npos) << r.err;
    }
}

TEST(HypothesisGroupCli, NonparametricByColumnsAndByReference) {
    // wilcox.test(u, w, exact = FALSE, correct = FALSE): p 0.2879161.
    auto r = RunCli("nonparametric " + kData + " --test mann-whitney --columns u,w");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Wilcoxon-Mann-Whitney Test"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("p = 0.288"), std::string::npos) << r.out;
    // wilcox.test(weight[1:10], weight[11:20], exact = FALSE, correct = FALSE):
    // W 67.5, p 0.1857; by the level names of the group column.
    r = RunCli("nonparametric " + kData + " --test mann-whitney --measure weight --groups group --codes 1,2");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("  weight  by  group [ctrl,trt1]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("p = 0.186"), std::string::npos) << r.out;
    r = RunCli("nonparametric " + kData + " --test sign --measure weight --groups group --codes 1,2");
    EXPECT_EQ(r.code, 2);
    r = RunCli("nonparametric " + kData + " --test spearman --columns u");
    EXPECT_EQ(r.code, 2);
}

TEST(HypothesisGroupCli, GroupPlotTableAndChartFiles) {
    auto dir = std::filesystem::temp_directory_path() / ("amx-groupplot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto svg = (dir / "tukey.svg").string(), png = (dir / "box.png").string();
    auto r = RunCli("groupplot " + kData + " --measure weight --groups group --plot tukey --format csv --svg '" + svg +
                    "'");
    if (LacksChartLibrary(r)) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    // Tukey half-width about the means 5.032, 4.661, 5.526, in full:
    // m <- anova(lm(weight ~ group, PlantGrowth))[["Mean Sq"]][2]
    // 5.032 + c(-1, 1) * qtukey(.95, 3, 27) * sqrt(m / 10) / 2 = 4.6863919742947706 5.3776080257052294
    const std::size_t ctrl = r.out.find("\nctrl,10,5.032,");
    ASSERT_NE(ctrl, std::string::npos) << r.out;
    const std::string line = r.out.substr(ctrl + 1, r.out.find('\n', ctrl + 1) - ctrl - 1);
    const std::size_t high = line.rfind(','), low = line.rfind(',', high - 1);
    EXPECT_NEAR(std::stod(line.substr(low + 1)), 4.6863919742947706, 1e-9) << line;
    EXPECT_NEAR(std::stod(line.substr(high + 1)), 5.3776080257052294, 1e-9) << line;
    ASSERT_TRUE(std::filesystem::exists(svg));
    EXPECT_GT(std::filesystem::file_size(svg), 1000u);
    r = RunCli("groupplot " + kData + " --columns u,w --plot box --png '" + png + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    r = RunCli("groupplot " + kData + " --columns u,w --plot violin");
    EXPECT_EQ(r.code, 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
