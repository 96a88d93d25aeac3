#pragma once
// A two-level factorial design as the worksheet remembers it: the factors with
// their levels, how the runs were laid out (fraction, replicates, center points,
// blocks, randomization) and the worksheet columns that hold it. The design
// window writes it with the run columns; the analysis reads it back, after the
// responses are typed, saved and loaded, to code the factor columns to -1/+1.
#include <optional>
#include <string>
#include <vector>

namespace amx {

inline constexpr int DoeMinFactors = 2;
inline constexpr int DoeMaxFactors = 15;

struct DoeFactor {
    std::string name;           // the worksheet column holding it, in actual units
    bool numeric = true;        // numeric levels, or text levels ("Low", "Supplier A")
    double low = -1, high = 1;  // numeric factors: the levels coded -1 and +1
    double center = 0;          // numeric factors: the level coded 0 (center points)
    std::string lowText, highText;  // text factors: the levels coded -1 and +1
};

struct FactorialDesign {
    std::vector<DoeFactor> factors;  // factor i has the letter 'A' + i (I skipped: A..H, J..Q)
    // Generators of the fraction, one per added factor, as typed or as in the
    // standard table: "D = ABC", "E = -ABD". Empty for a full factorial.
    std::vector<std::string> generators;
    int replicates = 1;    // 1..10
    int centerPoints = 0;  // per block, 0..20
    int blocks = 1;        // 1, 2, 4, 8
    bool randomized = true;
    unsigned long long seed = 0;
    // The worksheet columns the design wrote (names as created; the analysis
    // finds them again by name).
    std::string stdOrderColumn = "StdOrder", runOrderColumn = "RunOrder",
                centerPtColumn = "CenterPt", blocksColumn = "Blocks";
    std::vector<std::string> responseColumns;  // the empty response column(s) created

    // Block generators as typed ("ABC", "CDE"), log2(blocks) of them; empty:
    // the design chooses them, confounding the highest-order interactions.
    std::vector<std::string> blockGenerators;

    int FactorCount() const { return static_cast<int>(factors.size()); }
    int FractionExponent() const { return static_cast<int>(generators.size()); }  // p of 2^(k-p)
    int CornerRunsPerReplicate() const { return 1 << (FactorCount() - FractionExponent()); }
};

// The letter of factor i (0-based) in effect names: A, B, ..., H, J, ... (I is
// left out, as it stands for the identity in defining relations).
char DoeFactorLetter(int factorIndex);

}  // namespace amx
