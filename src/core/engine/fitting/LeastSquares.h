#pragma once
// Linear least squares on several predictor columns: y ≈ X·b with X given
// column by column (the caller puts the intercept column in when it wants one).
//
// Solved by modified Gram-Schmidt on the columns in extended precision (Björck,
// "Solving linear least squares problems by Gram-Schmidt orthogonalization",
// BIT 7, 1967), the same orthogonal projection as the curve fit's polynomials,
// never the normal equations. The columns are taken in the order given, so the
// squared projections of y are the sequential (type I) sums of squares, and a
// column that is numerically a combination of the earlier ones is marked
// dependent and left out of the fit (its coefficient 0), as with terms aliased
// in a fraction or lost with missing runs.
#include <span>
#include <vector>

namespace amx {

struct LeastSquaresFit {
    int rank = 0;
    std::vector<bool> dependent;              // per column
    std::vector<long double> coefficients;    // per column; 0 where dependent
    std::vector<long double> sequentialSS;    // per column: the sum of squares it adds after the earlier ones
    std::vector<long double> inverseDiagonal; // per column: [(X'X)^-1]_jj over the independent columns
    std::vector<long double> fitted;          // per row
    std::vector<long double> leverage;        // per row: the diagonal of the hat matrix
    long double residualSS = 0;
};

// `columns` all have y.size() rows. A column whose part orthogonal to the
// earlier ones is below 1e-9 of its own norm counts as dependent.
LeastSquaresFit FitLeastSquares(const std::vector<std::vector<double>>& columns, std::span<const double> y);

}  // namespace amx
