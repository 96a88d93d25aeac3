// ambrolux-cli gagerr, type1 and linearity: the reports, the tables at full
// precision in JSON, the graphs pages as files, and the refusals with their
// exit codes. The figures are checked against R in tests/core/msa.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "CliRunner.h"

namespace {

using amx::test::RunCli;

std::string Example(const std::string& name) {
    return "'" + std::string(AMX_TEST_DATA_DIR) + "/../../examples/" + name + "'";
}

const nlohmann::json& Table(const nlohmann::json& j, const std::string& name) {
    for (const auto& t : j["tables"])
        if (t["name"] == name) return t;
    static const nlohmann::json none;
    ADD_FAILURE() << "no table " << name;
    return none;
}

TEST(GagerrCommand, StackedStudyReportAndJson) {
    const std::string args = "gagerr " + Example("gauge-study.amx") +
                             " --part Part --operator Appraiser --measure Thickness --usl 25.3 --lsl 24.7";
    const auto text = RunCli(args);
    ASSERT_EQ(text.code, 0) << text.err;
    for (const char* line : {"Gauge R&R Study - ANOVA Method", "Two-Way ANOVA Table With Interaction",
                             "Two-Way ANOVA Table Without Interaction", "Number of Distinct Categories = 8"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;

    const auto json = RunCli(args + " --ci 95 --format json");
    ASSERT_EQ(json.code, 0) << json.err;
    const auto j = nlohmann::json::parse(json.out);
    const auto& comp = Table(j, "components")["rows"];
    ASSERT_EQ(comp.size(), 6u);
    EXPECT_EQ(comp[0]["Source"], "Total Gauge R&R");
    // R: pooled components of anova(lm(Thickness ~ Part * Appraiser)).
    EXPECT_NEAR(comp[0]["VarComp"].get<double>(), 5.59070275403565e-05, 1e-16);
    EXPECT_NEAR(comp[0]["Lower"].get<double>(), 2.99046844913315e-05, 1e-12);
    const auto& eval = Table(j, "evaluation")["rows"];
    EXPECT_NEAR(eval[0]["%Tolerance"].get<double>(), 7.47710020932958, 1e-9);
    EXPECT_EQ(Table(j, "summary")["rows"][5]["Value"], 8);

    const auto csv = RunCli(args + " --format csv --page anova_reduced");
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out.rfind("Source,df,SS,MS,F,p\n", 0), 0u) << csv.out;
}

TEST(GagerrCommand, WideAndNestedStudies) {
    const auto wide = RunCli("gagerr " + Example("gauge-study-wide.amx") +
                             " --appraiser A1,A2,A3 --appraiser B1,B2,B3 --appraiser C1,C2,C3 --tolerance 6"
                             " --format json --page summary");
    ASSERT_EQ(wide.code, 0) << wide.err;
    EXPECT_EQ(nlohmann::json::parse(wide.out)["tables"][0]["rows"][5]["Value"], 4);

    const auto nested = RunCli("gagerr " + Example("gauge-nested.amx") +
                               " --part Batch --operator Operator --measure Strength --nested --format json");
    ASSERT_EQ(nested.code, 0) << nested.err;
    const auto j = nlohmann::json::parse(nested.out);
    const auto& anova = Table(j, "anova")["rows"];
    EXPECT_EQ(anova[1]["Source"], "Part(Operator)");
    // R: anova(lm(Strength ~ Operator/factor(Batch))).
    EXPECT_NEAR(anova[1]["SS"].get<double>(), 0.85164, 1e-10);
    EXPECT_NEAR(anova[0]["p"].get<double>(), 0.00512910550674159, 1e-9);
}

TEST(GaugeCommands, Type1AndLinearity) {
    const auto t1 = RunCli("type1 " + Example("gauge-type1.amx") +
                           " --measure Diameter --reference 10 --usl 10.1 --lsl 9.9 --format json");
    ASSERT_EQ(t1.code, 0) << t1.err;
    const auto j = nlohmann::json::parse(t1.out);
    const auto& rows = j["tables"][0]["rows"];
    EXPECT_EQ(rows[12]["Statistic"], "Cg");
    EXPECT_NEAR(rows[12]["Value"].get<double>(), 2.11180845824656, 1e-10);  // R: see GaugeStudiesTest

    const auto lin = RunCli("linearity " + Example("gauge-linearity.amx") +
                            " --part Part --reference Reference --measure Reading --process-var 6");
    ASSERT_EQ(lin.code, 0) << lin.err;
    EXPECT_NE(lin.out.find("Regression of Bias on Reference"), std::string::npos);
    EXPECT_NE(lin.out.find("Linearity = 0.342500"), std::string::npos) << lin.out;
}

TEST(GaugeCommands, GraphsPagesAsFiles) {
    const auto dir = std::filesystem::temp_directory_path() / ("amx-gauge-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto o = RunCli("gagerr " + Example("gauge-study.amx") +
                          " --part Part --operator Appraiser --measure Thickness --svg '" + (dir / "page").string() +
                          "' --png '" + (dir / "page.png").string() + "'");
    if (amx::test::LacksChartLibrary(o)) GTEST_SKIP() << "no chart library in this build";
    ASSERT_EQ(o.code, 0) << o.err;
    // ".svg" added to the bare name; the PNG keeps its own.
    const std::string svg = amx::test::ReadWholeFile(dir / "page.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("Components of Variation"), std::string::npos);
    EXPECT_GT(std::filesystem::file_size(dir / "page.png"), 10000u);
    const auto t1 = RunCli("type1 " + Example("gauge-type1.amx") + " --measure Diameter --reference 10 --tolerance 0.2"
                           " --png '" + (dir / "type1.png").string() + "'");
    ASSERT_EQ(t1.code, 0) << t1.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "type1.png"));
    std::filesystem::remove_all(dir);
}

TEST(GaugeCommands, Refusals) {
    const std::string stacked = " --part Part --operator Appraiser --measure Thickness";
    struct Case {
        std::string args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"gagerr " + Example("gauge-study.amx"), 2, "--part, --operator and --measure"},
        {"gagerr " + Example("gauge-study.amx") + stacked + " --appraiser Trial", 2, "not both"},
        {"gagerr " + Example("gauge-study.amx") + " --part Part --operator Nobody --measure Thickness", 2,
         "No such column: Nobody"},
        {"gagerr " + Example("gauge-study.amx") + stacked + " --tolerance 1 --usl 2", 2, "excludes"},
        {"gagerr " + Example("gauge-study.amx") + stacked + " --tolerance 0", 1, "tolerance must be greater than 0"},
        {"gagerr " + Example("gauge-study.amx") + stacked + " --format csv --page nothing", 2, "this run's tables"},
        {"gagerr " + Example("gauge-study-wide.amx") + " --appraiser A1 --appraiser B1", 1, "no repeatability"},
        {"gagerr '" + std::string(AMX_TEST_DATA_DIR) + "/gauge-unbalanced.csv' --part Part --operator Operator"
         " --measure Reading", 1, "Cells that differ: part 2 by B: 1 trial"},
        {"type1 " + Example("gauge-type1.amx") + " --measure Diameter --reference 10 --usl 10.1", 1,
         "both USL and LSL"},
        {"linearity " + Example("gauge-linearity.amx") + " --part Part --reference Part --measure Reading", 1,
         "three different columns"},
    };
    for (const Case& c : cases) {
        const auto o = RunCli(c.args);
        EXPECT_EQ(o.code, c.code) << c.args << "\n" << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args << "\n" << o.err;
        EXPECT_TRUE(o.out.empty()) << c.args;
    }
}

}  // namespace
