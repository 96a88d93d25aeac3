#pragma once
// The gauge linearity and bias study: reference parts spanning the operating
// range, each measured repeatedly. Every measurement's bias (reading −
// reference) is regressed on the reference; linearity = |slope|·process
// variation and %linearity = 100·|slope|. The bias of each part and the
// average bias are tested against 0 with Student's t; %bias = 100·|bias| /
// process variation.
#include <string>
#include <utility>
#include <vector>

#include "report/ResultTable.h"

namespace amx {

struct Session;
class ReportDocument;

struct LinearityRequest {
    int part = 0, reference = 0, measure = 0;  // 1-based columns
    bool haveProcessVariation = false;
    long double processVariation = 0;
    int decimals = 4;
    bool clearBeforeDisplay = true;
    int headingSize = 10, bodySize = 8;
};

// A t test of a mean bias against 0; `tested` is false for fewer than two
// biases or no spread among them.
struct BiasTest {
    long long n = 0;
    long double bias = 0, sd = 0;
    bool tested = false;
    long double t = 0, p = 1;
    bool havePct = false;
    long double pct = 0;  // 100·|bias|/process variation
};

struct LinearityPart {
    std::string label;
    long double reference = 0;
    BiasTest bias;
};

struct LinearityResult {
    long long n = 0;
    // Bias = intercept + slope·reference; the t tests have n − 2 df and
    // are missing (`tested` false) when the points lie exactly on the line.
    long double intercept = 0, slope = 0, seIntercept = 0, seSlope = 0;
    bool tested = false;
    long double tIntercept = 0, tSlope = 0, pIntercept = 1, pSlope = 1;
    long double S = 0, r2 = 0;
    long double meanReference = 0, sxx = 0;  // for the confidence band
    bool haveLinearity = false;
    long double linearity = 0, pctLinearity = 0;
    BiasTest average;
    std::vector<LinearityPart> parts;  // by reference, ascending
};

struct LinearityRun {
    std::string measureName, referenceName;
    std::vector<double> reference, bias;  // per measurement, worksheet order
    LinearityResult result;
    // "regression", "bias".
    std::vector<std::pair<std::string, ResultTable>> tables;
};

std::string ValidateLinearityRequest(const Session& s, const LinearityRequest& rq);

bool RunLinearity(Session& s, const LinearityRequest& rq, ReportDocument& pane, LinearityRun& run);

// The graph: every bias and each part's mean bias against the reference,
// the fitted line with its confidence band (for the mean bias at a
// reference, t(0.975, n − 2) standard errors) and the zero line.
struct LinearityChart {
    std::vector<std::string> title;
    std::string xTitle, yTitle;
    std::vector<double> x, y;          // every measurement
    std::vector<double> partX, partY;  // the mean bias of each part
    std::vector<double> lineX, lineY, bandLower, bandUpper;
    std::vector<std::string> footnote;  // the fitted line and its figures
};
LinearityChart BuildLinearityChart(Session& s, const LinearityRun& run, const LinearityRequest& rq);

}  // namespace amx
