#pragma once
// Analysis of a two-level factorial design: the least-squares fit of the
// response on the coded factors (the regression engine's FitLeastSquares),
// coded coefficients and effects, their t tests or, without error degrees of
// freedom, Lenth's margins, the ANOVA table with curvature from center points
// and the residual error split into lack of fit and pure error, S, R² and
// predicted R² (PRESS), and the equation in uncoded units.
#include <string>
#include <vector>

#include "design/doe/DoeTerms.h"
#include "design/doe/FactorialDesign.h"
#include "design/doe/FactorialRuns.h"
#include "design/doe/LenthPse.h"

namespace amx {

struct CommonState;
class Worksheet;

struct DoeAnalysisRequest {
    int responseColumn = 0;
    int order = 0;                   // terms up to this order; 0: every order (the full model)
    std::vector<DoeTermMask> terms;  // the terms picked; empty: by order. Made hierarchical.
    bool blocksTerm = true;          // blocks in the model when the design has more than one
    long double alpha = 0.05L;
};

enum class DoeRowKind { Constant, Block, Term, Curvature };

struct DoeCoefficientRow {
    std::string name;  // "Constant", "Blocks 1", "A", "AB", "Ct Pt"
    DoeRowKind kind = DoeRowKind::Term;
    DoeTermMask term = 0;
    long double coef = 0, effect = 0, se = 0, t = 0, p = 0, vif = 1;
    bool tested = false;        // SE, t and p computed (error degrees of freedom > 0)
    bool significant = false;   // p < α, or |effect| > Lenth's ME
    bool beyondSme = false;     // |effect| > Lenth's SME
    long double standardized = 0;  // t, or effect / PSE with Lenth
};

struct DoeAnovaRow {
    std::string source;
    int df = 0;
    long double ss = 0, ms = 0, f = 0, p = 0;
    bool tested = false;
    int indent = 0;  // 0: Model, Residual Error, Total; 1: their parts
};

struct DoeAnalysis {
    bool ok = false;
    std::string error;
    std::vector<std::string> notes;  // runs left out, terms added or dropped
    FactorialRuns runs;
    std::vector<DoeTermMask> terms;  // the terms fitted
    std::vector<DoeCoefficientRow> coefficients;
    std::vector<DoeAnovaRow> anova;
    int errorDf = 0;
    long double mse = 0, s = 0, r2 = 0, r2adj = 0, r2pred = 0, press = 0;
    bool havePredicted = false;
    bool usesLenth = false;
    LenthEstimate lenth;
    long double critical = 0;  // the Pareto line: t(1 - α/2; error df), or t(0.975; m/3) with Lenth
    std::vector<long double> fitted, residuals, leverage;  // per run
    std::string response;                                  // the response column's name
    // The fitted model in uncoded units: monomials of actual factor values (text
    // factors stay coded -1/+1) with their coefficients; the curvature term last.
    std::vector<std::pair<std::string, long double>> uncoded;
};

DoeAnalysis AnalyseFactorialDesign(CommonState& cs, const Worksheet& ws, const FactorialDesign& design,
                                   const DoeAnalysisRequest& request);

}  // namespace amx
