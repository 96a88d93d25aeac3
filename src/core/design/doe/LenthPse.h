#pragma once
// Lenth's pseudo standard error of the effects of an unreplicated two-level
// design (R. V. Lenth, "Quick and easy analysis of unreplicated factorials",
// Technometrics 31, 1989):
//   s0  = 1.5 · median |c_j|
//   PSE = 1.5 · median { |c_j| : |c_j| < 2.5 · s0 }
//   ME  = t(0.975; m/3) · PSE          (margin of error)
//   SME = t(γ; m/3) · PSE, γ = (1 + 0.95^(1/m)) / 2   (simultaneous margin)
// over the m effects c_j.
#include <span>

namespace amx {

struct CommonState;

struct LenthEstimate {
    bool ok = false;  // at least three effects and a positive PSE
    int effects = 0;  // m
    long double s0 = 0, pse = 0, df = 0, me = 0, sme = 0;
    long double tME = 0, tSME = 0;  // the two t quantiles
};

LenthEstimate LenthPseudoStandardError(CommonState& cs, std::span<const long double> effects);

}  // namespace amx
