#include "design/doe/DesignLayout.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "common/TextUtils.h"
#include "design/RandomSequences.h"
#include "design/doe/DesignWorksheet.h"
#include "engine/distributions/RandomGenerator.h"

namespace amx {

namespace {

// A worksheet cell or name holds no tab or line break (a text file could not
// keep it), so the design could not find it again.
bool HasLineBreakOrTab(const std::string& text) { return text.find_first_of("\t\r\n") != std::string::npos; }

std::string FactorLevelsProblem(const DoeFactor& f) {
    if (f.numeric) {
        if (!std::isfinite(f.low) || !std::isfinite(f.high) || !std::isfinite(f.center))
            return "Factor " + f.name + ": the levels must be numbers.";
        if (f.low == f.high) return "Factor " + f.name + ": the low and high levels are the same.";
        if (f.center <= std::min(f.low, f.high) || f.center >= std::max(f.low, f.high))
            return "Factor " + f.name + ": the center value must lie between the low and high levels.";
        return "";
    }
    if (f.lowText.empty() || f.highText.empty()) return "Factor " + f.name + ": both levels need a text.";
    if (f.lowText == f.highText) return "Factor " + f.name + ": the low and high levels are the same.";
    if (HasLineBreakOrTab(f.lowText) || HasLineBreakOrTab(f.highText))
        return "Factor " + f.name + ": a level cannot hold a tab or a line break.";
    return "";
}

// Every column the design writes needs its own name.
std::string ColumnNamesProblem(const FactorialDesign& d) {
    std::vector<std::string> names = {d.stdOrderColumn, d.runOrderColumn, d.centerPtColumn, d.blocksColumn};
    for (const auto& f : d.factors) names.push_back(f.name);
    for (const auto& r : ResponseColumnsOf(d)) names.push_back(r);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) return i >= 4 && i < 4 + d.factors.size()
                                         ? "Factor " + std::string(1, DoeFactorLetter(static_cast<int>(i - 4))) +
                                               " has no name."
                                         : "Every column of the design needs a name.";
        if (HasLineBreakOrTab(names[i])) return "The column name " + names[i] + " cannot hold a tab or a line break.";
        for (std::size_t j = 0; j < i; ++j)
            if (EqualIgnoringCase(names[i], names[j])) return "Two columns of the design are named " + names[i] + ".";
    }
    return "";
}

std::string CountsProblem(const FactorialDesign& d) {
    if (d.replicates < 1 || d.replicates > DoeMaxReplicates) return "Replicates must be 1 to 10.";
    if (d.centerPoints < 0 || d.centerPoints > DoeMaxCenterPoints) return "Center points must be 0 to 20.";
    if (d.blocks != 1 && d.blocks != 2 && d.blocks != 4 && d.blocks != 8) return "Blocks must be 1, 2, 4 or 8.";
    const std::size_t blockWords = static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(d.blocks)));
    if (!d.blockGenerators.empty() && d.blockGenerators.size() != blockWords)
        return blockWords == 0 ? std::string("One block needs no block generators.")
                               : std::to_string(d.blocks) + " blocks need " + std::to_string(blockWords) +
                                     " block generators.";
    if (d.centerPoints > 0)
        for (const auto& f : d.factors)
            if (!f.numeric) return "Center points need numeric factors: " + f.name + " has text levels.";
    return "";
}

// The design's generators parsed, and its basic factors (those not generated).
struct BasicFactors {
    std::vector<DesignGenerator> generators;
    std::vector<int> basic;
};

BasicFactors SplitFactors(const FactorialDesign& d) {
    BasicFactors b;
    std::string error;
    b.generators = ParseGenerators(d.generators, d.FactorCount(), error).value_or(std::vector<DesignGenerator>{});
    std::uint32_t generated = 0;
    for (const auto& g : b.generators) generated |= 1u << g.factor;
    for (int i = 0; i < d.FactorCount(); ++i)
        if (!(generated >> i & 1)) b.basic.push_back(i);
    return b;
}

// The factors at their high level in the corner run whose basic factors are
// set by the bits of `basicRun` (bit j: basic factor j high).
std::uint32_t CornerRun(const BasicFactors& b, std::uint32_t basicRun) {
    std::uint32_t high = 0;
    for (std::size_t j = 0; j < b.basic.size(); ++j)
        if (basicRun >> j & 1) high |= 1u << b.basic[j];
    for (const auto& g : b.generators) {
        // The product of the word's columns is -1 for each of its factors at the low level.
        const bool product = (std::popcount(g.word.letters & ~high) & 1) == 0;
        if (product != g.word.negative) high |= 1u << g.factor;
    }
    return high;
}

// An effect as a column of the base design: the basic factors whose product
// it equals once every generated factor is replaced by its word.
std::uint32_t BaseColumn(const BasicFactors& b, std::uint32_t letters) {
    std::uint32_t column = letters;
    for (const auto& g : b.generators)
        if (letters >> g.factor & 1) column ^= (1u << g.factor) ^ g.word.letters;
    return column;
}

