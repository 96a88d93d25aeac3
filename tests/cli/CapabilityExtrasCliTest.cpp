// ambrolux-cli capability --dist boxcox, attrcap, sixpack and pareto: the
// lists and tables the windows show (a golden Box-Cox list), their chart
// files, and the inputs they refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "CliRunner.h"

namespace amx {
namespace {

using test::RunCli;

const std::string kData = std::string(AMX_TEST_DATA_DIR);
const std::string kExamples = std::string(AMX_EXAMPLES_DIR) + "/";
const std::string kRods = kData + "/../core/capability/data/rods.amx";

std::filesystem::path TempDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("amx-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// The last word of the first line that starts with `head`.
std::string LineOf(const std::string& text, const std::string& head) {
    const auto at = text.find("\n" + head);
    if (at == std::string::npos) return {};
    const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    return line.substr(line.find_last_of(' ') + 1);
}

// Set AMX_UPDATE_GOLDEN=1 to rewrite the file after a deliberate change.
TEST(CapabilityExtrasCli, BoxCoxGoldenList) {
    const auto r = RunCli("capability '" + kExamples + "runout.amx' --measures Runout --dist boxcox --round-lambda");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string path = kData + "/capability/boxcox-runout.golden";
    if (std::getenv("AMX_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << r.out;
        return;
    }
    EXPECT_EQ(r.out, test::ReadWholeFile(path));
}

TEST(CapabilityExtrasCli, RefusedInputs) {
    const auto zero = TempDir("cli-zero") / "zero.amx";
    std::ofstream(zero, std::ios::binary) << "X\r\n3\r\n0\r\n5\r\n";
    struct Case {
        std::string args;
        int code;
        const char* err;
    } cases[] = {
        {"capability '" + kRods + "' --measures Bore --lambda 0.5", 2, "--lambda and --round-lambda go with --dist boxcox"},
        {"capability '" + kRods + "' --measures Bore --dist boxcox --fixed normal:10,1", 2, "exclude each other"},
        {"capability '" + zero.string() + "' --measures X --dist boxcox", 1, "needs positive values"},
        {"capability '" + kRods + "' --measures Bore --dist boxcox --lambda 9", 1, "Lambda must lie between -5 and 5."},
        {"attrcap '" + kExamples + "inspection-lots.amx' --count Defective", 2, "Give either --size or --size-column"},
        {"attrcap '" + kExamples + "inspection-lots.amx' --count Inspected --size 100", 1,
         "A count is larger than its sample size (row 1)."},
        {"attrcap '" + kExamples + "inspection-lots.amx' --count Defects --type weibull --size 1", 2, "--type takes"},
        {"sixpack '" + kRods + "' --measure Nope", 2, "No such column: Nope"},
        {"sixpack '" + kRods + "' --measure Bore --size 5 --sample Sample", 2, "Give either --size or --sample"},
        {"pareto '" + kExamples + "defect-log.amx' --category Defect --count Line", 1,
         "The count column holds text, not counts."},
        {"attrcap '" + kExamples + "defect-log.amx' --count Line --size 10", 1,
         "The count and size columns must hold numbers, not text."},
        {"pareto '" + kExamples + "defect-log.amx' --category Defect --other 120", 2, "--other"},
    };
    for (const Case& c : cases) {
        const auto r = RunCli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
    }
    std::filesystem::remove_all(zero.parent_path());
}

// R: d <- inspection lots; X <- sum(Defective); N <- sum(Inspected); 100*X/N
//    100*binom.test(X, N)$conf.int; qnorm(1 - X/N)
TEST(CapabilityExtrasCli, AttrcapSummaryAsJson) {
    const auto r = RunCli("attrcap '" + kExamples +
                          "inspection-lots.amx' --count Defective --size-column Inspected --format json");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto run = nlohmann::json::parse(r.out);
    EXPECT_EQ(run["command"], "attrcap");
    std::map<std::string, double> v;
    for (const auto& row : run["tables"][0]["rows"])
        if (row["Value"].is_number()) v[row["Statistic"]] = row["Value"];
    EXPECT_NEAR(v["%Defective"], 2.03603603603604, 1e-12);
    EXPECT_NEAR(v["Lower 95% CI"], 1.68085306144828, 1e-10);
    EXPECT_NEAR(v["Upper 95% CI"], 2.44281798786403, 1e-10);
    EXPECT_NEAR(v["Process Z"], 2.04636247953317, 1e-10);
}

TEST(CapabilityExtrasCli, SixpackTableLimitsAndPage) {
    // R: 1/(6*s) with s = mean range/2.32593 of the four subgroups of five.
    auto r = RunCli("sixpack '" + kRods + "' --measure Bore --sample Sample");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(LineOf(r.out, "Cp "), "0.7119") << r.out;
    // Limits typed on the command line stand in for the column's: twice the
    // tolerance, twice the Cp.
    r = RunCli("sixpack '" + kRods + "' --measure Bore --sample Sample --usl 11 --lsl 9 --target 10");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(LineOf(r.out, "Cp "), "1.4239") << r.out;
    const auto dir = TempDir("cli-sixpack");
    const std::string svg = (dir / "six.svg").string();
    r = RunCli("sixpack '" + kRods + "' --measure Bore --size 5 --svg '" + svg + "'");
    if (!test::LacksChartLibrary(r)) {
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string text = test::ReadWholeFile(svg);
        EXPECT_NE(text.find("<svg"), std::string::npos);
        for (const char* title : {"Capability Six-Pack: Bore Diameter", "Capability Histogram", "Normal Probability Plot",
                                  "Capability Plot", "Last 25 Subgroups"})
            EXPECT_NE(text.find(title), std::string::npos) << title;
    }
    std::filesystem::remove_all(dir);
}

TEST(CapabilityExtrasCli, ParetoTablesAndCharts) {
    auto r = RunCli("pareto '" + kExamples + "defect-log.amx' --category Defect --count Count --format csv");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Category,Count,Percent,Cum %");
    EXPECT_NE(r.out.find("Other,3,3.5294117647058822,100"), std::string::npos) << r.out;
    r = RunCli("pareto '" + kExamples + "defect-log.amx' --category Defect --count Count --by Line --format csv");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Line,Category,Count,Percent,Cum %");
    EXPECT_NE(r.out.find("B,Other,1,"), std::string::npos) << r.out;
    const auto dir = TempDir("cli-pareto");
    const std::string base = (dir / "p").string();
    r = RunCli("pareto '" + kExamples + "defect-log.amx' --category Defect --count Count --by Line --png '" + base +
               ".png' --svg '" + base + ".svg'");
    if (!test::LacksChartLibrary(r)) {
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(std::filesystem::file_size(base + ".png") > 0);
        EXPECT_NE(test::ReadWholeFile(base + ".svg").find("Pareto Chart: Defect found"), std::string::npos);
    }
    r = RunCli("attrcap '" + kExamples + "inspection-lots.amx' --type poisson --count Defects --size-column Boards --svg '" +
               base + "'");
    if (!test::LacksChartLibrary(r)) {
        ASSERT_EQ(r.code, 0) << r.err;
        for (const char* part : {"-control.svg", "-cumulative.svg", "-bysize.svg", "-histogram.svg"})
            EXPECT_NE(test::ReadWholeFile(base + part).find("<svg"), std::string::npos) << part;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace amx
