// ambrolux-cli histogram and freqtable: Explore's selection options, the
// interval counts (R's findInterval, as in the core tests), the table types,
// usage errors and the histogram's chart file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CliRunner.h"

namespace {

using amx::test::ReadWholeFile;
using amx::test::RunCli;

class HistogramCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("amx-histogram-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::ofstream f(dir_ / "w.amx", std::ios::binary);
        // R: set.seed(42); x <- round(rnorm(45, 20, 3), 2); groups A, B, C in turn.
        const char* x[] = {"24.11", "18.31", "21.09", "21.9",  "21.21", "19.68", "24.53", "19.72", "26.06",
                           "19.81", "23.91", "26.86", "15.83", "19.16", "19.6",  "21.91", "19.15", "12.03",
                           "12.68", "23.96", "19.08", "14.66", "19.48", "23.64", "25.69", "18.71", "19.23",
                           "14.71", "21.38", "18.08", "21.37", "22.11", "23.11", "18.17", "21.51", "14.85",
                           "17.65", "17.45", "12.76", "20.11", "20.62", "18.92", "22.27", "17.82", "15.9"};
        f << "X\tG\r\n";
        for (int i = 0; i < 45; ++i) f << x[i] << "\t" << "ABC"[i % 3] << "\r\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string File() const { return "'" + (dir_ / "w.amx").string() + "'"; }
    std::filesystem::path dir_;
};

TEST_F(HistogramCli, IntervalsAndTablesAgainstR) {
    // R: tabulate(findInterval(x, 12 + (seq_len(17) - 0.5) + 1e-4) + 1, 17)
    //    1 2 0 3 2 1 5 7 5 5 5 1 4 1 2 1 0
    auto o = RunCli("histogram " + File() + " --columns X --format csv");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out,
              "Midpoint,Count\n12,1\n13,2\n14,0\n15,3\n16,2\n17,1\n18,5\n19,7\n20,5\n21,5\n22,5\n23,1\n24,4\n25,1\n"
              "26,2\n27,1\n");
    o = RunCli("histogram " + File() + " --measure X --reference G --selection B");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("Histogram: G (B)"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("n=15    Size Used: (0.5)    First Used: (17.5)"), std::string::npos) << o.out;

    // Cumulative shares (B and C): R cumsum(tabulate(findInterval(x[g == "C"], 12 + (seq_len(32) - 0.5)*0.5 + 0.5/1e4) + 1, 32))/15
    o = RunCli("freqtable " + File() + " --measure X --reference G --type cum --format csv");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out.substr(0, o.out.find('\n')), "MidPoint,A,B,C");
    // Every digit of 6/15 and 8/15, whatever the display decimals.
    EXPECT_NE(o.out.find("\n19,,0.4,0.5333333333333333\n"), std::string::npos) << o.out;  // A has no value there
    EXPECT_NE(o.out.find("\n27,,,1\n"), std::string::npos) << o.out;
    o = RunCli("freqtable " + File() + " --columns X --type rel --decimals 2 --interval 5 --first-mid 10 --format csv");
    ASSERT_EQ(o.code, 0) << o.err;
    // R: tabulate(findInterval(x, 10 + (seq_len(4) - 0.5)*5 + 5/1e4) + 1, 4)/45: 1/45 8/45 27/45 9/45
    EXPECT_EQ(o.out, "MidPoint,X\n10,0.022222222222222223\n15,0.17777777777777778\n20,0.6\n25,0.2\n");
}

TEST_F(HistogramCli, UsageErrorsAndChartFile) {
    EXPECT_EQ(RunCli("histogram " + File()).code, 2);  // two columns: say which
    EXPECT_EQ(RunCli("histogram " + File() + " --columns X --measure X --reference G").code, 2);
    EXPECT_EQ(RunCli("histogram " + File() + " --columns Nope").code, 2);
    EXPECT_EQ(RunCli("histogram " + File() + " --columns X --selection Z").code, 2);
    EXPECT_EQ(RunCli("freqtable " + File() + " --columns X --type median").code, 2);
    // A typed width asking for more than 10,000 intervals: the automatic one, with a notice.
    const auto tiny = RunCli("freqtable " + File() + " --columns X --interval 0.000001 --format csv");
    EXPECT_EQ(tiny.code, 0);
    EXPECT_NE(tiny.err.find("More than 10,000 intervals"), std::string::npos) << tiny.err;

    const auto svg = dir_ / "h.svg";
    const auto o = RunCli("histogram " + File() + " --columns X --normal --svg '" + svg.string() + "'");
    if (o.code == 1 && o.err.find("desktop build") != std::string::npos) GTEST_SKIP() << "no chart library";
    ASSERT_EQ(o.code, 0) << o.err;
    const std::string text = ReadWholeFile(svg);
    EXPECT_NE(text.find(">Histogram: X</text>"), std::string::npos);
    EXPECT_NE(text.find(">Value</text>"), std::string::npos);
    EXPECT_NE(text.find("fill=\"#00ff00\""), std::string::npos);  // lime bars
    EXPECT_NE(text.find("stroke=\"#ff0000\""), std::string::npos);  // the red curve
}

}  // namespace
