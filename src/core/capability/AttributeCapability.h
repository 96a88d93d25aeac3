#pragma once
// Capability of a process judged by attributes: defectives among inspected
// units (binomial) or defects on inspected units (Poisson). From a count
// column and a sample-size (units) column or a constant size: the overall
// %defective with its exact interval (Clopper and Pearson 1934), parts per
// million and the process Z; or the mean defects per unit with its exact
// interval (Garwood 1936) and the smallest and largest DPU. The charts: the
// p or u control chart of the attributes chart engine, the cumulative
// %defective (DPU) by sample with its interval band, the rate against the
// sample size, and a histogram of the rates.
//
// The window and `ambrolux-cli attrcap` fill the request and present the
// result.
#include <string>
#include <vector>

#include "capability/CapabilityAnalysis.h"
#include "report/ResultTable.h"
#include "spc/ControlChartDrawing.h"

namespace amx {

struct Session;

namespace AttrCapType {
inline constexpr int Binomial = 0, Poisson = 1;
}

struct AttrCapabilityRequest {
    int type = AttrCapType::Binomial;
    int countColumn = 0;
    int sizeColumn = 0;             // 0: every sample has constantSize
    long double constantSize = 0;   // units per sample for Poisson
    bool haveTarget = false;
    long double target = 0;         // %defective (binomial) or DPU (Poisson)
    int decimals = 4;
};

// One series of a line or point chart.
struct AttrCapSeries {
    std::vector<double> x, y;
};

struct AttrCapabilityResult {
    bool ok = false;
    int type = AttrCapType::Binomial;
    long long samples = 0;
    long double totalCount = 0, totalSize = 0;
    // %defective (binomial) or DPU (Poisson) over all samples, and its exact
    // 95 % interval.
    long double rate = 0, lower = 0, upper = 0;
    ResultTable summary;
    std::string title;       // "Binomial Capability: " or "Poisson Capability: " + the count column
    std::string rateName;    // "%Defective" or "DPU"
    std::string sizeName;    // "Sample Size" or "Units"

    ControlChartDrawing controlChart;  // p or u chart
    // The cumulative rate after each sample, and its interval band at up to
    // MaxBandPoints samples (every sample on shorter data).
    AttrCapSeries cumulative, bandLower, bandUpper;
    AttrCapSeries rateBySize;           // (size, rate) of every sample
    CapabilityHistogram histogram;      // of the sample rates, with the mean and target lines
    bool haveTarget = false;
    double target = 0;
};

inline constexpr long long MaxBandPoints = 1000;

// Reads the samples (rows passing Process If with a count and a size; the
// transform does not apply to counts), checks them and computes everything.
// A bad input (a negative or fractional count, a count above its sample
// size, a size or units value <= 0, no samples) gives its message and ok =
// false.
AttrCapabilityResult AnalyseAttributeCapability(Session& s, const AttrCapabilityRequest& req);

}  // namespace amx