// The shortest word confounded with each base column (the column's alias
// chain, signs aside), indexed by the column in basic-factor bits.
std::vector<EffectWord> ShortestWordOfColumns(const FactorialDesign& d, const BasicFactors& b) {
    const std::size_t columns = std::size_t{1} << b.basic.size();
    std::vector<EffectWord> shortest(columns);
    std::vector<bool> seen(columns, false);
    const std::uint32_t all = (std::uint32_t{1} << d.FactorCount()) - 1;
    // Every effect of the k factors maps to one column; walking them from the
    // shortest keeps the first (shortest, then in letter order) of each.
    std::vector<EffectWord> effects;
    effects.reserve(all);
    for (std::uint32_t w = 1; w <= all; ++w) effects.push_back({w, false});
    std::sort(effects.begin(), effects.end(), EffectWordBefore);
    for (const auto& e : effects) {
        std::uint32_t col = 0;
        const std::uint32_t base = BaseColumn(b, e.letters);
        for (std::size_t j = 0; j < b.basic.size(); ++j)
            if (base >> b.basic[j] & 1) col |= 1u << j;
        if (!seen[col]) {
            seen[col] = true;
            shortest[col] = e;
        }
    }
    return shortest;
}

// The block columns: b base columns whose span (every nonempty product,
// 2^b - 1 columns) holds no main effect, choosing the span whose shortest
// confounded words are as long as can be (compared shortest first), so the
// highest-order interactions go to the blocks (Montgomery, Design and
// Analysis of Experiments, ch. 7). Candidates are the columns of longest
// shortest word, at most 128 of them, which keeps the search small for
// 2^15 runs.
struct BlockChoice {
    std::vector<std::uint32_t> generators;  // base columns
    std::vector<int> score;                 // shortest-word lengths of the span, ascending
};

std::vector<std::uint32_t> Span(const std::vector<std::uint32_t>& gens) {
    std::vector<std::uint32_t> span;
    for (std::size_t s = 1; s < (std::size_t{1} << gens.size()); ++s) {
        std::uint32_t c = 0;
        for (std::size_t i = 0; i < gens.size(); ++i)
            if (s >> i & 1) c ^= gens[i];
        span.push_back(c);
    }
    return span;
}

std::optional<std::vector<int>> SpanScore(const std::vector<std::uint32_t>& gens,
                                          const std::vector<EffectWord>& shortest) {
    std::vector<int> score;
    for (std::uint32_t c : Span(gens)) {
        if (c == 0 || shortest[c].Length() < 2) return std::nullopt;
        score.push_back(shortest[c].Length());
    }
    std::sort(score.begin(), score.end());
    return score;
}

void SearchBlockGenerators(const std::vector<std::uint32_t>& candidates, const std::vector<EffectWord>& shortest,
                           std::size_t from, std::vector<std::uint32_t>& chosen, std::size_t wanted,
                           std::optional<BlockChoice>& best) {
    if (chosen.size() == wanted) {
        auto score = SpanScore(chosen, shortest);
        if (score && (!best || *score > best->score)) best = BlockChoice{chosen, *score};
        return;
    }
    for (std::size_t i = from; i < candidates.size(); ++i) {
        chosen.push_back(candidates[i]);
        SearchBlockGenerators(candidates, shortest, i + 1, chosen, wanted, best);
        chosen.pop_back();
    }
}

std::optional<BlockChoice> ChooseBlockColumns(int blocks, const std::vector<EffectWord>& shortest) {
    const std::size_t wanted = static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(blocks)));
    std::vector<std::uint32_t> candidates;
    for (std::uint32_t c = 1; c < shortest.size(); ++c)
        if (shortest[c].Length() >= 2) candidates.push_back(c);
    std::stable_sort(candidates.begin(), candidates.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (shortest[a].Length() != shortest[b].Length()) return shortest[a].Length() > shortest[b].Length();
        return EffectWordBefore(shortest[a], shortest[b]);
    });
    if (candidates.size() > 128) candidates.resize(128);
    std::optional<BlockChoice> best;
    std::vector<std::uint32_t> chosen;
    if (wanted == 0) return BlockChoice{};
    SearchBlockGenerators(candidates, shortest, 0, chosen, wanted, best);
    return best;
}

// The block of a base run: block 1 holds the run with every basic factor low,
// and bit j of (block - 1) is the parity of the run's high factors in block
// column j.
int BlockOfRun(const std::vector<std::uint32_t>& blockColumns, std::uint32_t basicRun) {
    int block = 0;
    for (std::size_t j = 0; j < blockColumns.size(); ++j)
        if (std::popcount(blockColumns[j] & basicRun) & 1) block |= 1 << j;
    return block + 1;
}

