// The capability statistics list beyond the fitted families: expected parts
// per million beside the estimated percentages, specification limits as
// entered, and the Box-Cox transformation (indices on the transformed scale
// against R, limits that swap with λ < 0, λ = 0 as the logarithm, refused
// data).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "capability/CapabilityAnalysis.h"
#include "common/Messages.h"
#include "session/Session.h"
#include "worksheet/DataFile.h"

namespace amx {
namespace {

const std::string kRods = std::string(AMX_TEST_DATA_DIR) + "/../core/capability/data/rods.amx";

// set.seed(1); x4 <- round(1/rgamma(30, shape = 2, scale = 0.1), 2): skewed
// to the right, λ̂ = -0.4481593246 (see BoxCoxTest).
const char* const InverseSet =
    "12.04 2.8 2.89 4.88 2.57 3.94 4.37 8.7 14.68 11.97 8.65 6.92 16.49 3.74 4.32 3.53 3.83 6.28 2.59 3.2 "
    "12.93 10.29 8.16 7.26 12.35 34.78 3.38 9.8 3.17 3.88";

struct Sheet {
    Session s;
    RecordingMessages rec;

    // One column X with the description lines given ("" leaves one out).
    Sheet(const std::string& values, const std::string& usl, const std::string& target, const std::string& lsl) {
        s.messages = &rec;
        // One file per test: ctest runs the tests of this program side by side.
        const std::string path = ::testing::TempDir() + "/cap-list-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".amx";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::string text = "X\r\nUSL:\t" + usl + "\r\nTarget:\t" + target + "\r\nLSL:\t" + lsl + "\r\n";
        std::size_t at = 0;
        while (at < values.size()) {
            std::size_t end = values.find(' ', at);
            if (end == std::string::npos) end = values.size();
            text += values.substr(at, end - at) + "\r\n";
            at = end + 1;
        }
        std::fputs(text.c_str(), f);
        std::fclose(f);
        EXPECT_TRUE(FileToDataGrid(s, path));
    }
    explicit Sheet(const std::string& file) {
        s.messages = &rec;
        EXPECT_TRUE(FileToDataGrid(s, file));
    }
    CapabilityResult Analyse(const CapabilityOptions& o) {
        CapabilitySetup setup;
        setup.measures = {1};
        CapabilitySelection sel;
        EXPECT_TRUE(BuildCapabilitySelection(s, setup, sel));
        return AnalyseCapability(s, sel, 0, o);
    }
};

struct Row {
    std::string text;
    double value = NAN;
};

std::map<std::string, Row> Rows(const ResultTable& t) {
    std::map<std::string, Row> m;
    for (int r = 1; r <= t.RowCount(); ++r) {
        if (t.Cell(0, r).empty()) continue;
        const auto v = t.Value(1, r);
        m.emplace(t.Cell(0, r), Row{t.Cell(1, r), v ? *v : NAN});
    }
    return m;
}

CapabilityOptions BoxCox(int choice = BoxCoxLambdaChoice::Estimate, long double typed = 1) {
    CapabilityOptions o;
    o.distCode = DistFamily::BoxCox;
    o.lambdaChoice = choice;
    o.typedLambda = typed;
    o.decimals = 6;
    return o;
}

// Exp PPM is 10^4 times the unrounded estimated percentage of the same fit.
// R (x the Bore column): 1e6*pnorm(9.5, mean(x), sd(x)); 1e6*pnorm(10.5, mean(x), sd(x), lower.tail = FALSE)
TEST(CapabilityList, ExpectedPpmBesideTheEstimatedPercentages) {
    Sheet sheet(kRods);
    for (int code : {DistFamily::Normal, DistFamily::Weibull}) {
        CapabilityOptions o;
        o.distCode = code;
        auto rows = Rows(sheet.Analyse(o).stats);
        SCOPED_TRACE(code);
        ASSERT_TRUE(rows.count("Exp PPM < LSL") && rows.count("Exp PPM > USL") && rows.count("Exp PPM Total"));
        EXPECT_NEAR(rows["Exp PPM < LSL"].value, 1e4 * rows["Est %Below Spec"].value, 1e-9);
        EXPECT_NEAR(rows["Exp PPM > USL"].value, 1e4 * rows["Est %Above Spec"].value, 1e-9);
        EXPECT_NEAR(rows["Exp PPM Total"].value, 1e4 * rows["Est %Out Spec"].value, 1e-9);
        if (code == DistFamily::Normal) {
            EXPECT_NEAR(rows["Exp PPM < LSL"].value, 8668.01198958839, 1e-6);
            EXPECT_NEAR(rows["Exp PPM > USL"].value, 48244.8236060366, 1e-6);
            EXPECT_EQ(rows["Exp PPM < LSL"].text, "8,668.01");
        }
    }
}

// A few ppm out of specification read as ppm where the percentage shows
// nothing.  R: 1e6*pnorm(4.4, lower.tail = FALSE)  (mean 10, sd 1, USL 14.4)
TEST(CapabilityList, AFewPpmStillShow) {
    Sheet sheet("9 10 11", "14.4", "", "");
    CapabilityOptions o;
    o.distCode = DistFamily::Normal;
    auto rows = Rows(sheet.Analyse(o).stats);
    EXPECT_EQ(rows["Exp PPM > USL"].text, "5.41");
    EXPECT_NEAR(rows["Exp PPM > USL"].value, 5.41254390770385, 1e-9);
    EXPECT_FALSE(rows.count("Exp PPM < LSL"));
    EXPECT_EQ(rows["Exp PPM Total"].text, "5.41");
}

// The limits as the description lines hold them, not their binary doubles
// ("9.94999999999999929" for 9.950).
TEST(CapabilityList, LimitsAsEntered) {
    Sheet sheet("9.97 10.01 10.02 9.99 10.03", "10.050", " 10 ", "9.950");
    CapabilityOptions o;
    const CapabilityResult r = sheet.Analyse(o);
    auto rows = Rows(r.stats);
    EXPECT_EQ(rows["LSL"].text, "9.950");
    EXPECT_EQ(rows["Target"].text, "10");
    EXPECT_EQ(rows["USL"].text, "10.050");
}

// λ < 0 reverses the order: the transformed LSL is the upper limit on the
// transformed scale. Below and above keep meaning the limits as entered.
// R, with l the estimate, y <- x4^l, m <- mean(y), s <- sd(y),
//   w <- median(abs(diff(y)))/0.954, TL <- 2.5^l, TU <- 30^l:
//   min(TL - m, m - TU)/(3*w); (TL - TU)/(6*w); the same with s;
//   100*(1 - pnorm(TL, m, s)); 100*pnorm(TU, m, s)
TEST(CapabilityList, BoxCoxWithNegativeLambdaAgainstR) {
    Sheet sheet(InverseSet, "30", "", "2.5");
    const CapabilityResult r = sheet.Analyse(BoxCox(BoxCoxLambdaChoice::Typed, -0.4481593246L));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.boxCox.reversed);
    EXPECT_EQ(r.distCode, DistFamily::BoxCox);
    EXPECT_EQ(r.distName, "Box-Cox");
    auto rows = Rows(r.stats);
    const std::map<std::string, double> want = {
        {"Mean", 0.460994372863784},       {"Std Dev", 0.127288997168186},  {"Std Dev(pot)", 0.0913463196763384},
        {"Transformed LSL", 0.663222840753998}, {"Transformed USL", 0.21777816600987},
        {"Cpk", 0.737955174719526},        {"Cp", 0.812739685485676},       {"Ppk", 0.529578288747695},
        {"Pp", 0.583245848232488},         {"Est %Below Spec", 5.60601318841023},
        {"Est %Above Spec", 2.80189864977732}, {"Exp PPM < LSL", 56060.1318841023},
        {"Exp PPM > USL", 28018.9864977732},   {"Exp PPM Total", 84079.1183818755},
        {"n Below Spec", 0},               {"n Above Spec", 1},
    };
    for (const auto& [name, value] : want) {
        ASSERT_TRUE(rows.count(name)) << name;
        EXPECT_NEAR(rows[name].value, value, 1e-9 * std::max(1.0, std::fabs(value))) << name;
    }
    EXPECT_EQ(rows["LSL"].text, "2.5");
    EXPECT_EQ(rows["Lambda From"].text, "typed");
    // The lines keep their names where the transformation puts them.
    for (const CapabilityLine& l : r.histogram.lines) {
        if (l.label == "LSL") {
            EXPECT_NEAR(l.x, 0.663222840753998, 1e-12);
        } else if (l.label == "USL") {
            EXPECT_NEAR(l.x, 0.21777816600987, 1e-12);
        }
    }
    EXPECT_NE(r.histogram.title.find("Box-Cox (lambda = -0.4481593246)"), std::string::npos);
}

// "Round" takes λ = 0 on the runout example: the logarithm. The same
// figures come out of the normal model on the logarithms with ln USL as
// the limit.  R: x <- runout; y <- log(x); m <- mean(y); s <- sd(y);
//   w <- median(abs(diff(y)))/0.954; (log(20) - m)/(3*w); (log(20) - m)/(3*s);
//   1e6*pnorm(log(20), m, s, lower.tail = FALSE)
TEST(CapabilityList, BoxCoxRoundedToTheLogarithm) {
    Sheet sheet(std::string(AMX_EXAMPLES_DIR) + "/runout.amx");
    const CapabilityResult r = sheet.Analyse(BoxCox(BoxCoxLambdaChoice::Rounded));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.boxCox.lambda, 0);
    EXPECT_NEAR(static_cast<double>(r.boxCox.estimate.lambda), -0.0050024230, 1e-6);
    auto rows = Rows(r.stats);
    EXPECT_EQ(rows["Lambda From"].text, "rounded");
    EXPECT_NEAR(rows["Cpk"].value, 0.692933884961068, 1e-9);
    EXPECT_NEAR(rows["Ppk"].value, 0.82935616091453, 1e-9);
    EXPECT_NEAR(rows["Exp PPM > USL"].value, 6421.9499029058, 1e-6);

