#pragma once
// The runs of a two-level factorial design: the corner runs of the full
// factorial in the basic factors (Yates's standard order, A changing fastest)
// with the generated factors set by their generators, replicated, split into
// blocks by confounding high-order interactions, with center points in every
// block, and put in run order (randomized within blocks with a seed, or not).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "design/doe/DefiningRelation.h"
#include "design/doe/FactorialDesign.h"

namespace amx {

inline constexpr int DoeMaxReplicates = 10;
inline constexpr int DoeMaxCenterPoints = 20;

struct DesignRun {
    int stdOrder = 0;           // 1-based
    int block = 1;              // 1..blocks
    bool centerPoint = false;
    std::uint32_t high = 0;     // corner runs: bit i set when factor i is at its high level
};

struct DesignLayout {
    // The effects confounded with blocks: the block generators first, then
    // every product of them (2^b - 1 in all for 2^b blocks), each as the
    // shortest word of its alias chain.
    std::vector<EffectWord> blockGenerators;
    std::vector<EffectWord> blockConfounded;
    std::vector<DesignRun> runs;  // in run order
};

// What is wrong with the design as set up, or "" when it can be laid out:
// the factor count, names and levels, replicates, center points, blocks and
// generators.
std::string DesignProblem(const FactorialDesign& design);

// The runs; nothing, with `error` set, when DesignProblem finds a fault or
// the blocks cannot be had without confounding a main effect.
std::optional<DesignLayout> LayOutDesign(const FactorialDesign& design, std::string& error);

// The coded level (-1 or +1) of factor i in a corner run.
inline int CodedLevel(const DesignRun& run, int factor) { return (run.high >> factor & 1) ? 1 : -1; }

}  // namespace amx
