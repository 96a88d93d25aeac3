// ambrolux-cli attrchart: a small worksheet through setup and limits, the
// output formats, groups, the setup's messages and the shared test options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "CliRunner.h"

namespace {

using amx::test::ReadWholeFile;

class AttrChartCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("amx-attrchart-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::ofstream f(dir_ / "w.amx", std::ios::binary);
        // Counts out of 50 averaging 5 (p = 0.1), a missing size in the last row.
        f << "Defects\tSize\tLot\r\n";
        const char* rows[] = {"5\t50\tA", "4\t50\tB", "6\t50\tA", "5\t50\tB", "7\t\tA"};
        for (const char* r : rows) f << r << "\r\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    amx::test::CliOutcome Run(const std::string& args) {
        return amx::test::RunCli("attrchart " + args + " '" + (dir_ / "w.amx").string() + "'");
    }
    std::filesystem::path dir_;
};

TEST_F(AttrChartCommand, ExactPChartTextAndSummary) {
    auto o = Run("--measures Defects --size-column Size");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("p Chart: Defects\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Point  Label  Set  Count  Size  Statistic  LCL      CL     UCL      SE  Codes  Break"),
              std::string::npos)
        << o.out;
    // The last point has no size; the summary reads the one before it.
    EXPECT_NE(o.out.find("       UCL = 0.2500         Exact Binomial Limits\n"
                         "Centerline = 0.1000         Centerline from Mean\n"
                         "       LCL = none           (3) Sigma Limits\n"),
              std::string::npos)
        << o.out;
}

TEST_F(AttrChartCommand, JsonCsvAndGroups) {
    auto o = Run("--measure Defects --groups Lot --size 50 --type np --limits normal --format json");
    ASSERT_EQ(o.code, 0) << o.err;
    const auto j = nlohmann::json::parse(o.out);
    ASSERT_EQ(j["tables"].size(), 2u);
    EXPECT_EQ(j["tables"][0]["caption"], "np Chart: Defects (A)");
    EXPECT_EQ(j["tables"][1]["name"], "B");
    EXPECT_EQ(j["tables"][0]["rows"][0]["CL"], 6);  // (5 + 6 + 7) / 150 * 50
    EXPECT_NE(j["report"].get<std::string>().find("Normal Approximation Limits"), std::string::npos);

    o = Run("--measure Defects --groups Lot --size 50 --format csv --selection b");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out.substr(0, o.out.find('\n')), "Point,Label,Set,Count,Size,Statistic,LCL,CL,UCL,SE,Codes,Break");
    o = Run("--measure Defects --groups Lot --size 50 --format csv");
    EXPECT_EQ(o.code, 2);
}

TEST_F(AttrChartCommand, RefusalsAndUsage) {
    struct Case {
        const char* args;
        int code;
        const char* err;
    } cases[] = {
        {"--measures Defects --size-column Size --std-err 0", 1, "Std Err Not Valid!"},
        {"--measures Defects --size-column Size --centerline known", 1, "Known Parameter Not Valid!"},
        {"--measures Defects --limits user --ucl 0.1 --cl 0.2", 1, "User Defined Limits Not Valid!"},
        {"--measures Defects", 1, "Sample size not given!"},
        {"--size 50", 1, "No count columns"},
        {"--measure Defects --size 50", 1, "no grouping columns"},
        {"--measures Nope --size 50", 2, "No such column: Nope"},
        {"--measures Defects --size 50 --type q", 2, "--type takes p, np, c or u"},
        {"--measures Defects --size 50 --tests Q", 2, "--tests takes letters"},
        {"--measures Defects --size 50 --zone1 5/4", 2, "A zone rule needs K below M"},
    };
    for (const auto& c : cases) {
        auto o = Run(c.args);
        EXPECT_EQ(o.code, c.code) << c.args << "\n" << o.err;
        EXPECT_NE(o.err.find(c.err), std::string::npos) << c.args << "\n" << o.err;
    }
}

TEST_F(AttrChartCommand, RtfReport) {
    const std::string rtf = (dir_ / "r.rtf").string();
    auto o = Run("--measures Defects --size 50 --type c --rtf '" + rtf + "'");
    ASSERT_EQ(o.code, 0) << o.err;
    const std::string text = ReadWholeFile(rtf);
    EXPECT_EQ(text.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(text.find("Exact Poisson Limits"), std::string::npos);
}

TEST_F(AttrChartCommand, ChartFilesOnePerSelection) {
    const std::string svg = (dir_ / "c.svg").string();
    auto o = Run("--measure Defects --groups Lot --size 50 --zones --codes --limit-info --svg '" + svg + "'");
    if (amx::test::LacksChartLibrary(o)) GTEST_SKIP() << "built without the chart library";
    ASSERT_EQ(o.code, 0) << o.err;
    const std::string first = ReadWholeFile(svg), second = ReadWholeFile(dir_ / "c.2.svg");
    EXPECT_NE(first.find("<svg"), std::string::npos);
    EXPECT_NE(second.find("<svg"), std::string::npos);
    EXPECT_NE(first, second);
}

}  // namespace
