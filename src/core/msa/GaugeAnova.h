#pragma once
// The ANOVA method of a gauge R&R study: the analysis of variance of a
// balanced study with random parts and operators, the variance components by
// the expected mean squares, their share of the total, the study variation
// against the tolerance and a historical process spread, the number of
// distinct categories and, on request, confidence intervals of the
// components.
//
// Crossed (two-way random effects model with interaction, Montgomery, Design
// and Analysis of Experiments, 13.3): with p parts, o operators and r trials,
//   E[MS_E] = σ²_E,  E[MS_PO] = σ²_E + r·σ²_PO,
//   E[MS_O] = σ²_E + r·σ²_PO + p·r·σ²_O,  E[MS_P] = σ²_E + r·σ²_PO + o·r·σ²_P,
// so part and operator are tested against the interaction and the
// interaction against repeatability. An interaction whose p exceeds α to
// remove is pooled into repeatability and the reduced model is used.
// Nested (parts within operators, b parts each, Montgomery 14.1):
//   E[MS_P(O)] = σ²_E + r·σ²_P(O),  E[MS_O] = σ²_E + r·σ²_P(O) + b·r·σ²_O.
// A negative estimate is set to 0.
//
// The sums of squares are the one-way ANOVA's (two-pass, long double) over
// the parts, the operators and the cells; the interaction and the parts
// within operators are differences of them, exact in a balanced design.
#include <string>
#include <vector>

#include "msa/GaugeLayout.h"

namespace amx {

struct CommonState;
struct Session;

// The specification a study is compared with: a tolerance, or limits. One
// limit alone is a one-sided specification: the study variation's upper (or
// lower) half is compared with the distance from the mean to the limit.
struct GaugeTolerance {
    bool haveTolerance = false, haveUsl = false, haveLsl = false;
    long double tolerance = 0, usl = 0, lsl = 0;
    bool Given() const { return haveTolerance || haveUsl || haveLsl; }
    bool TwoSided() const { return haveTolerance || (haveUsl && haveLsl); }
    // The two-sided width (the tolerance, or USL - LSL).
    long double Width() const { return haveTolerance ? tolerance : usl - lsl; }
};
// "" or the message for a tolerance that cannot be used: not positive, or
// USL not above LSL.
std::string ValidateGaugeTolerance(const GaugeTolerance& t);

struct GaugeAnovaRow {
    std::string source;
    long long df = 0;
    long double ss = 0, ms = 0;
    bool tested = false;  // F and p exist (a positive denominator)
    long double F = 0, p = 1;
};

// A variance component as a combination Σ c·MS of the table's mean squares:
// the coefficients (over the rows of the table used) let sums of components
// keep the zeroing of negative parts and give Satterthwaite's degrees of
// freedom.
struct GaugeComponent {
    std::string source;
    int depth = 0;  // 0, 1 or 2: how far the report indents it under its sum
    long double variance = 0;
    std::vector<long double> coef;  // per row of the table the components come from
    bool haveInterval = false;
    long double lower = 0, upper = 0;
    long double df = 0;  // of the interval: Satterthwaite's, exact for repeatability
    // Study evaluation.
    long double sd = 0, studyVar = 0;
    long double pctContribution = 0, pctStudyVar = 0;
    bool havePctTolerance = false, havePctProcess = false;
    long double pctTolerance = 0, pctProcess = 0;
};

struct GaugeAnovaOptions {
    bool nested = false;
    long double alphaToRemove = 0.25L;  // crossed: the interaction's removal level
    long double sigmas = 6;              // 6 or 5.15
    GaugeTolerance tolerance;
    bool haveHistoricalSd = false;
    long double historicalSd = 0;
    int confidence = 0;  // 0: no intervals, else the level in percent (90, 95)
};

// Component indices in GaugeAnovaResult::components.
namespace GaugeRow {
inline constexpr int GaugeRR = 0, Repeatability = 1, Reproducibility = 2, Operator = 3;
}

struct GaugeAnovaResult {
    bool nested = false;
    int parts = 0, operators = 0, trials = 0;
    int partsPerOperator = 0;  // nested
    long long n = 0;
    long double mean = 0;
    std::vector<GaugeAnovaRow> table;    // with interaction (crossed) or nested
    bool interactionRemoved = false;
    std::vector<GaugeAnovaRow> reduced;  // crossed, when the interaction is removed
    // Total Gauge R&R, Repeatability, Reproducibility, Operator, [Part*Operator],
    // Part-to-Part, Total Variation.
    std::vector<GaugeComponent> components;
    // One-sided tolerance: the distance from the mean to the given limit (not
    // positive when the mean lies beyond it: no %Tolerance then).
    long double toleranceUsed = 0;
    bool oneSidedBeyondLimit = false;
    long long ndc = 1;
    long double sigmaPart = 0, sigmaGaugeRR = 0;
};

// The analysis of a study CheckGaugeStudy accepted, with its common trials.
GaugeAnovaResult AnalyseGaugeStudy(Session& s, const GaugeStudyData& d, int trials, const GaugeAnovaOptions& opt);

// Satterthwaite's approximate degrees of freedom of Σ c·MS (F. E.
// Satterthwaite, Biometrics Bulletin 2, 1946): (Σ c·MS)² / Σ (c·MS)²/df.
long double SatterthwaiteDf(const std::vector<long double>& coef, const std::vector<GaugeAnovaRow>& rows);

}  // namespace amx
