#pragma once
// The type-1 gauge study: one reference part measured n times by one gauge.
// The capability of the gauge compares a share K % of the tolerance T with
// its spread L·s (Cg) and, less its bias, with half of it (Cgk):
//   Cg  = (K/100·T) / (L·s),
//   Cgk = (K/200·T − |x̄ − ref|) / (L/2·s),
// %Var(Repeatability) = K/Cg = 100·L·s/T and %Var(Repeatability and Bias) =
// K/Cgk; the bias x̄ − ref is tested against 0 with Student's t.
#include <string>
#include <utility>
#include <vector>

#include "explore/Histogram.h"
#include "msa/GaugeAnova.h"
#include "report/ResultTable.h"
#include "spc/ControlChartDrawing.h"

namespace amx {

struct Session;
class ReportDocument;

inline constexpr int Type1MinimumMeasurements = 10;

struct Type1Request {
    int measure = 0;  // 1-based column
    long double reference = 0;
    GaugeTolerance tolerance;  // a tolerance, or both limits
    long double kPercent = 20;
    long double L = 6;
    int decimals = 4;
    bool clearBeforeDisplay = true;
    int headingSize = 10, bodySize = 8;
};

struct Type1Result {
    long long n = 0;
    long double mean = 0, sd = 0, bias = 0;
    long double t = 0, p = 1;  // H0: bias = 0, two-sided, n − 1 df
    long double T = 0;         // the tolerance used
    long double cg = 0, cgk = 0;
    long double pctRepeatability = 0;
    // Cgk ≤ 0 (the bias alone uses up K/200·T): K/Cgk has no meaning.
    bool havePctRepeatabilityBias = false;
    long double pctRepeatabilityBias = 0;
};

struct Type1Run {
    std::string measureName;
    std::vector<double> values;  // in worksheet order
    Type1Result result;
    // "type1": the figures as a table of name and value.
    std::vector<std::pair<std::string, ResultTable>> tables;
};

std::string ValidateType1Request(const Session& s, const Type1Request& rq);

// The figures of the values (at least two, not all equal).
Type1Result AnalyseType1(CommonState& cs, const std::vector<double>& values, const Type1Request& rq);

// Reads the measurements (Process If, missing-value rule, no transform),
// checks them, analyses and reports. Problems go to the session's messages:
// false.
bool RunType1(Session& s, const Type1Request& rq, ReportDocument& pane, Type1Run& run);

// The graphs: the measurements in order with the reference and the window
// ref ± K/200·T, and their histogram with the same lines.
ControlChartDrawing Type1RunChart(const Type1Run& run, const Type1Request& rq);
HistogramChart Type1Histogram(Session& s, const Type1Run& run, const Type1Request& rq);

}  // namespace amx
