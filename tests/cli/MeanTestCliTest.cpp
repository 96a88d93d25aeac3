// ambrolux-cli meantest, critdiff and omega2: reports on stdout, refusals on
// stderr with exit 1, bad usage with exit 2, the summary as JSON.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "CliRunner.h"

namespace {

using amx::test::RunCli;

bool Has(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

// x and y of the reference checks; B short of its last four rows; g codes.
std::string XYFile() {
    const auto path = std::filesystem::temp_directory_path() / ("amx-meantest-" + std::to_string(::getpid()) + ".txt");
    std::ofstream f(path, std::ios::binary);
    f << "x\ty\tB\tg\r\n";
    const char* x[] = {"5.1", "4.8", "6.0", "5.5", "5.9", "6.2", "5.0", "4.7", "6.4", "5.3"};
    const char* y[] = {"4.9", "4.6", "5.7", "5.6", "5.5", "6.0", "4.8", "4.9", "6.1", "5.0"};
    for (int i = 0; i < 10; ++i)
        f << x[i] << "\t" << y[i] << "\t" << (i < 6 ? y[i] : "") << "\t" << (i < 5 ? "low" : "high") << "\r\n";
    return path.string();
}

TEST(MeanTestCli, TypedAndFromFile) {
    const std::string file = XYFile();
    // t.test(x, mu=5): t 2.5632, p 0.030526
    auto r = RunCli("meantest --test one-mean --x1 5.49 --mo 5 --s1 0.604520011616195 --n1 10");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "Test for \u03bc = 5.0000 :  t = 2.563   df = 9   p = 0.031*")) << r.out;
    // t.test(x, y, paired=TRUE) over the six complete rows: t 2.9277, df 5, p 0.03272
    r = RunCli("meantest '" + file + "' --test paired --columns x,B");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "     Paired t-Test :  t = 2.928   df = 5.0   p = 0.033*")) << r.out;
    // Levene and ADM from the file; a typed dispersion drops them.
    r = RunCli("meantest '" + file + "' --columns x,y");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("   Levene's Test:  t = 0.371"), std::string::npos) << r.out;
    EXPECT_TRUE(Has(r.out, "File: " + file));
    r = RunCli("meantest '" + file + "' --columns x,y --s2 0.6");
    EXPECT_EQ(r.out.find("Levene"), std::string::npos) << r.out;
    // By reference, levels named by their text.
    r = RunCli("meantest '" + file + "' --measure x --reference g --levels low,high --format json");
    EXPECT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    const auto& rows = j["tables"][0]["rows"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["Caption"], "Ref = low");
    EXPECT_DOUBLE_EQ(rows[0]["Mean"].get<double>(), 5.46);
    EXPECT_NE(j["report"].get<std::string>().find("   x by g[low,high]"), std::string::npos);
    std::filesystem::remove(file);
}

TEST(MeanTestCli, RefusalsAndUsage) {
    const struct {
        const char* args;
        int code;
        const char* err;
    } cases[] = {
        {"meantest --n1 1 --n2 5 --s1 1 --s2 1", 1, "n must be greater than 1!\n"},
        {"meantest --n1 5 --n2 5 --s1 1", 1, "s must be greater than 0!\n"},
        {"meantest --test paired --n1 5 --s1 1 --s2 1 --r12 1.2", 1, "ABS(r) must be less than or equal to 1.0!\n"},
        {"meantest --n1 5 --n2 5 --s1 1 --s2 1 --conf 100", 1, "Confidence Level Not Valid!\n"},
        {"meantest --test median", 2, "--test is"},
        {"meantest --s1 -1", 2, "Sizes, dispersions"},
        {"meantest --columns x,y", 2, "--columns and"},
        {"critdiff --alpha 0 --groups 3 --mse 1 --df 20 --n1 5 --n2 5", 1, "Alpha must be greater than 0\n"},
        {"critdiff --method scheffe --groups 1 --mse 1 --df 20 --n1 5 --n2 5", 1, "You must have more than one group\n"},
        {"critdiff --method holm", 2, "--method is"},
        {"omega2 --ss-effect 60 --ss-total 50", 1, "SST must be greater than SSE\n"},
    };
    for (const auto& c : cases) {
        const auto r = RunCli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
}

TEST(MeanTestCli, CriticalDifferenceAndOmega) {
    // qtukey(.95, 3, 27) * sqrt(0.388596 * 0.2 / 2) = 0.691216
    auto r = RunCli("critdiff --method tukey --alpha 0.05 --groups 3 --mse 0.388596 --df 27 --n1 10 --n2 10 --decimals 5");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "            CMD = 0.69122")) << r.out;
    r = RunCli("critdiff --method t --mse 0.388596 --df 27 --n1 10 --n2 10 --decimals 5 --format csv");
    EXPECT_EQ(r.code, 0) << r.err;
    // Every digit, not the five shown: qt(.975, 27) * sqrt(0.0777192) = 0.57201266607842294
    ASSERT_EQ(r.out.rfind("Method,CMD\nt-test,", 0), 0u) << r.out;
    EXPECT_NEAR(std::stod(r.out.substr(18)), 0.57201266607842294, 1e-12) << r.out;
    r = RunCli("omega2 --ss-effect 10 --ss-total 50 --df-effect 2 --mse 1");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "           \u03c9\u00b2 = 15.7%")) << r.out;
}

}  // namespace
