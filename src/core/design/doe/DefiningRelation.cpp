#include "design/doe/DefiningRelation.h"

#include <algorithm>
#include <bit>
#include <cctype>

namespace amx {

namespace {

// The factor a letter names (I is skipped), or -1.
int FactorOfLetter(char letter, int factorCount) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (c < 'A' || c > 'Z' || c == 'I') return -1;
    const int index = c < 'I' ? c - 'A' : c - 'A' - 1;
    return index < factorCount ? index : -1;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Letter(int factor) { return std::string(1, DoeFactorLetter(factor)); }

std::string LetterRange(int factorCount) {
    return "A to " + Letter(factorCount - 1);
}

// The letters of a word after its optional sign: "ABC", "A*B*C"; the error
// names the first letter that is no factor or comes twice.
std::optional<std::uint32_t> ParseLetters(std::string_view text, int factorCount, std::string& error) {
    std::uint32_t letters = 0;
    for (char c : text) {
        if (c == '*' || c == ' ') continue;
        const int factor = FactorOfLetter(c, factorCount);
        if (factor < 0) {
            error = std::string(1, c);
            error += " is not a factor of this design (" + LetterRange(factorCount) + ")";
            return std::nullopt;
        }
        if (letters & (1u << factor)) {
            error = "the letter " + Letter(factor) + " appears twice";
            return std::nullopt;
        }
        letters |= 1u << factor;
    }
    return letters;
}

std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) out.push_back(c);
    return out;
}

std::optional<DesignGenerator> ParseOneGenerator(const std::string& typed, int factorCount, std::string& error) {
    const std::string text = WithoutBlanks(typed);
    const std::size_t eq = text.find('=');
    std::string rhs = eq == std::string::npos ? std::string() : text.substr(eq + 1);
    bool negative = false;
    if (!rhs.empty() && (rhs.front() == '-' || rhs.front() == '+')) {
        negative = rhs.front() == '-';
        rhs.erase(0, 1);
    }
    if (eq != 1 || rhs.empty()) {
        error = "Generator " + Quoted(typed) + " is not of the form D = ABC.";
        return std::nullopt;
    }
    DesignGenerator g;
    g.factor = FactorOfLetter(text[0], factorCount);
    if (g.factor < 0) {
        error = "Generator " + Quoted(typed) + ": " + text.substr(0, 1) + " is not a factor of this design (" +
                LetterRange(factorCount) + ").";
        return std::nullopt;
    }
    std::string why;
    auto letters = ParseLetters(rhs, factorCount, why);
    if (!letters) {
        error = "Generator " + Quoted(typed) + ": " + why + ".";
        return std::nullopt;
    }
    g.word = {*letters, negative};
    return g;
}

// Each generated factor once, and made of factors that are not generated.
bool CheckGeneratedFactors(const std::vector<DesignGenerator>& gens, const std::vector<std::string>& typed,
                           std::string& error) {
    std::uint32_t generated = 0;
    for (const auto& g : gens) {
        if (generated & (1u << g.factor)) {
            error = "Factor " + Letter(g.factor) + " has more than one generator.";
            return false;
        }
        generated |= 1u << g.factor;
    }
    for (std::size_t i = 0; i < gens.size(); ++i) {
        const std::uint32_t used = gens[i].word.letters & generated;
        if (used) {
            error = "Generator " + Quoted(typed[i]) + ": " + Letter(std::countr_zero(used)) +
                    " is itself generated; write each generator in the factors that are not.";
            return false;
        }
    }
    return true;
}

// The defining words of parsed generators: each generator D = ABC gives the
// word I = ABCD (with its sign), and every product of those words is one too.
std::vector<EffectWord> WordsOf(const std::vector<DesignGenerator>& gens) {
    std::vector<EffectWord> basis;
    for (const auto& g : gens) basis.push_back({g.word.letters | (1u << g.factor), g.word.negative});
    std::vector<EffectWord> words;
    const std::size_t subsets = std::size_t{1} << basis.size();
    words.reserve(subsets - 1);
    for (std::size_t s = 1; s < subsets; ++s) {
        EffectWord w;
        for (std::size_t i = 0; i < basis.size(); ++i)
            if (s >> i & 1) w = w * basis[i];
        words.push_back(w);
    }
    std::sort(words.begin(), words.end(), EffectWordBefore);
    return words;
}

