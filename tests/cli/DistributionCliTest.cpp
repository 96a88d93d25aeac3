// ambrolux-cli dist, teststat and zscore: reports on stdout, refusals on
// stderr with exit 1, JSON rows, and the sketches as SVG files compared with
// one golden picture per kind.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "CliRunner.h"

namespace {

using amx::test::ReadWholeFile;
using amx::test::LacksChartLibrary;
using amx::test::RunCli;

const std::filesystem::path kGoldens = std::filesystem::path(AMX_TEST_DATA_DIR) / "sketch";

TEST(DistCommand, TablesAndRefusals) {
    auto o = RunCli("dist binomial --pi .5 --n 1");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("   0      0.5000      1.0000      0.5000 |"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("   1      0.5000      0.5000      1.0000 |"), std::string::npos) << o.out;

    o = RunCli("dist hypergeometric --count 5 --n 10 --lot 50 --format json");
    ASSERT_EQ(o.code, 0) << o.err;
    const auto json = nlohmann::json::parse(o.out);
    const auto& rows = json["tables"][0]["rows"];
    // dhyper(1, 5, 45, 10)
    EXPECT_NEAR(rows[1]["P(X = x)"].get<double>(), 0.431337197228568, 1e-12);

    struct Refusal {
        const char* args;
        const char* message;
    };
    const Refusal refusals[] = {
        {"dist binomial --pi 1 --n 5", "\u03C0 must be < 1.0!"},
        {"dist hypergeometric --count 3 --n 1 --lot 0", "n must be <= N!"},
        {"dist geometric --pi 0", "\u03C0 must be > 0!"},
        {"dist exponential --mean 0", "Must have: Mean > Minimum"},
        {"dist poisson --lambda 2E", "Value Not Valid!"},
        {"teststat --dist t --value 2 --df1 0.5", "Degrees of Freedom must be > 0!"},
        {"teststat --value 1.96E", "Value Not Valid!"},
        {"zscore --want value --x 100", "Error: Area not valid"},
    };
    for (const Refusal& r : refusals) {
        o = RunCli(r.args);
        EXPECT_EQ(o.code, 1) << r.args;
        EXPECT_EQ(o.err, std::string(r.message) + "\n") << r.args;
        EXPECT_TRUE(o.out.empty()) << r.args;
    }
}

TEST(TestStatCommand, ConvertsBothWays) {
    auto o = RunCli("teststat --dist chi2 --want value --tails two --value 0.05 --df1 1");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "For X\u00B2 p-Value = 0.05  with 1 df:\n\n\tTwo-tail  Value = 0.0010, 5.0239\n");
    o = RunCli("zscore --x 1.96 --decimals 2");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("\t% above X = 2.50%"), std::string::npos) << o.out;
}

// One picture per kind, drawn by the windows' own code. A changed drawing
// shows here first; look at the new picture before replacing the golden
// (AMX_UPDATE_GOLDENS=1 rewrites them).
TEST(SketchFiles, SvgGoldenPerKind) {
    struct Case {
        const char* name;
        const char* args;
    };
    const Case cases[] = {
        {"z", "teststat --dist z --value 1.96"},
        {"t", "teststat --dist t --want value --tails two --value 0.05 --df1 10"},
        {"chi2", "teststat --dist chi2 --tails upper --value 5 --df1 3"},
        {"f", "teststat --dist f --tails lower --value 0.5 --df1 4 --df2 10"},
        {"exponential", "dist exponential --min 1 --mean 3 --x 4"},
        {"zscore", "zscore --mean 10 --sd 2 --x 13"},
    };
    const auto dir = std::filesystem::temp_directory_path() / ("amx-sketch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const bool update = std::getenv("AMX_UPDATE_GOLDENS") != nullptr;
    for (const Case& c : cases) {
        const auto svg = dir / (std::string(c.name) + ".svg");
        const auto png = dir / (std::string(c.name) + ".png");
        const auto o = RunCli(std::string(c.args) + " --svg '" + svg.string() + "' --png '" + png.string() + "'");
        if (LacksChartLibrary(o)) GTEST_SKIP() << o.err;
        ASSERT_EQ(o.code, 0) << c.name << ": " << o.err;
        EXPECT_TRUE(std::filesystem::file_size(png) > 1000) << c.name;
        const std::string got = ReadWholeFile(svg);
        const auto golden = kGoldens / (std::string(c.name) + ".svg");
        if (update) std::filesystem::copy_file(svg, golden, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(got, ReadWholeFile(golden)) << c.name << ": the sketch differs from " << golden;
        EXPECT_EQ(got.find("nan"), std::string::npos) << c.name;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
