#pragma once
// The terms of a two-level factorial model: a main effect or an interaction is
// the set of factors it multiplies, kept as a bit mask (bit i for factor i,
// lettered by DoeFactorLetter), so that the product of two terms is their
// exclusive or.
#include <string>
#include <vector>

namespace amx {

using DoeTermMask = unsigned;

int TermOrder(DoeTermMask term);
// "A", "AB", "BCE" (the letters in factor order).
std::string TermName(DoeTermMask term);

// Every term of `factors` factors up to `order` (0 or more than factors: all),
// main effects first, then the two-factor interactions, ..., each order in
// lexical order of its letters.
std::vector<DoeTermMask> TermsUpToOrder(int factors, int order);

// Terms typed as letters separated by blanks or commas ("A B C AB AC"; "A*B"
// as "AB" too). False with `error` on a letter that is no factor of the
// design, a letter twice in a term, or a term twice.
bool ParseTerms(const std::string& text, int factors, std::vector<DoeTermMask>& terms, std::string& error);

// The terms with every lower-order term they contain added (a hierarchical
// model), sorted as TermsUpToOrder sorts. `added` receives the terms that
// were not in the list.
std::vector<DoeTermMask> HierarchicalClosure(const std::vector<DoeTermMask>& terms,
                                             std::vector<DoeTermMask>* added = nullptr);

// The model without `removed` and without every term that contains it, so it
// stays hierarchical.
std::vector<DoeTermMask> RemoveTermHierarchically(const std::vector<DoeTermMask>& terms, DoeTermMask removed);

// Sorts terms by order, then lexically by their letters.
void SortTerms(std::vector<DoeTermMask>& terms);

}  // namespace amx
