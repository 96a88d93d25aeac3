#pragma once
// The EWMA chart (Roberts, Technometrics 1, 1959; Lucas and Saccucci,
// Technometrics 32, 1990): z_i = lambda x_i + (1 - lambda) z_{i-1}, z_0 = mu0,
// with limits mu0 +/- L sqrt(Var z_i). The exact variance follows the
// weighted sum, V_i = lambda^2 sigma_i^2 + (1 - lambda)^2 V_{i-1}, V_0 = 0,
// which for equal sizes is sigma_i^2 lambda/(2 - lambda) [1 - (1 - lambda)^(2i)];
// the asymptotic limits use sigma_i^2 lambda/(2 - lambda).
#include <cstdint>
#include <vector>

#include "spc/TimeWeightedSeries.h"

namespace amx {

struct EwmaOptions {
    double lambda = 0.2, L = 3;
    bool asymptotic = false;
};

struct EwmaResult {
    std::vector<double> z, lcl, ucl;
    std::vector<std::uint8_t> signal;  // SignalUpper above the UCL, SignalLower below the LCL
    std::size_t signalCount = 0;
};

EwmaResult ComputeEwma(const TimeWeightedSeries& series, const EwmaOptions& options);

}  // namespace amx
