#include "design/doe/DoeTerms.h"

#include <algorithm>
#include <bit>
#include <set>

#include "design/doe/FactorialDesign.h"

namespace amx {

int TermOrder(DoeTermMask term) { return std::popcount(term); }

std::string TermName(DoeTermMask term) {
    std::string name;
    for (int f = 0; term >> f; ++f)
        if (term >> f & 1u) name += DoeFactorLetter(f);
    return name;
}

void SortTerms(std::vector<DoeTermMask>& terms) {
    std::sort(terms.begin(), terms.end(), [](DoeTermMask a, DoeTermMask b) {
        if (TermOrder(a) != TermOrder(b)) return TermOrder(a) < TermOrder(b);
        // Lexical order of the letters: the term holding the lowest letter
        // the two do not share comes first.
        const DoeTermMask differ = a ^ b;
        return (a & differ & (~differ + 1)) != 0;
    });
}

std::vector<DoeTermMask> TermsUpToOrder(int factors, int order) {
    if (order <= 0 || order > factors) order = factors;
    std::vector<DoeTermMask> terms;
    for (DoeTermMask t = 1; t < (1u << factors); ++t)
        if (TermOrder(t) <= order) terms.push_back(t);
    SortTerms(terms);
    return terms;
}

namespace {

// The factor index of a letter (A..H, J..), -1 when none.
int FactorOfLetter(char c, int factors) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (int f = 0; f < factors; ++f)
        if (DoeFactorLetter(f) == c) return f;
    return -1;
}

}  // namespace

bool ParseTerms(const std::string& text, int factors, std::vector<DoeTermMask>& terms, std::string& error) {
    terms.clear();
    std::set<DoeTermMask> seen;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
        if (i >= text.size()) break;
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != ',' && text[end] != '\t') ++end;
        const std::string word = text.substr(i, end - i);
        i = end;
        DoeTermMask mask = 0;
        for (char c : word) {
            if (c == '*') continue;
            const int f = FactorOfLetter(c, factors);
            if (f < 0) {
                error = "Term " + word + ": " + std::string(1, c) + " is not a factor of the design.";
                return false;
            }
            if (mask >> f & 1u) {
                error = "Term " + word + " names factor " + std::string(1, DoeFactorLetter(f)) + " twice.";
                return false;
            }
            mask |= 1u << f;
        }
        if (mask == 0) continue;
        if (!seen.insert(mask).second) {
            error = "Term " + TermName(mask) + " is listed twice.";
            return false;
        }
        terms.push_back(mask);
    }
    if (terms.empty()) {
        error = "No terms given.";
        return false;
    }
    return true;
}

std::vector<DoeTermMask> HierarchicalClosure(const std::vector<DoeTermMask>& terms, std::vector<DoeTermMask>* added) {
    std::set<DoeTermMask> given(terms.begin(), terms.end()), all;
    for (DoeTermMask t : terms)
        for (DoeTermMask sub = t; sub; sub = (sub - 1) & t) all.insert(sub);
    std::vector<DoeTermMask> out(all.begin(), all.end());
    SortTerms(out);
    if (added) {
        added->clear();
        for (DoeTermMask t : out)
            if (!given.count(t)) added->push_back(t);
    }
    return out;
}

std::vector<DoeTermMask> RemoveTermHierarchically(const std::vector<DoeTermMask>& terms, DoeTermMask removed) {
    std::vector<DoeTermMask> out;
    for (DoeTermMask t : terms)
        if ((t & removed) != removed) out.push_back(t);
    return out;
}

}  // namespace amx