// Standard order: block by block; in each, the corner runs of every
// replicate in Yates order, then the block's center points.
std::vector<DesignRun> StandardOrderRuns(const FactorialDesign& d, const BasicFactors& b,
                                         const std::vector<std::uint32_t>& blockColumns) {
    const std::uint32_t baseRuns = std::uint32_t{1} << b.basic.size();
    std::vector<DesignRun> runs;
    runs.reserve(static_cast<std::size_t>(baseRuns) * d.replicates + d.blocks * d.centerPoints);
    for (int block = 1; block <= d.blocks; ++block) {
        for (int rep = 0; rep < d.replicates; ++rep)
            for (std::uint32_t r = 0; r < baseRuns; ++r)
                if (BlockOfRun(blockColumns, r) == block) runs.push_back({0, block, false, CornerRun(b, r)});
        for (int c = 0; c < d.centerPoints; ++c) runs.push_back({0, block, true, 0});
    }
    for (std::size_t i = 0; i < runs.size(); ++i) runs[i].stdOrder = static_cast<int>(i) + 1;
    return runs;
}

// Run order: each block's runs shuffled among themselves (Fisher-Yates with
// the design's seed), the blocks kept in order.
void RandomizeWithinBlocks(const FactorialDesign& d, std::vector<DesignRun>& runs) {
    RandomState random;
    RandomSeed(random, d.seed);
    std::size_t start = 0;
    while (start < runs.size()) {
        std::size_t end = start;
        while (end < runs.size() && runs[end].block == runs[start].block) ++end;
        std::vector<int> order(end - start);
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(start + i);
        ShuffleSequence(order, random);
        std::vector<DesignRun> block;
        block.reserve(order.size());
        for (int i : order) block.push_back(runs[static_cast<std::size_t>(i)]);
        std::copy(block.begin(), block.end(), runs.begin() + static_cast<std::ptrdiff_t>(start));
        start = end;
    }
}

// The typed block generators as base columns; nothing, with `error` set,
// when their number does not fit the blocks, one is no effect, or their
// products confound a main effect (or the mean) with blocks.
std::optional<std::vector<std::uint32_t>> TypedBlockColumns(const FactorialDesign& d, const BasicFactors& b,
                                                            const std::vector<EffectWord>& shortest,
                                                            std::string& error) {
    std::vector<std::uint32_t> columns;
    for (const auto& typed : d.blockGenerators) {
        const auto word = ParseEffectWord(typed, d.FactorCount());
        if (!word) {
            error = "Block generator \"" + typed + "\" is not an effect of this design.";
            return std::nullopt;
        }
        std::uint32_t col = 0;
        const std::uint32_t base = BaseColumn(b, word->letters);
        for (std::size_t j = 0; j < b.basic.size(); ++j)
            if (base >> b.basic[j] & 1) col |= 1u << j;
        columns.push_back(col);
    }
    for (std::uint32_t c : Span(columns)) {
        if (c == 0) {
            error = "The block generators confound blocks with the mean; choose independent block generators.";
            return std::nullopt;
        }
        if (shortest[c].Length() < 2) {
            error = "The block generators confound the main effect " + EffectWordText(shortest[c]) +
                    " with blocks.";
            return std::nullopt;
        }
    }
    return columns;
}

std::vector<EffectWord> WordsOfColumns(const std::vector<std::uint32_t>& columns,
                                       const std::vector<EffectWord>& shortest) {
    std::vector<EffectWord> words;
    for (std::uint32_t c : columns) words.push_back(shortest[c]);
    return words;
}

}  // namespace

std::string DesignProblem(const FactorialDesign& d) {
    const int k = d.FactorCount();
    if (k < DoeMinFactors || k > DoeMaxFactors)
        return "A factorial design has 2 to 15 factors; " + std::to_string(k) + " were given.";
    if (auto p = ColumnNamesProblem(d); !p.empty()) return p;
    for (const auto& f : d.factors)
        if (auto p = FactorLevelsProblem(f); !p.empty()) return p;
    if (auto p = CountsProblem(d); !p.empty()) return p;
    std::string error;
    if (!ParseGenerators(d.generators, k, error)) return error;
    return "";
}

std::optional<DesignLayout> LayOutDesign(const FactorialDesign& d, std::string& error) {
    error = DesignProblem(d);
    if (!error.empty()) return std::nullopt;
    const BasicFactors b = SplitFactors(d);
    DesignLayout layout;
    std::vector<std::uint32_t> blockColumns;
    if (d.blocks > 1) {
        const auto shortest = ShortestWordOfColumns(d, b);
        if (!d.blockGenerators.empty()) {
            auto typed = TypedBlockColumns(d, b, shortest, error);
            if (!typed) return std::nullopt;
            blockColumns = *typed;
        } else if (const auto choice = ChooseBlockColumns(d.blocks, shortest)) {
            blockColumns = choice->generators;
        } else {
            error = std::to_string(d.blocks) + " blocks of " + std::to_string(d.CornerRunsPerReplicate()) +
                    " runs would confound a main effect with blocks; choose fewer blocks or more runs.";
            return std::nullopt;
        }
        layout.blockGenerators = WordsOfColumns(blockColumns, shortest);
        layout.blockConfounded = WordsOfColumns(Span(blockColumns), shortest);
    }
    layout.runs = StandardOrderRuns(d, b, blockColumns);
    if (d.randomized) RandomizeWithinBlocks(d, layout.runs);
    return layout;
}

}  // namespace amx
