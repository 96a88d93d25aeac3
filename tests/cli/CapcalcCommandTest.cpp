// ambrolux-cli capcalc: the calculator's report on stdout, refusals on
// stderr, the numbers as JSON and CSV, the rich-text copy.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Outcome = amx::test::CliOutcome;

std::string ReadFile(const std::filesystem::path& path) { return amx::test::ReadWholeFile(path); }

Outcome RunCli(const std::string& args) { return amx::test::RunCli("capcalc " + args); }

TEST(CapcalcCommand, ReportsAndRefusals) {
    struct Case {
        const char* args;
        int code;
        std::string out;  // "-": not compared
        const char* err;  // empty: nothing on stderr; otherwise its start
    };
    const Case cases[] = {
        {"--mean 10.2 --sd 0.5 --usl 12 --target 10 --lsl 9 --nonnormal --upl 11.5 --lpl 8.5 --out-usl 0.2 "
         "--out-lsl 1",
         0, ReadFile(std::string(AMX_TEST_DATA_DIR) + "/capcalc-nonnormal.txt"), ""},
        // Only the given limits count; negative values after a space.
        {"--mean -1 --sd 0.5 --lsl -3 --short-term --decimals 1", 0,
         "Capability Study  -  Normal  -  Short-term\n"
         "\n"
         "    Mean:      -1.0      LSL:       -3.0\n"
         " Std Dev:       0.5\n"
         "\n"
         "    UPL =       1.0\n"
         "    LPL =      -3.0          Est % Out LSL = 0.0%\n"
         "     NT =       4.0\n"
         "\n"
         "                Cp = 1.000\n"
         "               Cpk = 1.000\n",
         ""},
        {"--mean 10 --sd 1 --usl 13 --lsl 13", 1, "", "USL <= LSL\n"},
        {"--mean 10 --sd 1 --usl 13 --lsl 7 --target 20", 1, "", "Target not in Spec. Range\n"},
        {"--mean 10 --sd 1 --usl 13 --nonnormal --upl 9 --lpl 12", 1, "", "UPL < Mean\n"},
        {"--mean 10 --sd 1 --usl 13 --nonnormal --upl 13 --lpl 7 --out-usl 150", 1, "",
         "Est % Out USL must be between 0 and 100\n"},
        {"--mean ten --sd 1", 1, "", "Mean is not a number\n"},
        {"--mean 10 --sd 1 --decimals 12", 2, "", "--decimals: Value 12 not in range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome o = RunCli(c.args);
        EXPECT_EQ(o.code, c.code);
        if (c.out != "-") EXPECT_EQ(o.out, c.out);
        if (*c.err == 0) {
            EXPECT_EQ(o.err, "");
        } else {
            EXPECT_EQ(o.err.rfind(c.err, 0), 0u) << o.err;
        }
    }
}

TEST(CapcalcCommand, JsonCsvAndRichText) {
    const std::string args = "--mean 10 --sd 1 --usl 13 --target 10 --lsl 7";
    Outcome json = RunCli(args + " --format json");
    ASSERT_EQ(json.code, 0) << json.err;
    auto j = nlohmann::json::parse(json.out);
    ASSERT_EQ(j["tables"].size(), 1u);
    const auto& rows = j["tables"][0]["rows"];
    std::map<std::string, nlohmann::json> values;
    for (const auto& r : rows) values[r["Statistic"].get<std::string>()] = r["Value"];
    EXPECT_DOUBLE_EQ(values["Cpk"].get<double>(), 1.0);
    // Every digit, not the two the report shows: 100 * pnorm(-3) in R.
    EXPECT_NEAR(values["Est % Out USL"].get<double>(), 0.13498980316300946, 1e-15);
    EXPECT_DOUBLE_EQ(values["NT"].get<double>(), 6.0);
    EXPECT_NE(j["report"].get<std::string>().find("Cpm = 1.000"), std::string::npos);

    Outcome csv = RunCli(args + " --format csv --decimals 2");
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out.rfind("Statistic,Value\nMean,10\nStd Dev,1\nUSL,13\n", 0), 0u) << csv.out;
    EXPECT_NE(csv.out.find("\nCp,1\nCpk,1\nCpm,1\n"), std::string::npos) << csv.out;
    const std::size_t total = csv.out.find("Total Est % Out,");
    ASSERT_NE(total, std::string::npos) << csv.out;
    // 200 * pnorm(-3)
    EXPECT_NEAR(std::stod(csv.out.substr(total + 16)), 0.26997960632601892, 1e-15);

    auto rtf = std::filesystem::temp_directory_path() / ("amx-capcalc-" + std::to_string(::getpid()) + ".rtf");
    Outcome o = RunCli(args + " --short-term --rtf '" + rtf.string() + "'");
    EXPECT_EQ(o.code, 0);
    std::string text = ReadFile(rtf);
    std::filesystem::remove(rtf);
    EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(text.find("Cpk = 0.750"), std::string::npos);
}

}  // namespace
