#include "design/doe/DesignSetup.h"

#include <gtest/gtest.h>

namespace amx {
namespace {

TEST(DesignSetupTest, TypedLevelsMakeNumericOrTextFactors) {
    struct Case {
        const char *low, *high, *center;
        bool ok, numeric;
        double lowValue, highValue, centerValue;
        const char* error;
    };
    const Case cases[] = {
        {"150", "180", "", true, true, 150, 180, 165, ""},
        {"", "", "", true, true, -1, 1, 0, ""},
        {"1,000", "2,000", "1,200", true, true, 1000, 2000, 1200, ""},
        {"0.1", "0.2", "", true, true, 0.1, 0.2, 0.15, ""},
        {"Old", "New", "", true, false, 0, 0, 0, ""},
        {"1", "New", "", true, false, 0, 0, 0, ""},
        {"10", "", "", false, false, 0, 0, 0, "Factor Temp: give both a low and a high level."},
        {"10", "20", "mid", false, false, 0, 0, 0, "Factor Temp: the center value mid is not a number."},
        {"Old", "New", "5", false, false, 0, 0, 0, "Factor Temp: a factor with text levels has no center value."},
    };
    for (const auto& c : cases) {
        std::string error;
        auto f = FactorFromTexts(" Temp ", c.low, c.high, c.center, error);
        ASSERT_EQ(f.has_value(), c.ok) << c.low << " " << c.high;
        if (!c.ok) {
            EXPECT_EQ(error, c.error);
            continue;
        }
        EXPECT_EQ(f->name, "Temp");
        EXPECT_EQ(f->numeric, c.numeric) << c.low;
        if (c.numeric) {
            EXPECT_EQ(f->low, c.lowValue);
            EXPECT_EQ(f->high, c.highValue);
            EXPECT_NEAR(f->center, c.centerValue, 1e-15);
        } else {
            EXPECT_EQ(f->lowText, c.low);
            EXPECT_EQ(f->highText, c.high);
        }
    }
}

TEST(DesignSetupTest, GeneratorListsAndRunCounts) {
    EXPECT_EQ(SplitGeneratorList(" D=ABC, E = -ABD;F=BCD ,"), (std::vector<std::string>{"D=ABC", "E = -ABD", "F=BCD"}));
    EXPECT_TRUE(SplitGeneratorList("  ").empty());
    std::string error;
    EXPECT_EQ(GeneratorsForRuns(7, 16, error).value(), (std::vector<std::string>{"E = ABC", "F = BCD", "G = ACD"}));
    EXPECT_FALSE(GeneratorsForRuns(7, 4, error).has_value());
    EXPECT_EQ(error, "No standard design of 7 factors in 4 runs; choose 8, 16, 32, 64, 128 runs, or type the generators.");
}

}  // namespace
}  // namespace amx
