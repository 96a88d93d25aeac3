#pragma once
// Capability and performance analysis of worksheet data: the setup's choice of
// measures, groups or streams and subgroups becomes a run layout; each set (or
// all of them) is loaded, fitted with the chosen distribution and described by
// the statistics list (sample statistics, fitted parameters, fit, counts out
// of specification, capability or performance indices and the variance
// breakdown), a histogram with the fitted density and a probability plot.
//
// The analysis window, its secondary windows and `ambrolux-cli capability`
// fill a CapabilitySetup and CapabilityOptions and present what comes back.
#include <array>
#include <limits>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "capability/BoxCox.h"
#include "capability/CapabilityState.h"
#include "capability/HistogramIntervals.h"
#include "report/ResultTable.h"
#include "worksheet/DataList.h"

namespace amx {

struct Session;

// "Multiple Measures Represent:"
namespace CapLayout {
inline constexpr int Columns = 0, SubgroupsInRows = 1, Streams = 2, RepeatedMeasures = 3;
}
// "Groups Represent:"
namespace CapGroupsRep {
inline constexpr int AnalysisGroups = 0, Streams = 1;
}

// The within-process and stream sigmas are this when they cannot be formed.
inline constexpr double SigmaNotAvailable = -2147483647.0;

struct CapabilitySetup {
    std::vector<int> measures;  // measure columns, in list order
    std::vector<int> groups;    // group or stream columns
    int sampleColumn = 0;       // the sample (subgroup) variable; 0 for none
    int layout = CapLayout::Columns;
    int groupsRep = CapGroupsRep::AnalysisGroups;

