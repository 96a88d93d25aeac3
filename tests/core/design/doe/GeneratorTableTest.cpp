#include "design/doe/GeneratorTable.h"

#include <gtest/gtest.h>

#include <map>

#include "design/doe/DefiningRelation.h"

namespace amx {
namespace {

FactorialDesign TableDesign(int factors, int runs) {
    FactorialDesign d;
    d.factors.resize(static_cast<std::size_t>(factors));
    d.generators = StandardGenerators(factors, runs).value();
    return d;
}

// Words of the defining relation by length, from length 3 on.
std::vector<int> WordLengthPattern(const FactorialDesign& d) {
    std::vector<int> pattern(static_cast<std::size_t>(d.FactorCount()) - 2, 0);
    for (const auto& w : DefiningRelation(d)) ++pattern[static_cast<std::size_t>(w.Length()) - 3];
    while (!pattern.empty() && pattern.back() == 0) pattern.pop_back();
    return pattern;
}

// The least word-length patterns (A3, A4, ...) of every 2^(k-p) design of 8 to
// 128 runs the table holds, from an exhaustive search over all choices of
// generator columns run once for these tests (the designs of Montgomery,
// Design and Analysis of Experiments, 8th ed., Table 8.14, reach them); the
// resolution is the first nonzero place.
const std::map<std::pair<int, int>, std::vector<int>> kMinimumAberration = {
    {{3, 4}, {1}},
    {{4, 8}, {0, 1}},
    {{5, 8}, {2, 1}},
    {{5, 16}, {0, 0, 1}},
    {{6, 8}, {4, 3}},
    {{6, 16}, {0, 3}},
    {{6, 32}, {0, 0, 0, 1}},
    {{7, 8}, {7, 7, 0, 0, 1}},
    {{7, 16}, {0, 7}},
    {{7, 32}, {0, 1, 2}},
    {{7, 64}, {0, 0, 0, 0, 1}},
    {{8, 16}, {0, 14, 0, 0, 0, 1}},
    {{8, 32}, {0, 3, 4}},
    {{8, 64}, {0, 0, 2, 1}},
    {{8, 128}, {0, 0, 0, 0, 0, 1}},
    {{9, 16}, {4, 14, 8, 0, 4, 1}},
    {{9, 32}, {0, 6, 8, 0, 0, 1}},
    {{9, 64}, {0, 1, 4, 2}},
    {{9, 128}, {0, 0, 0, 3}},
    {{10, 16}, {8, 18, 16, 8, 8, 5}},
    {{10, 32}, {0, 10, 16, 0, 0, 5}},
    {{10, 64}, {0, 2, 8, 4, 0, 1}},
    {{10, 128}, {0, 0, 3, 3, 1}},
    {{11, 16}, {12, 26, 28, 24, 20, 13, 4}},
    {{11, 32}, {0, 25, 0, 27, 0, 10, 0, 1}},
    {{11, 64}, {0, 4, 14, 8, 0, 3, 2}},
    {{11, 128}, {0, 0, 6, 6, 2, 1}},
    {{12, 16}, {16, 39, 48, 48, 48, 39, 16, 0, 0, 1}},
    {{12, 32}, {0, 38, 0, 52, 0, 33, 0, 4}},
    {{13, 16}, {22, 55, 72, 96, 116, 87, 40, 16, 6, 1}},
    {{13, 32}, {0, 55, 0, 96, 0, 87, 0, 16, 0, 1}},
    {{14, 16}, {28, 77, 112, 168, 232, 203, 112, 56, 28, 7}},
    {{14, 32}, {0, 77, 0, 168, 0, 203, 0, 56, 0, 7}},
    {{15, 16}, {35, 105, 168, 280, 435, 435, 280, 168, 105, 35, 0, 0, 1}},
    {{15, 32}, {0, 105, 0, 280, 0, 435, 0, 168, 0, 35}},
};

TEST(GeneratorTableTest, EveryFractionIsValidAndOfMinimumAberration) {
    int fractions = 0;
    for (int k = DoeMinFactors; k <= DoeMaxFactors; ++k) {
        const auto runs = StandardRunCounts(k);
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(runs.back(), 1 << k) << "the full factorial comes last";
        for (int n : runs) {
            if (n == (1 << k)) continue;
            const auto d = TableDesign(k, n);
            std::string error;
            EXPECT_TRUE(ParseGenerators(d.generators, k, error).has_value()) << k << " " << n << ": " << error;
            EXPECT_EQ(d.CornerRunsPerReplicate(), n) << k;
            const auto expected = kMinimumAberration.find({k, n});
            ASSERT_NE(expected, kMinimumAberration.end()) << k << " factors in " << n << " runs";
            EXPECT_EQ(WordLengthPattern(d), expected->second) << k << " factors in " << n << " runs";
            ++fractions;
        }
    }
    EXPECT_EQ(fractions, static_cast<int>(kMinimumAberration.size()));
}

TEST(GeneratorTableTest, PublishedResolutionsAndSizesOutsideTheTable) {
    // Montgomery, Table 8.14: resolution by (factors, runs).
    const std::pair<std::pair<int, int>, int> published[] = {
        {{5, 16}, 5}, {{6, 32}, 6}, {{7, 8}, 3}, {{7, 16}, 4}, {{8, 64}, 5}, {{9, 128}, 6}, {{10, 128}, 5},
        {{11, 16}, 3}, {{11, 64}, 4}, {{15, 16}, 3}, {{15, 32}, 4},
    };
    for (const auto& [size, resolution] : published)
        EXPECT_EQ(DesignResolution(TableDesign(size.first, size.second)), resolution) << size.first;
    EXPECT_EQ(StandardRunCounts(2), std::vector<int>{4});
    EXPECT_TRUE(StandardGenerators(4, 16).value().empty());
    EXPECT_FALSE(StandardGenerators(4, 4).has_value());   // would alias main effects
    EXPECT_FALSE(StandardGenerators(12, 64).has_value());  // not in the table
    EXPECT_FALSE(StandardGenerators(16, 32).has_value());
    EXPECT_TRUE(StandardRunCounts(16).empty());
}

}  // namespace
}  // namespace amx