    // The logarithm route: the same sheet with ln x and ln 20.
    std::string logs;
    for (double x : r.probability.x) logs += (logs.empty() ? "" : " ") + RoundTripText(x);
    Sheet logSheet(logs, RoundTripText(std::log(20.0)), "", "");
    CapabilityOptions normal;
    normal.distCode = DistFamily::Normal;
    auto viaLog = Rows(logSheet.Analyse(normal).stats);
    EXPECT_NEAR(viaLog["Cpk"].value, rows["Ppk"].value, 1e-12);  // overall sigma
    EXPECT_NEAR(viaLog["Est %Above Spec"].value, rows["Est %Above Spec"].value, 1e-12);
    EXPECT_NEAR(viaLog["Exp PPM > USL"].value, rows["Exp PPM > USL"].value, 1e-8);
}

// Values the transformation cannot take: the message, and no analysis.
TEST(CapabilityList, BoxCoxRefusals) {
    struct Case {
        std::string values;
        CapabilityOptions options;
        const char* message;
    } cases[] = {
        {"3.2 0 4.1 5.5", BoxCox(), "The Box-Cox transformation needs positive values: a value <= 0 was found."},
        {"3.2 -1 4.1 5.5", BoxCox(), "The Box-Cox transformation needs positive values: a value <= 0 was found."},
        {"3.2 4.1 5.5", BoxCox(BoxCoxLambdaChoice::Typed, 7), "Lambda must lie between -5 and 5."},
    };
    for (const Case& c : cases) {
        Sheet sheet(c.values, "9", "", "");
        const CapabilityResult r = sheet.Analyse(c.options);
        EXPECT_FALSE(r.ok) << c.values;
        ASSERT_EQ(sheet.rec.entries.size(), 1u) << c.values;
        EXPECT_EQ(sheet.rec.entries[0].text, c.message);
    }
    // A limit <= 0 has no transformed place: it is left out with a note.
    Sheet sheet("3.2 4.1 5.5 2.7 6.3", "9", "", "-1");
    auto rows = Rows(sheet.Analyse(BoxCox(BoxCoxLambdaChoice::Typed, 0.5L)).stats);
    EXPECT_EQ(rows["LSL"].text, "-1");
    EXPECT_FALSE(rows.count("Transformed LSL"));
    EXPECT_FALSE(rows.count("n Below Spec"));
    EXPECT_EQ(rows["Lambda From"].text, "typed; LSL <= 0 left out");
    EXPECT_NEAR(rows["Transformed USL"].value, 3.0, 1e-15);
}

}  // namespace
}  // namespace amx