    bool GroupsAreStreams() const { return groupsRep == CapGroupsRep::Streams && !groups.empty(); }
    bool MeasuresAreStreams() const { return measures.size() > 1 && layout == CapLayout::Streams; }
    // Whether each radio group matters for the lists as they are.
    bool LayoutMatters() const { return measures.size() > 1; }
    bool GroupsRepMatters() const { return !groups.empty(); }
};

// The run layout code: 100 one measure, 200 several; +10 with one group
// column, +20 with more; +1 "Subgroups in Rows", +2 "Repeated Measures".
int CapabilityRunCode(const CapabilitySetup& setup);
// The selection mode of a run layout code; 0 for a code without one.
int CapabilitySelectionMode(int runCode);
// The code that chooses the within-process sigma: 10000 one measure or
// 20000 + 100·layout, + 1000 + 10·groupsRep with group columns, + 1 with a
// sample variable.
int PotentialSigmaCode(const CapabilitySetup& setup);

// One set of the analysis window's list.
struct CapabilitySet {
    TRunInfo ri;         // the run description positioned on this set
    std::string name;    // list text
    std::string title;   // the set's title for chart titles
    long long n = 0;
};

struct CapabilitySelection {
    CapabilitySetup setup;
    TRunInfo ri;
    std::vector<CapabilitySet> sets;
    // The list shows "(All)" first when there is more than one set.
    bool HasAll() const { return sets.size() > 1; }
    // The list as the window shows it.
    std::vector<std::string> ListItems() const;
};

// Builds the run layout of "&Action" and lists its sets. Shows a message and
// returns false when there is nothing to analyse.
bool BuildCapabilitySelection(Session& s, const CapabilitySetup& setup, CapabilitySelection& sel);
// Loads set `set` (-1 for all sets) into the current sample, in worksheet
// order. False when it holds no value.
bool LoadCapabilitySet(Session& s, CapabilitySelection& sel, int set);

// A transformation applied to every value as it is loaded (the Box-Cox
// power); empty for the values as they are.
using CapabilityValueMap = std::function<double(double)>;

// Within-process sigma ("Std Dev(pot)") of set `set` (-1 all sets), or
// SigmaNotAvailable. Taken in worksheet order on copies; the current sample
// is left undefined.
double PotentialSigma(Session& s, CapabilitySelection& sel, int set, const CapabilityValueMap& map = {});
// Pooled sigma across the process streams, for all sets when the measures or
// the groups are streams; SigmaNotAvailable otherwise or when no set has two
// values.
double StreamSigma(Session& s, CapabilitySelection& sel, int set, const CapabilityValueMap& map = {});

// How "Box-Cox" chooses its λ.
namespace BoxCoxLambdaChoice {
inline constexpr int Estimate = 0, Rounded = 1, Typed = 2;
}

struct CapabilityOptions {
    int distCode = 0;          // DistFamily code of the distribution list (BoxCox too)
    bool performance = false;  // Performance rather than Capability
    bool stats = true, parameters = true, fit = true, capability = true;
    int decimals = 4;          // 1..9
    bool interpolate = false;  // spread tied values
    IntervalRequest intervals;
    bool polygon = false;        // frequency polygon instead of bars
    bool relative = false;       // relative frequencies
    bool displaySpecs = true;    // specification limit lines
    bool displayLimits = false;  // Mean, LPL and UPL lines
    bool linearPlot = false;     // probability plot on the fitted scale
    bool constantX = false;      // one horizontal range for every set
    int lambdaChoice = BoxCoxLambdaChoice::Estimate;  // with "Box-Cox"
    long double typedLambda = 1;                      // BoxCoxLambdaChoice::Typed
};

// What "Box-Cox" did: the estimate on the set and the λ the analysis used.
struct CapabilityBoxCox {
    bool active = false;
    BoxCoxEstimate estimate;
    long double lambda = 1;
    std::string note;  // how lambda was chosen, and limits that could not be transformed
    // With λ < 0 the transformation reverses the order: the lower limit on
    // the transformed scale is the transformed USL.
    bool reversed = false;
};

// A labelled vertical line of the histogram and the probability plot.
struct CapabilityLine {
    enum class Kind { Spec, ProcessLimit, Mean } kind = Kind::Spec;
    double x = 0;
    std::string label;
};

struct CapabilityHistogram {
    IntervalPlan plan;
    std::vector<long long> counts;
    std::vector<double> heights;  // counts, or counts/n for relative frequencies
    std::vector<double> curveX, curveY;  // n·w·DistPDF(x) (over n when relative); empty without a fit
    std::vector<CapabilityLine> lines;
    double yMax = 0;
    bool polygon = false, relative = false;
    std::string title, sizeLabel, firstLabel;
};

// The intervals of sorted values (k from their number), their counts and
// bar heights (relative when h.relative), the vertical range and the "Size
// Used" and "First Used" labels; a typed width or first midpoint that was
// refused leaves its reason in h.plan.message.
void CountHistogram(CapabilityHistogram& h, std::span<const double> sorted, IntervalRequest req);

struct CapabilityProbabilityPlot {
    std::vector<double> x, y;            // the points
    std::vector<double> curveX, curveY;  // the fitted distribution function, or y = x
    std::vector<CapabilityLine> lines;
    bool linear = false;
    std::string title, yTitle, xTitle;
};

struct CapabilityResult {
    bool ok = false;
    long long n = 0;
    double potentialSigma = SigmaNotAvailable, streamSigma = SigmaNotAvailable;
    ResultTable stats;  // two columns: name, value; a blank row between sections
    CapabilityHistogram histogram;
    CapabilityProbabilityPlot probability;
    std::string setLabel;  // "(All)", a set title, or group name + " (" + title + ")"
    std::string distName;  // the chosen list item
    int distCode = 0;      // ... and its code (BoxCox, or the fit's family)
    CapabilityBoxCox boxCox;
    // With constantX: the range of all sets together (axisHigh > axisLow).
    double axisLow = 0, axisHigh = 0;
};

// The whole analysis of set `set` (-1 all): loads it, fits the distribution
// (leaving the fit and the sorted sample current for the distribution
// calculations) and builds the list and both charts. With "Box-Cox" every
// figure, both charts and the fit are of the transformed values against the
// transformed limits; values the transformation cannot take are refused with
// a message (ok = false).
CapabilityResult AnalyseCapability(Session& s, CapabilitySelection& sel, int set, const CapabilityOptions& o);

// ---- the fixed-parameter window ---------------------------------------------

// Items of its list, index 0..10: "None", "Normal", "Exponential", ...
const char* FixedDistName(int index);
// Captions of boxes 1-4 for a list index; "" for a hidden box.
std::array<std::string, 4> FixedParamCaptions(int index);
// The analysis list item (DistFamily code) that "Set" shows for a list index.
int FixedDistAnalysisCode(int index);
// The list index and the texts of the boxes the family uses (general
// format) for the current fit; the other boxes are left as they were. False
// for "None" or no fit, when nothing changes.
bool FixedParamsFromFit(const CapabilityState& c, int& index, std::array<std::string, 4>& texts);

// ---- distribution calculations ----------------------------------------------

namespace DistCalcWant {
inline constexpr int ProportionBelow = 0, ProportionAbove = 1, ValueGivenUpper = 2, ValueGivenLower = 3;
}
namespace DistCalcDisplay {
inline constexpr int Percent = 0, Proportion = 1, Ppm = 2, Ppb = 3;
}

struct DistCalcResult {
    std::string estimated, observed;  // "Error" in both for a proportion outside (0, 1)
    // The numbers behind the texts, in the display's units (NaN for "Error").
    double estimatedValue = std::numeric_limits<double>::quiet_NaN();
    double observedValue = std::numeric_limits<double>::quiet_NaN();
};

// The calculations of the "Distribution Calculations" window on the current
// fit and the sorted set `sorted` (x[1..n], the window's own copy).
DistCalcResult DistributionCalculation(Session& s, const std::vector<double>& sorted, int want, int display,
                                       long double entry, int decimals);
// "%", "", " ppm", " ppb".
const char* DistCalcUnit(int display);

}  // namespace amx
