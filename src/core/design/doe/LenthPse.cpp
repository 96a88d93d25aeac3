#include "design/doe/LenthPse.h"

#include <cmath>
#include <vector>

#include "common/CommonState.h"
#include "engine/descriptive/SortValues.h"
#include "engine/distributions/Distributions.h"

namespace amx {

LenthEstimate LenthPseudoStandardError(CommonState& cs, std::span<const long double> effects) {
    LenthEstimate e;
    e.effects = static_cast<int>(effects.size());
    if (e.effects < 3) return e;
    std::vector<long double> abs;
    for (long double c : effects) abs.push_back(std::fabs(c));
    e.s0 = 1.5L * MedianOf(abs);
    std::vector<long double> small;
    for (long double a : abs)
        if (a < 2.5L * e.s0) small.push_back(a);
    if (small.empty()) return e;
    e.pse = 1.5L * MedianOf(small);
    if (!(e.pse > 0)) return e;
    e.df = static_cast<long double>(e.effects) / 3;
    // Two-tailed upper points: 0.05 for t(0.975), 1 - 0.95^(1/m) for t(γ).
    e.tME = InvT(cs, 2, e.df, 0.05L);
    e.tSME = InvT(cs, 2, e.df, 1 - std::pow(0.95L, 1.0L / e.effects));
    e.me = e.tME * e.pse;
    e.sme = e.tSME * e.pse;
    e.ok = e.tME > 0 && e.tSME > 0;
    return e;
}

}  // namespace amx
