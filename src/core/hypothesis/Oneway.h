#pragma once
// The Oneway ANOVA window's model: fixed- or random-effects one-way analysis
// of variance with the dispersion tests (ADM(n-1), Levene, Bartlett-Box F), or
// the Kruskal-Wallis rank test, on a measure column split by the levels of a
// group column.
//
// Each group is centred about its first value and summed in long double
// (two passes), and the grand mean is Σ n·m / N over the same loaded groups:
// one-pass sums of squares lose every digit on data such as 1e12 + 0.1.
#include <string>
#include <utility>
#include <vector>

#include "report/ResultTable.h"

namespace amx {

struct Session;
class ReportDocument;

enum class OnewayType { Fixed = 0, Random = 1, KruskalWallis = 2 };

struct OnewayRequest {
    int measure = 0;  // 1-based columns
    int groups = 0;
    int low = 0, high = 0;
    OnewayType type = OnewayType::Fixed;
    int decimals = 4;  // 0..9
    std::string confText = "95";
    bool dispersion = false;
    bool clearBeforeDisplay = true;
};

// Statuses of an analysis.
namespace OnewayStatus {
inline constexpr int Ok = 0, SingleGroup = 1, NoWithinVariation = 2, ZeroVarianceGroup = 3, BartlettSingleGroup = 4;
}

struct AnovaResult {
    long long dfB = 0, dfW = 0;
    long double SSB = 0, SSW = 0, MSB = 0, MSW = 0;
    long double n0 = 0;
    double F = 0, p = 1, omega2 = 0, treatmentVar = 0, totalVar = 0, icc = 0;
    int status = OnewayStatus::Ok;
    long long N = 0;
    int k = 0;
};

// The one-way ANOVA of the given groups (each a list of values); groups
// without values are skipped.
AnovaResult OnewayAnova(Session& s, const std::vector<std::vector<double>>& groups);

struct DispersionTest {
    std::string name;  // "ADM(n-1)", "Levene", "Bartlett-Box F"
    int status = OnewayStatus::Ok;
    double dfB = 0, dfW = 0;  // dfW of Bartlett-Box is f2 (unrounded)
    double F = 0, p = 1;
    // Bartlett-Box with b ≤ M: the F approximation has no value; Bartlett's
    // chi-square M/(1 + A) with k − 1 df is reported instead.
    bool chiSquareFallback = false;
};
DispersionTest AdmTest(Session& s, const std::vector<std::vector<double>>& groups);
DispersionTest LeveneTest(Session& s, const std::vector<std::vector<double>>& groups);
DispersionTest BartlettBoxTest(Session& s, const std::vector<std::vector<double>>& groups);

// The groups of the selection, as the group plots window sees them: the
// request is written into the session's group-plot run descriptor, and the
// levels low..high with values are loaded (filters and transform applied).
struct OnewayGroups {
    std::vector<int> codes;
    std::vector<std::vector<double>> values;
};
void StoreOnewaySelection(Session& s, const OnewayRequest& rq);
OnewayGroups LoadOnewayGroups(Session& s, const OnewayRequest& rq);

// Message of an unusable request or "".
std::string ValidateOnewayRequest(Session& s, const OnewayRequest& rq);

struct OnewayRun {
    AnovaResult anova;
    std::vector<DispersionTest> dispersion;
    long double H = 0, pH = 0;  // Kruskal-Wallis
    // The report's tables by name, for a machine reader: "anova" (or
    // "groups" and "test" of Kruskal-Wallis) and "dispersion" when asked for.
    std::vector<std::pair<std::string, ResultTable>> tables;
};
// The whole "&Action": stores the selection, sets the confidence level,
// computes and appends (or, with clearBeforeDisplay, writes) the report.
bool RunOneway(Session& s, const OnewayRequest& rq, ReportDocument& pane, OnewayRun& run, int headingSize = 10,
               int bodySize = 8);

}  // namespace amx