// A defining word of one or two letters aliases main effects with each
// other (or with the mean).
bool CheckMainEffectsClear(const std::vector<EffectWord>& words, std::string& error) {
    for (const auto& w : words) {
        if (w.Length() > 2) break;  // sorted: the shortest come first
        std::string letters = EffectWordText({w.letters, false});
        error = w.Length() == 1 ? "The generators alias main effect " + letters + " with the mean (I = " +
                                      EffectWordText(w) + ")."
                                : "The generators alias main effects " + letters.substr(0, 1) + " and " +
                                      letters.substr(1, 1) + " (I = " + EffectWordText(w) + ").";
        return false;
    }
    return true;
}

}  // namespace

int EffectWord::Length() const { return std::popcount(letters); }

std::string EffectWordText(EffectWord word) {
    if (word.letters == 0) return word.negative ? "-I" : "I";
    std::string text = word.negative ? "-" : "";
    for (int i = 0; i < 32; ++i)
        if (word.letters >> i & 1) text.push_back(DoeFactorLetter(i));
    return text;
}

bool EffectWordBefore(const EffectWord& a, const EffectWord& b) {
    if (a.Length() != b.Length()) return a.Length() < b.Length();
    if (a.letters == b.letters) return !a.negative && b.negative;
    // Letter order: the word whose lowest differing letter is its own comes first.
    const std::uint32_t differ = a.letters ^ b.letters;
    return (a.letters & differ & (~differ + 1)) != 0;
}

std::optional<EffectWord> ParseEffectWord(std::string_view text, int factorCount) {
    const std::string t = WithoutBlanks(text);
    std::string_view rest = t;
    bool negative = false;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty()) return std::nullopt;
    std::string error;
    auto letters = ParseLetters(rest, factorCount, error);
    if (!letters) return std::nullopt;
    return EffectWord{*letters, negative};
}

std::optional<std::vector<DesignGenerator>> ParseGenerators(const std::vector<std::string>& generators,
                                                            int factorCount, std::string& error) {
    error.clear();
    std::vector<DesignGenerator> gens;
    for (const auto& typed : generators) {
        auto g = ParseOneGenerator(typed, factorCount, error);
        if (!g) return std::nullopt;
        gens.push_back(*g);
    }
    if (!CheckGeneratedFactors(gens, generators, error)) return std::nullopt;
    if (!CheckMainEffectsClear(WordsOf(gens), error)) return std::nullopt;
    return gens;
}

std::string GeneratorText(const DesignGenerator& g) {
    return std::string(1, DoeFactorLetter(g.factor)) + " = " + EffectWordText(g.word);
}

std::vector<std::string> GeneratorTexts(const FactorialDesign& design) {
    std::string error;
    std::vector<std::string> texts;
    if (auto gens = ParseGenerators(design.generators, design.FactorCount(), error))
        for (const auto& g : *gens) texts.push_back(GeneratorText(g));
    return texts;
}

std::vector<EffectWord> DefiningRelation(const FactorialDesign& design) {
    std::string error;
    auto gens = ParseGenerators(design.generators, design.FactorCount(), error);
    return gens ? WordsOf(*gens) : std::vector<EffectWord>{};
}

std::vector<std::string> DefiningWords(const FactorialDesign& design) {
    std::vector<std::string> out;
    for (const auto& w : DefiningRelation(design)) out.push_back(EffectWordText(w));
    return out;
}

int DesignResolution(const FactorialDesign& design) {
    const auto words = DefiningRelation(design);
    return words.empty() ? 0 : words.front().Length();
}

std::string ResolutionText(int resolution) {
    static const char* const roman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII",
                                        "IX", "X", "XI", "XII", "XIII", "XIV", "XV", "XVI"};
    if (resolution <= 0) return "Full";
    return resolution <= 16 ? roman[resolution - 1] : std::to_string(resolution);
}

std::vector<EffectWord> AliasWords(const FactorialDesign& design, EffectWord term, int maxOrder) {
    std::vector<EffectWord> aliases;
    if (term.letters == 0 || term.letters >> design.FactorCount() != 0) return aliases;
    for (const auto& w : DefiningRelation(design)) {
        const EffectWord alias = term * w;
        if (alias.Length() <= maxOrder) aliases.push_back(alias);
    }
    std::sort(aliases.begin(), aliases.end(), EffectWordBefore);
    return aliases;
}

std::vector<std::string> AliasesOf(const FactorialDesign& design, const std::string& term, int maxOrder) {
    std::vector<std::string> out;
    auto word = ParseEffectWord(term, design.FactorCount());
    if (!word) return out;
    for (const auto& a : AliasWords(design, *word, maxOrder)) out.push_back(EffectWordText(a));
    return out;
}

}  // namespace amx
