#pragma once
// The ANOVA gauge R&R study as a procedure: the request a window or the
// command line fills, the checks, the analysis and the report with its
// result tables. The graphs page's data is GaugeRRCharts.h.
#include <string>
#include <utility>
#include <vector>

#include "msa/GaugeAnova.h"
#include "msa/GaugeLayout.h"
#include "report/ResultTable.h"

namespace amx {

struct Session;
class ReportDocument;

struct GaugeRRRequest {
    GaugeColumns columns;
    GaugeAnovaOptions analysis;  // analysis.nested chooses the nested study
    int decimals = 4;            // values in measurement units; sums of squares show 6 significant digits
    bool clearBeforeDisplay = true;
    int headingSize = 10, bodySize = 8;
};

struct GaugeRRRun {
    GaugeStudyData data;
    int trials = 0;
    GaugeAnovaResult result;
    // "anova", "anova_reduced" (when the interaction is removed),
    // "components", "evaluation", "summary".
    std::vector<std::pair<std::string, ResultTable>> tables;
};

// "" or the first problem with the request's settings (columns, α to
// remove, multiplier, tolerance, historical σ, confidence level).
std::string ValidateGaugeRRRequest(const Session& s, const GaugeRRRequest& rq);

// Reads and checks the study, analyses it and writes the report. A problem
// is shown through the session's messages (StatErrorCode 1) and nothing is
// written: false.
bool RunGaugeRR(Session& s, const GaugeRRRequest& rq, ReportDocument& pane, GaugeRRRun& run);

}  // namespace amx
