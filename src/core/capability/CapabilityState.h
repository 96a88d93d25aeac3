#pragma once
// The one current fitted distribution of the program, as kept by each Session:
// the family, its parameters, the process limits and the goodness of fit, and
// the fixed parameters the user may type instead of fitting.
#include <array>
#include <string>

#include "capability/Johnson.h"

namespace amx {

// Families, in the order of the capability window's distribution list.
namespace DistFamily {
inline constexpr int None = 0, Normal = 1, Exponential0 = 2, ExponentialLow = 3, Weibull = 4,
                     Uniform = 5, Johnson = 6, Gamma0 = 7, GammaLow = 8, Beta = 9, Rayleigh0 = 10,
                     RayleighLow = 11;
// The fitted families; the capability window's list goes on with Box-Cox,
// a normal model for transformed data rather than a family of its own.
inline constexpr int Count = 12;
inline constexpr int BoxCox = 12;
inline constexpr int ListCount = 13;
}  // namespace DistFamily

// FitError values besides 0 (fitted) and the incomplete gamma routine's status.
namespace FitStatus {
inline constexpr int NoFit = 50;          // constant data, or no family
inline constexpr int Refused = 98;        // the data lie outside the family's support
inline constexpr int JohnsonFailed = 99;  // neither Johnson fit succeeded
}  // namespace FitStatus

struct CapabilityState {
    int DistCode = DistFamily::None;
    int FitError = 0;
    std::array<long double, 5> ParamValues{};
    std::array<std::string, 5> ParamNames{};
    int ParamCount = 0;
    long double Low = 0, High = 0, Range = 0;
    long double Mean = 0, StdDev = 0;
    // Weibull β and η; Rayleigh keeps its σ in Shape.
    long double Shape = 0, Scale = 0;
    // Gamma rate λ and shape ν.
    long double Rate = 0, GammaShape = 0;
    // Beta shapes ("Gamma" and "Nu").
    long double BetaP = 0, BetaQ = 0;
    double WeibullMode = 0;
    double LPL = 0, UPL = 0, Spread = 0;
    // R² of the probability plot.
    double Fit = 0;
    // The Johnson curve; its JohnsonType is the fit's Johnson type.
    JohnsonO Johnson;

    // 0: fit the data; 1-10: the family index of the fixed-parameter list,
    // whose values b1..b4 are FixedParams.
    int FixedDistType = 0;
    std::array<long double, 4> FixedParams{};
};

}  // namespace amx
