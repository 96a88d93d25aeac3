// ambrolux-cli autocorr: the report, the lag table as JSON and CSV, and the
// columns it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "CliRunner.h"

namespace {

using amx::test::CliOutcome;

const std::string kShafts = std::string(AMX_TEST_DATA_DIR) + "/../core/explore/data/shafts.amx";

// Runs the tool with stderr folded into the output.
CliOutcome Cli(const std::string& args) { return amx::test::RunCliFolded("autocorr " + args); }

// x <- c(25.012,24.987,25.031,24.968,25.004,24.995,25.046,24.979,25.018,25.001,
//        24.962,25.027,25.039,25.008,24.991,25.052,25.015,24.984,25.067,25.023,
//        25.002,25.044,24.997,25.031); n <- length(x)
// sapply(1:14, function(k) cor(x[-(1:k)], x[1:(n-k)]))
//   -0.333200 -0.049802 0.327394 0.022778 -0.200124 0.341425 0.303323
//   -0.437648  0.154741 0.210135 -0.409146 0.211131 0.220276 -0.228410
TEST(AutocorrCli, ReportWithBars) {
    CliOutcome r = Cli("--measure Diameter --lag-high 3 --decimals 3 " + kShafts);
    ASSERT_EQ(r.code, 0) << r.out;
    // s = 40/(0.327394 + 0.333200): the zero mark 20 columns into the bars.
    EXPECT_EQ(r.out,
              "Autocorrelation\n"
              "\n"
              "File: " + kShafts + "\n"
              "\n"
              "Measure: Shaft Diameter    Min Correlation: -0.333    Max Correlation: 0.327\n"
              "\n"
              "     Lag Correlation\n"
              "     --- -----------\n"
              "       1      -0.333    --------------------|\n"
              "       2      -0.050                     ---|\n"
              "       3       0.327                        |--------------------\n");
}

// A filtered sample says so under the heading.
TEST(AutocorrCli, ReportNamesTheFileModifications) {
    CliOutcome r = Cli("--measure Diameter --lag-high 3 --process-if \"Diameter > 25\" " + kShafts);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("File: " + kShafts + "\nProcess If: Diameter > 25\n\nMeasure: "), std::string::npos)
        << r.out;
}

TEST(AutocorrCli, TableAsJsonAndCsv) {
    CliOutcome r = Cli("--measure 1 --format json " + kShafts);
    ASSERT_EQ(r.code, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    const auto& rows = j["tables"][0]["rows"];
    ASSERT_EQ(rows.size(), 14u);  // 24 values: lags 1 … 14
    EXPECT_EQ(rows[7]["Lag"], 8);
    // Every digit, whatever the report shows. x: the Diameter column;
    // cor(x[1:(24 - k)], x[(1 + k):24]) for k = 8, 6, 13, 14.
    EXPECT_NEAR(rows[7]["r"].get<double>(), -0.43764795177770166, 1e-14);
    EXPECT_NEAR(rows[5]["r"].get<double>(), 0.34142540513986935, 1e-14);
    EXPECT_NE(j["report"].get<std::string>().find("Min Correlation: -0.4376    Max Correlation: 0.3414"),
              std::string::npos);

    r = Cli("--measure Diameter --lag-low 13 --format csv --decimals 6 " + kShafts);
    ASSERT_EQ(r.code, 0) << r.out;
    double r13 = 0, r14 = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "Lag,r\n13,%lf\n14,%lf\n", &r13, &r14), 2) << r.out;
    EXPECT_NEAR(r13, 0.22027596261613319, 1e-14);
    EXPECT_NEAR(r14, -0.22840998979182237, 1e-14);

    // A constant column: every r is not available, null in JSON.
    r = Cli("--measure Flat --lag-high 2 --format json " + kShafts);
    ASSERT_EQ(r.code, 0) << r.out;
    const auto flat = nlohmann::json::parse(r.out);
    EXPECT_TRUE(flat["tables"][0]["rows"][0]["r"].is_null());
    EXPECT_NE(flat["report"].get<std::string>().find("Min Correlation: 999.000"), std::string::npos);
}

TEST(AutocorrCli, RefusedColumnsAndLags) {
    struct Case {
        const char* args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"--measure Single", 1, "needs at least 11"},
        {"--measure Nothing", 2, "No such column: Nothing"},
        {"--measure 1 --lag-high 15", 2, "(1-14 for 24 values)"},
        {"--measure 1 --lag-low 5 --lag-high 4", 2, "--lag-low is above --lag-high"},
        {"--measure 1 --lag-low 0", 2, ""},
    };
    for (const Case& c : cases) {
        CliOutcome r = Cli(std::string(c.args) + " " + kShafts);
        EXPECT_EQ(r.code, c.status) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
}

}  // namespace
