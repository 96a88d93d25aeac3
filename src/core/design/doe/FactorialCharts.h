#pragma once
// What the factorial analysis draws: the Pareto of standardised effects, the
// normal and half-normal plots of the effects, the main-effects and
// interaction plots, the cube plot and the residual plots. Computed here and
// drawn by the chart code of the desktop (and by the command-line tool through
// the same drawing code).
#include <string>
#include <vector>

#include "capability/HistogramIntervals.h"
#include "design/doe/FactorialAnalysis.h"

namespace amx {

struct DoeParetoBar {
    std::string term;
    long double value = 0;  // |standardised effect|
    bool significant = false;
};

struct DoeParetoData {
    std::vector<DoeParetoBar> bars;  // largest first
    long double critical = 0;        // the reference line
    std::string valueLabel;          // "Standardized Effect" or "|Effect| / PSE"
    std::string criticalLabel;       // "t = 2.179 (α = 0.05)" or "Lenth ME: t = 2.571"
};

struct DoeEffectPoint {
    std::string term;
    long double effect = 0;  // the effect, or |effect| on the half-normal plot
    long double score = 0;   // its normal (or half-normal) score
    bool significant = false;
};

struct DoeEffectPlotData {
    bool halfNormal = false;
    std::vector<DoeEffectPoint> points;  // by effect, smallest first
    long double sigma = 0;               // the reference line: effect = sigma · score
};

struct DoeLevelMeans {
    std::string factor;
    std::string lowLabel, highLabel;  // the levels in actual units or text
    long double low = 0, high = 0;    // mean response at each level (corner runs)
};

struct DoeInteractionCell {
    int rowFactor = 0, columnFactor = 0;  // x axis: columnFactor; one line per level of rowFactor
    long double means[2][2] = {{0, 0}, {0, 0}};  // [rowFactor level][columnFactor level], low first
};

struct DoeCubeData {
    bool available = false;
    int factors[3] = {0, 1, 2};
    long double means[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // corner c: bit i set = factor i high
    bool present[8] = {false, false, false, false, false, false, false, false};
};

struct DoeResidualData {
    std::vector<long double> fitted, residuals;  // by run (worksheet order)
    std::vector<long double> normalScores;       // of the residuals, same order
    std::vector<int> order;                      // observation order: the worksheet row
    // The histogram of the residuals: the program's interval rules with
    // about Sturges's number of intervals, 1 + log2 n.
    IntervalPlan histogram;
    std::vector<long long> counts;
};

struct DoeChartData {
    std::string response;
    std::vector<std::string> factorNames;
    DoeParetoData pareto;
    DoeEffectPlotData normal, halfNormal;
    long double grandMean = 0;
    std::vector<DoeLevelMeans> mainEffects;
    std::vector<DoeInteractionCell> interactions;  // every pair i < j
    DoeCubeData cube;
    DoeResidualData residuals;
    bool haveResiduals = false;  // a saturated model fits every run exactly
};

DoeChartData FactorialChartData(const CommonState& cs, const FactorialDesign& design, const DoeAnalysis& a);

// The normal score of the i-th smallest (1-based) of m: Φ^-1((i - 0.5)/m), the
// positions of Daniel's plots of effects (Technometrics 1, 1959).
long double EffectNormalScore(int i, int m);
// The half-normal score of the i-th smallest of m absolute values:
// Φ^-1(0.5 + 0.5 (i - 0.5)/m).
long double EffectHalfNormalScore(int i, int m);

}  // namespace amx
