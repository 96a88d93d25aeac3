// ambrolux-cli varchart --report / --grid / --rtf: the analysis window's two
// pages from the command line, the grid through --format.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class VarChartInfoCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("amx-chartinfo-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::ofstream f(dir_ / "w.amx", std::ios::binary);
        f << "X\tSet\r\nUSL:\t14\t\r\nLSL:\t8\t\r\n";
        const double x[] = {10, 12, 11, 13, 9, 10, 11, 12, 10, 12, 11, 15};
        for (int i = 0; i < 12; ++i) f << x[i] << "\t" << (i < 6 ? 1 : 2) << "\r\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    int Run(const std::string& args, std::string& out) {
        const std::string command = std::string("'") + AMX_CLI_PATH + "' varchart " + args + " '" +
                                    (dir_ / "w.amx").string() + "' >'" + (dir_ / "out").string() + "' 2>'" +
                                    (dir_ / "err").string() + "'";
        const int status = std::system(command.c_str());
        out = ReadAll(dir_ / "out");
        return WEXITSTATUS(status);
    }
    std::filesystem::path dir_;
};

TEST_F(VarChartInfoCli, ReportOfEachSetAndRichText) {
    std::string out;
    const std::string rtf = (dir_ / "r.rtf").string();
    ASSERT_EQ(Run("--measures X --sets Set --report --decimals 2 --rtf '" + rtf + "'", out), 0) << ReadAll(dir_ / "err");
    EXPECT_EQ(out.rfind("X and Moving Range Chart: X\n", 0), 0u) << out;
    for (const char* line : {"Control Analysis - Set 2\n", "Capability and Performance Analysis - Set 1\n",
                             "X/Moving Range Correlation - Set 2\n", "\tCannot Perform ANOVA - No Within Variation Found!\n",
                             "\t       Above Upper Spec  =          1   166,667\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    const std::string saved = ReadAll(rtf);
    EXPECT_EQ(saved.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(saved.find("Oneway ANOVA - Set 2"), std::string::npos);
}

TEST_F(VarChartInfoCli, GridThroughTheResultFormats) {
    std::string out;
    ASSERT_EQ(Run("--measures X --grid --format csv --decimals 1", out), 0) << ReadAll(dir_ / "err");
    std::istringstream lines(out);
    std::string header, first;
    std::getline(lines, header);
    std::getline(lines, first);
    // An individuals chart has no "n" column.
    EXPECT_EQ(header, "Point,X,LCL(Loc),CL(Loc),UCL(Loc),Codes (Loc),Moving Range,LCL(Disp),CL(Disp),UCL(Disp),"
                      "Codes (Disp),Sigma Est");
    EXPECT_EQ(first.substr(0, 5), "1,10,");  // the value, not its one-decimal text

    ASSERT_EQ(Run("--measures X --grid --format json", out), 0);
    const auto j = nlohmann::json::parse(out);
    ASSERT_EQ(j["tables"].size(), 1u);
    EXPECT_EQ(j["tables"][0]["rows"].size(), 12u);
    EXPECT_EQ(j["tables"][0]["rows"][1]["Moving Range"], 2.0);
    EXPECT_TRUE(j["tables"][0]["rows"][0]["Moving Range"].is_null());
}

}  // namespace
