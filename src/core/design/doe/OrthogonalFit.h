#pragma once
// The least-squares fit of a two-level factorial model whose term columns are
// mutually orthogonal and orthogonal to the mean (complete fractions and full
// factorials, replicated alike, with center points): each coefficient is the
// contrast X_T'y / n over the n corner runs (Yates), and the whole fit costs
// two fast Walsh-Hadamard transforms over the 2^k cells instead of a QR
// factorisation of an n x p matrix (a full 2^10 model in 4096 runs: 1024
// columns). The result has the regression engine's form, so the analysis
// reads it as any other fit; the engine's solver gives the same numbers.
#include <optional>
#include <vector>

#include "design/doe/DoeTerms.h"
#include "design/doe/FactorialRuns.h"
#include "engine/fitting/LeastSquares.h"

namespace amx {

// The fit of the columns [constant, terms..., center-point indicator when
// `curvature`], or nothing when a run is neither a corner (every factor at
// -1 or +1) nor a center point, or two columns are not orthogonal.
std::optional<LeastSquaresFit> OrthogonalFactorialFit(const FactorialRuns& runs, const std::vector<DoeTermMask>& terms,
                                                      bool curvature);

}  // namespace amx
