#pragma once
// The capability six-pack: on one page whether a process is stable and
// whether it is capable. The X-bar/R chart (I/MR for individual values) with
// the tests for statistical control, the last 25 subgroups, the capability
// histogram with the within and overall normal curves, the normal
// probability plot with the Anderson-Darling test, and the within and
// overall 6-sigma spans against the specification with Cp, Cpk, Pp, Ppk and
// Cpm.
//
// Nothing is computed twice: the chart comes from the variables chart
// engine with its default limits (average range, average moving range), the
// histogram, the probability plot and the overall figures from the
// capability analysis with the normal model; the within sigma is the chart's.
#include <string>
#include <vector>

#include "capability/CapabilityAnalysis.h"
#include "report/ResultTable.h"
#include "spc/ControlChartDrawing.h"

namespace amx {

struct Session;

struct SixPackRequest {
    int measure = 0;
    int subgroupSize = 1;  // constant size; 1 for individual values
    int sampleColumn = 0;  // subgroups by this column's values instead
    int decimals = 4;
};

// A span of the capability plot: the within or overall mean ± 3 sigma, or
// the specification.
struct SixPackSpan {
    std::string name;
    double low = 0, high = 0;
    bool haveLow = true, haveHigh = true;
};

inline constexpr int SixPackLastSubgroups = 25;

struct SixPackResult {
    bool ok = false;
    bool individuals = false;
    std::string title;  // "Capability Six-Pack: " + the measure

    ControlChartDrawing controlChart;
    // Every value of the last 25 subgroups (observations) at its subgroup
    // number.
    std::vector<double> lastX, lastY;
    std::string lastTitle, lastXTitle;

    CapabilityHistogram histogram;  // with the overall curve
    std::vector<double> withinCurveX, withinCurveY;
    CapabilityProbabilityPlot probability;
    long double adStat = 0, adP = 0;
    std::string adPText;  // three decimals, "*" when significant
    std::string adText;   // "A-D A²* = 0.412, p = 0.321"

    long long n = 0;
    long double mean = 0, withinSigma = 0, overallSigma = 0;
    std::vector<SixPackSpan> spans;  // within, overall, then the specification
    bool haveTarget = false;
    double target = 0;
    bool haveLimits = false;  // at least one specification limit
    long double cp = 0, cpk = 0, pp = 0, ppk = 0, cpm = 0;
    ResultTable indices;
    std::vector<std::string> indexLines;  // "Cp  1.23" ... for the capability plot
};

// False with the message shown when the measure yields no chart or no values.
SixPackResult AnalyseSixPack(Session& s, const SixPackRequest& req);

}  // namespace amx
