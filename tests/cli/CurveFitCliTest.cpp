// ambrolux-cli scatter and crosstabs: the numbers, the refusals and their exit
// codes, typed tables, removal and merging, the table-size question.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "CliRunner.h"

namespace {

using amx::test::CliOutcome;

CliOutcome Cli(const std::string& args) { return amx::test::RunCliFolded(args); }

std::string WriteSheet(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

const std::string kXY = "X\tY\n1\t2.1\n2\t3.9\n3\t6.2\n4\t7.8\n5\t10.1\n6\t12.2\n";

TEST(ScatterCli, FitPrintsModelCoefficientsEquationAndR2) {
    const std::string f = WriteSheet("xy.txt", kXY);
    // lm(y ~ x): -0.02, 2.02, r² 0.9982107
    CliOutcome r = Cli("scatter " + f + " --x X --y 2 --fit linear");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("n = 6\nModel: Linear\nEquation: Y = -0.0200 + 2.0200X\nr\u00b2 = 0.9982\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Coefficients\nCoefficient "), std::string::npos) << r.out;
    r = Cli("scatter " + f + " --x X --y Y --fit s --eqn-dec 3 --format csv");
    ASSERT_EQ(r.code, 0) << r.out;
    // lm(log(y) ~ I(1/x)): 2.61816288924102, -2.0054771576523
    EXPECT_NE(r.out.find("A,2.6181628892410"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("B,-2.005477157652"), std::string::npos) << r.out;
}

TEST(ScatterCli, RefusalsAndRegressionErrorExitOne) {
    CliOutcome r = Cli("scatter " + WriteSheet("x0.txt", "X\tY\n0\t1\n1\t2\n2\t4\n") + " --x X --y Y --fit power");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "Values \u2264 0 found.\nCannot perform Power Curve Fit.\n");
    r = Cli("scatter " + WriteSheet("xc.txt", "X\tY\n2\t1\n2\t3\n") + " --x X --y Y --fit linear");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "Regression Error\n");
    r = Cli("scatter " + WriteSheet("xy2.txt", kXY) + " --x X --y Y --fit sixth");
    EXPECT_EQ(r.code, 2);
}

TEST(CrosstabsCli, TypedTableWithStatistics) {
    // chisq.test(matrix(c(40,10,10,40), 2), correct = FALSE): 36, p 1.97e-09; kappa 0.6
    CliOutcome r = Cli("crosstabs --table \"40000,10000;10000,40000\" --stats chi,kappa");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Total  50000  50000  100000\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("   \u03c7\u00b2 = 36,000.000   df = 1   p-value = 0.000*\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("   \u03ba       = 0.600\n"), std::string::npos) << r.out;
    r = Cli("crosstabs --table \"1,x\"");
    EXPECT_EQ(r.code, 1) << r.out;
    r = Cli("crosstabs --table \"1,2\" --display odd");
    EXPECT_EQ(r.code, 2) << r.out;
}

TEST(CrosstabsCli, CountsRemovesAndMergesInButtonOrder) {
    const std::string f = WriteSheet("ct.txt", "A\tB\n3\tx\n1\tx\n2\ty\n3\ty\n1\ty\n4\tx\n");
    CliOutcome r = Cli("crosstabs " + f + " --cols A --rows B --remove-cols 4 --merge-cols 3,1,2 --format csv");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, ",\"A=[1,2,3]\",Total\nB=x,2,2\nB=y,3,3\nTotal,5,5\n");
    // 4 x 2 = 8 cells asks nothing; 11 x 11 asks and is refused without --yes.
    std::string big = "P\tQ\n";
    for (int i = 0; i < 11; ++i) big += std::to_string(i) + "\t" + std::to_string(i) + "\n";
    const std::string g = WriteSheet("big.txt", big);
    r = Cli("crosstabs " + g + " --cols P --rows Q");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("Table Size = 121.  Continue?"), std::string::npos) << r.out;
    r = Cli("crosstabs " + g + " --cols P --rows Q --yes --format csv");
    EXPECT_EQ(r.code, 0) << r.out;
}

}  // namespace
