#include "design/doe/DefiningRelation.h"

#include <gtest/gtest.h>

namespace amx {
namespace {

FactorialDesign Fraction(int factors, std::vector<std::string> generators) {
    FactorialDesign d;
    d.factors.resize(static_cast<std::size_t>(factors));
    for (int i = 0; i < factors; ++i) d.factors[i].name = std::string(1, DoeFactorLetter(i));
    d.generators = std::move(generators);
    return d;
}

using Words = std::vector<std::string>;

// Montgomery, Design and Analysis of Experiments, 8th ed., Table 8.14 and
// section 8.2: the 2^(5-1) design with E = ABCD has I = ABCDE, resolution V,
// main effects aliased with four-factor and two-factor with three-factor
// interactions.
TEST(DefiningRelationTest, HalfFractionOfFiveFactorsIsResolutionFive) {
    const auto d = Fraction(5, {"E = ABCD"});
    EXPECT_EQ(DefiningWords(d), Words{"ABCDE"});
    EXPECT_EQ(DesignResolution(d), 5);
    EXPECT_EQ(ResolutionText(DesignResolution(d)), "V");
    EXPECT_EQ(AliasesOf(d, "A", 3), Words{});
    EXPECT_EQ(AliasesOf(d, "A", 4), Words{"BCDE"});
    EXPECT_EQ(AliasesOf(d, "AB", 3), Words{"CDE"});
    EXPECT_EQ(AliasesOf(d, "D*E", 3), Words{"ABC"});
    // The other half fraction flips every sign.
    const auto other = Fraction(5, {"E = -ABCD"});
    EXPECT_EQ(DefiningWords(other), Words{"-ABCDE"});
    EXPECT_EQ(AliasesOf(other, "AB", 3), Words{"-CDE"});
}

// The saturated 2^(7-4) resolution III design (Montgomery, 8th ed., Table 8.19;
// Box, Hunter & Hunter, 2nd ed., Table 6.3): with D = AB, E = AC, F = BC,
// G = ABC each main effect is aliased with three two-factor interactions.
TEST(DefiningRelationTest, SaturatedSevenFactorDesignAliasesMainEffectsWithTwoFactorInteractions) {
    const auto d = Fraction(7, {"D = AB", "E = AC", "F = BC", "G = ABC"});
    EXPECT_EQ(DefiningWords(d), (Words{"ABD", "ACE", "AFG", "BCF", "BEG", "CDG", "DEF", "ABCG", "ABEF", "ACDF",
                                       "ADEG", "BCDE", "BDFG", "CEFG", "ABCDEFG"}));
    EXPECT_EQ(DesignResolution(d), 3);
    const std::vector<std::pair<std::string, Words>> mainEffectAliases = {
        {"A", {"BD", "CE", "FG"}}, {"B", {"AD", "CF", "EG"}}, {"C", {"AE", "BF", "DG"}},
        {"D", {"AB", "CG", "EF"}}, {"E", {"AC", "BG", "DF"}}, {"F", {"AG", "BC", "DE"}},
        {"G", {"AF", "BE", "CD"}},
    };
    for (const auto& [effect, aliases] : mainEffectAliases) EXPECT_EQ(AliasesOf(d, effect, 2), aliases) << effect;
}

TEST(DefiningRelationTest, FullFactorialHasNoWordsAndTheLetterIIsSkipped) {
    const auto full = Fraction(4, {});
    EXPECT_TRUE(DefiningWords(full).empty());
    EXPECT_EQ(DesignResolution(full), 0);
    EXPECT_EQ(ResolutionText(0), "Full");
    EXPECT_TRUE(AliasesOf(full, "AB", 3).empty());
    // Factor 9 is J; fifteen factors run A..H, J..P.
    const auto wide = Fraction(15, {"P = ABCDEFGHJKLMNO"});
    EXPECT_EQ(DefiningWords(wide), Words{"ABCDEFGHJKLMNOP"});
    EXPECT_TRUE(AliasesOf(wide, "AI", 3).empty());
    EXPECT_TRUE(AliasesOf(wide, "AQ", 3).empty());
}

TEST(DefiningRelationTest, BadGeneratorsAreRefusedWithTheReason) {
    struct Case {
        int factors;
        std::vector<std::string> generators;
        std::string error;
    };
    const Case cases[] = {
        {4, {"D = A"}, "The generators alias main effects A and D (I = AD)."},
        {5, {"D = ABC", "E = -ABC"}, "The generators alias main effects D and E (I = -DE)."},
        {4, {"D ABC"}, "Generator \"D ABC\" is not of the form D = ABC."},
        {4, {"D = "}, "Generator \"D = \" is not of the form D = ABC."},
        {4, {"DE = ABC"}, "Generator \"DE = ABC\" is not of the form D = ABC."},
        {4, {"E = ABC"}, "Generator \"E = ABC\": E is not a factor of this design (A to D)."},
        {4, {"D = ABX"}, "Generator \"D = ABX\": X is not a factor of this design (A to D)."},
        {4, {"D = ABA"}, "Generator \"D = ABA\": the letter A appears twice."},
        {5, {"D = ABC", "D = AB"}, "Factor D has more than one generator."},
        {5, {"D = ABC", "E = ABD"}, "Generator \"E = ABD\": D is itself generated; write each generator in the "
                                    "factors that are not."},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseGenerators(c.generators, c.factors, error).has_value()) << c.error;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    auto ok = ParseGenerators({"d=-abc", "E = A*B"}, 5, error);
    ASSERT_TRUE(ok.has_value()) << error;
    EXPECT_EQ(GeneratorText((*ok)[0]), "D = -ABC");
}

}  // namespace
}  // namespace amx
