#pragma once
// Effect words of a two-level design and the algebra on them: a word is a set
// of factor letters with a sign (a product of factor columns), two words
// multiply by the symmetric difference of their letters. A fraction's
// generators ("D = ABC", "E = -ABD") give its defining relation (every
// product of the generator words I = ABCD, I = -ABDE, ...), and that gives the
// aliases of each effect and the design's resolution (Box, Hunter & Hunter,
// Statistics for Experimenters, 2nd ed., ch. 6; Montgomery, Design and
// Analysis of Experiments, ch. 8).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/doe/FactorialDesign.h"

namespace amx {

struct EffectWord {
    std::uint32_t letters = 0;  // bit i: factor i (DoeFactorLetter(i))
    bool negative = false;

    int Length() const;
    EffectWord operator*(const EffectWord& other) const {
        return {letters ^ other.letters, negative != other.negative};
    }
};

// "ABD", "-ABD"; the identity is "I".
std::string EffectWordText(EffectWord word);
// Shorter words first, then in letter order (AB before AC before BC).
bool EffectWordBefore(const EffectWord& a, const EffectWord& b);

// A term such as "AB", "A*B" or "-ABD" of a design of `factorCount` factors;
// nothing when a letter is no factor of it or appears twice.
std::optional<EffectWord> ParseEffectWord(std::string_view text, int factorCount);

// One generator: the added factor and the word of basic factors it equals.
struct DesignGenerator {
    int factor = 0;
    EffectWord word;
};

// Parses and checks the generators of a design of `factorCount` factors:
// "D = ABC", "D=-ABC", "d = abc". Each generates another factor from factors
// that are not themselves generated, and together they may not alias two main
// effects. `error` names what is wrong (and the aliased main effects).
std::optional<std::vector<DesignGenerator>> ParseGenerators(const std::vector<std::string>& generators,
                                                            int factorCount, std::string& error);
// "D = ABC", "E = -ABD": a generator as the design report and record write it.
std::string GeneratorText(const DesignGenerator& generator);
// The design's generators in that form ("d=-abc" becomes "D = -ABC"); none
// when they are invalid.
std::vector<std::string> GeneratorTexts(const FactorialDesign& design);

// Every word of the defining relation (2^p - 1 of them, signed), in
// EffectWordBefore order; none for a full factorial or invalid generators.
std::vector<EffectWord> DefiningRelation(const FactorialDesign& design);
std::vector<std::string> DefiningWords(const FactorialDesign& design);
// The length of the shortest defining word; 0 for a full factorial.
int DesignResolution(const FactorialDesign& design);
// "III", "IV", ... for resolution 3 and more; "Full" for 0.
std::string ResolutionText(int resolution);

// The aliases of `term` (e.g. "AB") among words of at most maxOrder letters,
// each with its sign ("-CD"), the term itself left out, in EffectWordBefore
// order. "I" among them means the term is aliased with the mean. Empty for a
// full factorial or a term that is no effect of the design.
std::vector<EffectWord> AliasWords(const FactorialDesign& design, EffectWord term, int maxOrder);
std::vector<std::string> AliasesOf(const FactorialDesign& design, const std::string& term, int maxOrder);

}  // namespace amx
