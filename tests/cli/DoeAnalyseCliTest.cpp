// ambrolux-cli doe-analyse: the factorial analysis of a saved design with its
// typed responses, its tables at full precision, its refusals and its chart
// files.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "CliRunner.h"

namespace {

using amx::test::RunCli;

const std::string kDoe = std::string(AMX_TEST_DATA_DIR) + "/doe/";
const std::string kFiltration = "'" + kDoe + "filtration-rate.amx'";
const std::string kCenter = "'" + kDoe + "center-points.amx'";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(DoeAnalyseCli, ReportAndFullPrecisionTables) {
    const auto text = RunCli("doe-analyse " + kFiltration + " --response Filtration");
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_TRUE(Has(text.out, "Factors: A = Temperature, B = Pressure, C = Concentration, D = StirRate\n")) << text.out;
    EXPECT_TRUE(Has(text.out, "AC        -18.1250  -9.0625       -6.90  significant (SME)\n")) << text.out;
    EXPECT_TRUE(Has(text.out, "15       2.6250  5.00  6.7478  13.6990\n")) << text.out;

    // Montgomery Example 6.2 / R: 2 * coef(lm(y ~ A*B*C*D)).
    const auto json = RunCli("doe-analyse " + kFiltration + " --response Filtration --format json");
    ASSERT_EQ(json.code, 0) << json.err;
    const auto j = nlohmann::json::parse(json.out);
    ASSERT_EQ(j["tables"][0]["name"], "coefficients");
    const auto& rows = j["tables"][0]["rows"];
    EXPECT_EQ(rows[1]["Term"], "A");
    EXPECT_NEAR(rows[1]["Effect"].get<double>(), 21.625, 1e-12);
    EXPECT_EQ(rows[7]["Term"], "AD");
    EXPECT_NEAR(rows[7]["Effect"].get<double>(), 16.625, 1e-12);
    EXPECT_EQ(j["tables"][1]["name"], "lenth");
    EXPECT_NEAR(j["tables"][1]["rows"][0]["ME"].get<double>(), 6.747777318545335, 1e-9);

    // R: anova(f, lm(y ~ factor(paste(A,B,C)))) for the lack of fit of the
    // two-factor model with curvature.
    const auto csv = RunCli("doe-analyse " + kCenter + " --response Response --order 2 --format csv --page anova");
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_TRUE(Has(csv.out, "Lack of Fit,1,52.5625,52.5625,2.957")) << csv.out;
    EXPECT_TRUE(Has(csv.out, "Pure Error,11,195.5,17.77272727272727")) << csv.out;

    // --rtf keeps the report as rich text beside the printed tables.
    const auto rtf = std::filesystem::temp_directory_path() / ("amx-doe-" + std::to_string(::getpid()) + ".rtf");
    const auto saved = RunCli("doe-analyse " + kFiltration + " --response Filtration --rtf '" + rtf.string() + "'");
    ASSERT_EQ(saved.code, 0) << saved.err;
    std::ifstream in(rtf);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(rtf);
    EXPECT_TRUE(Has(body, "{\\rtf")) << body.substr(0, 80);
    EXPECT_TRUE(Has(body, "Lenth's Pseudo Standard Error")) << body.substr(0, 400);
}

TEST(DoeAnalyseCli, Refusals) {
    const std::string small = "'" + std::string(AMX_TEST_DATA_DIR) + "/small.amx'";
    const struct {
        std::string args;
        int code;
        const char* err;  // a part of stderr
    } cases[] = {
        {"doe-analyse " + small + " --response 1", 1, "The worksheet holds no factorial design."},
        {"doe-analyse " + kCenter + " --response Yield", 2, "No such column: Yield"},
        {"doe-analyse " + kCenter + " --response Response --terms \"A E\"", 2,
         "--terms: Term E: E is not a factor of the design."},
        {"doe-analyse " + kCenter + " --response Response --terms A --order 2", 2, "Give --terms or --order, not both"},
        {"doe-analyse " + kCenter + " --response Response --page pareto --format csv", 2,
         "--page: this run's tables are coefficients, summary, anova"},
    };
    for (const auto& c : cases) {
        const auto r = RunCli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        EXPECT_TRUE(Has(r.err, c.err)) << c.args << "\n" << r.err;
    }
}

TEST(DoeAnalyseCli, TextInTheResponseRefusedAndChartFilesWritten) {
    const auto dir = std::filesystem::temp_directory_path() / ("amx-doe-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string file = amx::test::ReadWholeFile(kDoe + "center-points.amx");
    const std::string row3 = "\t39\r\n";  // the last run's response
    ASSERT_NE(file.rfind(row3), std::string::npos);
    file.replace(file.rfind(row3), row3.size(), "\tn/a\r\n");
    std::ofstream(dir / "spoilt.amx", std::ios::binary) << file;
    const auto spoilt = RunCli("doe-analyse spoilt.amx --response Response", dir);
    EXPECT_EQ(spoilt.code, 1);
    EXPECT_EQ(spoilt.err, "Text \"n/a\" in row 20 of response Response: the response must be numbers.\n");

    const auto charts = RunCli("doe-analyse " + kCenter + " --response Response --order 2 --svg out --width 600 --height 400", dir);
    if (amx::test::LacksChartLibrary(charts)) GTEST_SKIP() << "no chart library in this build";
    ASSERT_EQ(charts.code, 0) << charts.err;
    for (const char* part : {"pareto", "normal", "halfnormal", "main", "interaction", "cube", "residuals"}) {
        const std::string svg = amx::test::ReadWholeFile(dir / ("out-" + std::string(part) + ".svg"));
        EXPECT_TRUE(Has(svg, "<svg")) << part;
    }
    EXPECT_TRUE(Has(amx::test::ReadWholeFile(dir / "out-pareto.svg"), "Pareto Chart of the Standardized Effects"));
    std::filesystem::remove_all(dir);
}

// The user's path: doe-create writes the design, the responses are typed
// into its empty column, doe-analyse reads the design back from the file.
TEST(DoeAnalyseCli, AnalysesWhatDoeCreateWrote) {
    const auto dir = std::filesystem::temp_directory_path() / ("amx-doe-e2e-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto created = RunCli("doe-create --factors Temp,Time,Catalyst --low 150,10,1 --high 180,20,2 "
                                "--replicates 2 --center-points 3 --seed 4 plan.amx",
                                dir);
    ASSERT_EQ(created.code, 0) << created.err;
    // Type a response into every run: 10 more with catalyst 2 (the 7th field).
    std::string text = amx::test::ReadWholeFile(dir / "plan.amx"), typed;
    int row = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        std::string line = text.substr(at, end - at);
        at = end + 2;
        if (!line.empty() && line[0] != '*' && line.rfind("StdOrder", 0) != 0) {
            std::size_t field = 0;
            for (int tabs = 0; tabs < 6; ++tabs) field = line.find('\t', field) + 1;
            line += std::to_string(50 + (line.compare(field, 2, "2\t") == 0 ? 10 : 0) + ++row % 3);
        }
        typed += line + "\r\n";
    }
    std::ofstream(dir / "typed.amx", std::ios::binary) << typed;
    const auto r = RunCli("doe-analyse typed.amx --response Response --order 2 --format json", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    const auto& coefs = j["tables"][0]["rows"];
    EXPECT_EQ(coefs[3]["Term"], "C");
    EXPECT_NEAR(coefs[3]["Effect"].get<double>(), 10, 1.5);
    EXPECT_EQ(j["tables"][1]["rows"][0]["Runs"], 19);
    std::filesystem::remove_all(dir);
}

}  // namespace
