#include "design/doe/GeneratorTable.h"

#include "design/doe/FactorialDesign.h"

namespace amx {

namespace {

struct TableFraction {
    int factors;
    int runs;
    std::vector<std::string> generators;
};

// Every entry's word-length pattern was checked against an exhaustive search
// of all choices of generator columns: none has less aberration.
const std::vector<TableFraction>& Table() {
    static const std::vector<TableFraction> table = {
        {3, 4, {"C = AB"}},
        {4, 8, {"D = ABC"}},
        {5, 8, {"D = AB", "E = AC"}},
        {5, 16, {"E = ABCD"}},
        {6, 8, {"D = AB", "E = AC", "F = BC"}},
        {6, 16, {"E = ABC", "F = BCD"}},
        {6, 32, {"F = ABCDE"}},
        {7, 8, {"D = AB", "E = AC", "F = BC", "G = ABC"}},
        {7, 16, {"E = ABC", "F = BCD", "G = ACD"}},
        {7, 32, {"F = ABCD", "G = ABDE"}},
        {7, 64, {"G = ABCDEF"}},
        {8, 16, {"E = BCD", "F = ACD", "G = ABC", "H = ABD"}},
        {8, 32, {"F = ABC", "G = ABD", "H = BCDE"}},
        {8, 64, {"G = ABCD", "H = ABEF"}},
        {8, 128, {"H = ABCDEFG"}},
        {9, 16, {"E = ABC", "F = BCD", "G = ACD", "H = ABD", "J = ABCD"}},
        {9, 32, {"F = BCDE", "G = ACDE", "H = ABDE", "J = ABCE"}},
        {9, 64, {"G = ABCD", "H = ACEF", "J = CDEF"}},
        {9, 128, {"H = ACDFG", "J = BCEFG"}},
        {10, 16, {"E = ABC", "F = BCD", "G = ACD", "H = ABD", "J = ABCD", "K = AB"}},
        {10, 32, {"F = ABCD", "G = ABCE", "H = ABDE", "J = ACDE", "K = BCDE"}},
        {10, 64, {"G = BCDF", "H = ACDF", "J = ABDE", "K = ABCE"}},
        {10, 128, {"H = ABCG", "J = BCDE", "K = ACDF"}},
        {11, 16, {"E = ABC", "F = BCD", "G = ACD", "H = ABD", "J = ABCD", "K = AB", "L = AC"}},
        {11, 32, {"F = ABC", "G = BCD", "H = CDE", "J = ACD", "K = ADE", "L = BDE"}},
        {11, 64, {"G = CDE", "H = ABCD", "J = ABF", "K = BDEF", "L = ADEF"}},
        {11, 128, {"H = ABCG", "J = BCDE", "K = ACDF", "L = ABCDEFG"}},
        {12, 16, {"E = ABC", "F = ABD", "G = ACD", "H = BCD", "J = ABCD", "K = AB", "L = AC", "M = AD"}},
        {12, 32, {"F = ABC", "G = ABD", "H = ACD", "J = BCD", "K = ABE", "L = ACE", "M = ADE"}},
        {13, 16, {"E = ABC", "F = ABD", "G = ACD", "H = BCD", "J = ABCD", "K = AB", "L = AC", "M = AD", "N = BC"}},
        {13, 32, {"F = ABC", "G = ABD", "H = ACD", "J = BCD", "K = ABE", "L = ACE", "M = BCE", "N = ADE"}},
        {14, 16, {"E = ABC", "F = ABD", "G = ACD", "H = BCD", "J = ABCD", "K = AB", "L = AC", "M = AD", "N = BC",
                  "O = BD"}},
        {14, 32, {"F = ABC", "G = ABD", "H = ACD", "J = BCD", "K = ABE", "L = ACE", "M = BCE", "N = ADE",
                  "O = BDE"}},
        {15, 16, {"E = ABC", "F = ABD", "G = ACD", "H = BCD", "J = ABCD", "K = AB", "L = AC", "M = AD", "N = BC",
                  "O = BD", "P = CD"}},
        {15, 32, {"F = ABC", "G = ABD", "H = ACD", "J = BCD", "K = ABE", "L = ACE", "M = BCE", "N = ADE",
                  "O = BDE", "P = CDE"}},
    };
    return table;
}

bool FactorsInRange(int factors) { return factors >= DoeMinFactors && factors <= DoeMaxFactors; }

}  // namespace

std::vector<int> StandardRunCounts(int factors) {
    std::vector<int> runs;
    if (!FactorsInRange(factors)) return runs;
    for (const auto& f : Table())
        if (f.factors == factors) runs.push_back(f.runs);
    runs.push_back(1 << factors);
    return runs;
}

std::optional<std::vector<std::string>> StandardGenerators(int factors, int runs) {
    if (!FactorsInRange(factors)) return std::nullopt;
    if (runs == (1 << factors)) return std::vector<std::string>{};
    for (const auto& f : Table())
        if (f.factors == factors && f.runs == runs) return f.generators;
    return std::nullopt;
}

}  // namespace amx
