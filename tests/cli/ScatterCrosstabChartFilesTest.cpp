// ambrolux-cli scatter and crosstabs --svg/--png: the windows' own drawing
// written on the offscreen platform, checked by the SVG's structure (points,
// fitted curve, titles, bars, legend) and by a PNG's header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "CliRunner.h"

namespace {

using amx::test::ReadWholeFile;
using amx::test::RunCli;

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

class ScatterCrosstabFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("amx-scatter-files-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::ofstream f(dir_ / "w.amx", std::ios::binary);
        // The curve-fit check data: x = 1..6; Shift a, a, b, b, b, a.
        f << "X\tY\tShift\r\n";
        const double y[] = {2.1, 3.9, 6.2, 7.8, 10.1, 12.2};
        const char* shift[] = {"a", "a", "b", "b", "b", "a"};
        for (int i = 0; i < 6; ++i) f << i + 1 << "\t" << y[i] << "\t" << shift[i] << "\r\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string File() const { return "'" + (dir_ / "w.amx").string() + "'"; }
    std::string Path(const char* name) const { return "'" + (dir_ / name).string() + "'"; }
    // True when this build has no chart library (it says so and exits 1).
    bool NoCharts() {
        const auto o = RunCli("scatter " + File() + " --x X --y Y --svg " + Path("probe.svg"));
        return o.code == 1 && o.err.find("desktop build") != std::string::npos;
    }
    std::filesystem::path dir_;
};

TEST_F(ScatterCrosstabFiles, ScatterSvgHoldsPointsCurveAndTitles) {
    if (NoCharts()) GTEST_SKIP() << "no chart library in this build";
    const auto o = RunCli("scatter " + File() + " --x X --y Y --fit quadratic --line --svg " + Path("s.svg"));
    ASSERT_EQ(o.code, 0) << o.err;
    // The text report is printed as without --svg.
    EXPECT_NE(o.out.find("Model: Quadratic"), std::string::npos) << o.out;
    const std::string svg = ReadWholeFile(dir_ / "s.svg");
    ASSERT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_EQ(Count(svg, ">Scatter Plot</text>"), 1);
    // Axis titles: the column names.
    EXPECT_EQ(Count(svg, ">X</text>"), 1);
    EXPECT_EQ(Count(svg, ">Y</text>"), 1);
    // The footnote carries the equation the report prints.
    EXPECT_NE(svg.find("Y = 0.2300 + 1.8325X + 0.0268X\u00b2"), std::string::npos);
    // Six red points; the y = x line in green and the curve in blue.
    EXPECT_EQ(Count(svg, "<circle"), 6);
    EXPECT_GT(Count(svg, "fill=\"#ff0000\""), 0);
    EXPECT_GT(Count(svg, "stroke=\"#00ff00\""), 0);
    EXPECT_GT(Count(svg, "stroke=\"#0000ff\""), 0);

    // Without a fit or the line: points only.
    const auto plain = RunCli("scatter " + File() + " --x X --y Y --svg " + Path("p.svg"));
    ASSERT_EQ(plain.code, 0) << plain.err;
    const std::string p = ReadWholeFile(dir_ / "p.svg");
    EXPECT_EQ(Count(p, "<circle"), 6);
    EXPECT_EQ(Count(p, "stroke=\"#00ff00\""), 0);
    EXPECT_EQ(Count(p, "stroke=\"#0000ff\""), 0);
    EXPECT_EQ(p.find("Y = "), std::string::npos);
}

// Rows whose X is not in rising order: every point lands on the page.
TEST_F(ScatterCrosstabFiles, ScatterSvgPlacesUnsortedRowsOnThePage) {
    if (NoCharts()) GTEST_SKIP() << "no chart library in this build";
    {
        std::ofstream f(dir_ / "u.amx", std::ios::binary);
        f << "W1\tW2\r\n502.2\t502.6\r\n503.4\t502.4\r\n504.4\t503.2\r\n500.7\t502.0\r\n"
             "505.0\t503.0\r\n501.8\t503.6\r\n";
    }
    const auto o = RunCli("scatter '" + (dir_ / "u.amx").string() + "' --x W1 --y W2 --fit linear --svg " +
                          Path("u.svg") + " --width 1000 --height 700");
    ASSERT_EQ(o.code, 0) << o.err;
    const std::string svg = ReadWholeFile(dir_ / "u.svg");
    const std::regex circle("<circle cx=\"([-0-9.e]+)\" cy=\"([-0-9.e]+)\"");
    int n = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), circle); it != std::sregex_iterator(); ++it, ++n) {
        const double cx = std::stod((*it)[1]), cy = std::stod((*it)[2]);
        EXPECT_TRUE(cx > 0 && cx < 1000 && cy > 0 && cy < 700) << "circle at " << cx << ", " << cy;
    }
    EXPECT_EQ(n, 6);
}

TEST_F(ScatterCrosstabFiles, PngSizeAndRefusals) {
    if (NoCharts()) GTEST_SKIP() << "no chart library in this build";
    const auto o = RunCli("scatter " + File() + " --x X --y Y --fit linear --png " + Path("s.png") +
                          " --width 640 --height 480");
    ASSERT_EQ(o.code, 0) << o.err;
    const std::string data = ReadWholeFile(dir_ / "s.png");
    ASSERT_GT(data.size(), 24u);
    EXPECT_EQ(data.substr(1, 3), "PNG");
    auto be = [&](std::size_t at) {
        return (static_cast<unsigned char>(data[at]) << 24) | (static_cast<unsigned char>(data[at + 1]) << 16) |
               (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]);
    };
    EXPECT_EQ(be(16), 640);
    EXPECT_EQ(be(20), 480);

    // A file type the chart windows do not save: refused, nothing written.
    const auto bad = RunCli("scatter " + File() + " --x X --y Y --svg " + Path("s.txt"));
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("File Extension Not Valid!"), std::string::npos) << bad.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "s.txt"));
    EXPECT_EQ(RunCli("scatter " + File() + " --x X --y Y --point-size 30 --svg " + Path("s.svg")).code, 2);
    const auto crossBad = RunCli("crosstabs --table \"1,2;3,4\" --png " + Path("c.doc"));
    EXPECT_EQ(crossBad.code, 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "c.doc"));
}

TEST_F(ScatterCrosstabFiles, CrosstabsSvgHoldsGroupedBarsAndLegend) {
    if (NoCharts()) GTEST_SKIP() << "no chart library in this build";
    // Two row levels (a, b) over six column levels: two bar series.
    const auto o = RunCli("crosstabs " + File() + " --cols X --rows Shift --svg " + Path("c.svg"));
    ASSERT_EQ(o.code, 0) << o.err;
    const std::string svg = ReadWholeFile(dir_ / "c.svg");
    EXPECT_EQ(Count(svg, ">Crosstabs</text>"), 1);
    EXPECT_EQ(Count(svg, ">X by Shift</text>"), 1);
    EXPECT_EQ(Count(svg, ">Shift=a</text>"), 1);
    EXPECT_EQ(Count(svg, ">Shift=b</text>"), 1);
    EXPECT_EQ(Count(svg, ">Count</text>"), 1);

    // A typed table of one row level draws no bars and no legend.
    const auto one = RunCli("crosstabs --table \"3,4,5\" --svg " + Path("one.svg"));
    ASSERT_EQ(one.code, 0) << one.err;
    const std::string single = ReadWholeFile(dir_ / "one.svg");
    EXPECT_EQ(Count(single, ">R="), 0);
}

}  // namespace
