#pragma once
// The tabular CUSUM (Page, Biometrika 41, 1954; Montgomery, Introduction to
// Statistical Quality Control, ch. 9):
//   C+_i = max(0, x_i - (mu0 + K) + C+_{i-1}),  C-_i = max(0, (mu0 - K) - x_i + C-_{i-1}),
// K = k sigma_i and H = h sigma_i with sigma_i = sigma / sqrt(n_i). With equal
// subgroup sizes the sums are in data units; with varying sizes they are the
// sums of the standardised (x_i - mu0) / sigma_i against k and h.
#include <cstdint>
#include <vector>

#include "spc/TimeWeightedSeries.h"

namespace amx {

struct CusumOptions {
    double k = 0.5, h = 4;
    bool fir = false;    // "FIR (headstart) H/2": both sums start at H/2
    bool reset = false;  // "Reset after signal": both sums restart after a signal
};

// After a signal: the shifted mean the sum implies and where the shift began.
struct CusumShiftEstimate {
    std::size_t point = 0;  // 0-based point of the signal
    bool upper = true;
    int periods = 0;        // N+ (or N-) at the signal
    std::size_t began = 0;  // 0-based first point of the run of nonzero sums
    double mean = 0;        // mu0 + K + C+/N+ or mu0 - K - C-/N- (data units)
};

struct CusumResult {
    bool standardised = false;  // sizes vary: sums in sigma units
    double K = 0, H = 0;        // in the sums' units
    std::vector<double> plus, minus;
    std::vector<int> nPlus, nMinus;  // periods since the sum was last 0
    std::vector<std::uint8_t> signal;  // SignalSide bits
    std::size_t signalCount = 0;           // points with a signal
    // One estimate for the first point of every run of signals on a side.
    std::vector<CusumShiftEstimate> shifts;
};

CusumResult ComputeCusum(const TimeWeightedSeries& series, const CusumOptions& options);

}  // namespace amx
