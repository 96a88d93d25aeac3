#include "capability/SixPack.h"

#include <algorithm>
#include <cmath>

#include "capability/DistributionAnalysis.h"
#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "engine/descriptive/SampleData.h"
#include "engine/descriptive/SessionSample.h"
#include "engine/distributions/Distributions.h"
#include "session/Session.h"
#include "spc/SpecLimits.h"
#include "spc/VarChartDrawing.h"
#include "spc/VarChartEngine.h"
#include "spc/VarChartSetup.h"
#include "worksheet/DataList.h"

namespace amx {

namespace {

// The variables chart setup of the six-pack: X-bar and R from the average
// range, or X and MR from the average moving range, the setup's defaults.
VarSetupState ChartSetupOf(Session& s, const SixPackRequest& req) {
    VarSetupState st;
    st.columnCount = MaxCol(s);
    SetMeasures(st, {req.measure});
    if (req.sampleColumn > 0) {
        SetSampleColumn(st, req.sampleColumn);
    } else if (req.subgroupSize >= 2) {
        SetConstantSize(st, true);
        st.sampleSize = req.subgroupSize;
    }
    ChooseLocType(st, 0);
    ChooseDispType(st, 0);
    return st;
}

// The control chart with its tests, the process sigma behind its limits, and
// the last subgroups.
bool ChartPanels(Session& s, const SixPackRequest& req, SixPackResult& r) {
    const VarSetupState st = ChartSetupOf(s, req);
    r.individuals = IndividualMode(st);
    VarChartSetup setup;
    std::string message;
    if (!ValidateVarChartSetup(s, st, setup, message)) {
        if (!message.empty()) ErrorMessage(s, message);
        return false;
    }
    const std::vector<ChartSelection> selections = BuildChartSelections(s, setup);
    if (selections.empty()) {
        ErrorMessage(s, "No subgroups to chart.");
        return false;
    }
    const ChartSelection& sel = selections.front();
    VarChartData data;
    LoadVarChart(s, setup, sel, false, false, data);
    for (int p = data.N; p >= 1 && r.withinSigma <= 0; --p) {
        const double sigma = data.table.at(VarCol::ProcessSigma, p);
        if (sigma != MissingValue && sigma > 0) r.withinSigma = sigma;
    }
    VarChartView view;
    view.codes = true;
    r.controlChart = BuildVarChartDrawing(s, setup, sel, data, view);

    const SubgroupList groups = FormSubgroups(s, setup, sel, false);
    const std::size_t last = groups.size();
    const std::size_t first = last > SixPackLastSubgroups ? last - SixPackLastSubgroups : 0;
    for (std::size_t i = first; i < last; ++i)
        for (std::size_t j = groups.offset[i]; j < groups.offset[i + 1]; ++j) {
            r.lastX.push_back(static_cast<double>(i + 1));
            r.lastY.push_back(groups.values[j]);
        }
    r.lastTitle = r.individuals ? "Last 25 Observations" : "Last 25 Subgroups";
    r.lastXTitle = r.individuals ? "Observation" : "Sample";
    return true;
}

// The histogram, the probability plot and the overall figures of the normal
// model, as the capability analysis gives them for the measure.
bool CapabilityPanels(Session& s, const SixPackRequest& req, SixPackResult& r) {
    CapabilitySetup setup;
    setup.measures = {req.measure};
    setup.sampleColumn = req.sampleColumn;
    CapabilitySelection sel;
    if (!BuildCapabilitySelection(s, setup, sel)) return false;
    CapabilityOptions o;
    o.distCode = DistFamily::Normal;
    o.decimals = req.decimals;
    const CapabilityResult cap = AnalyseCapability(s, sel, sel.HasAll() ? -1 : 0, o);
    if (!cap.ok) return false;
    r.histogram = cap.histogram;
    r.histogram.title = "Capability Histogram";
    r.probability = cap.probability;
    r.probability.title = "Normal Probability Plot";
    r.n = cap.n;
    // The analysis leaves its set sorted in the current sample.
    SampleData& sd = SessionSample(s);
    sd.MeanStdDev();
    r.mean = sd.mean;
    r.overallSigma = sd.stdDev;
    sd.ComputeStats('T');
    r.adStat = sd.adStat;
    r.adP = sd.adP;
    PStarText(r.adPText, s.confI.alpha, r.adP);
    r.adText = "A-D A²* = " + FormatNumber(s, 3, r.adStat) + ", p = " + r.adPText;
    return true;
}

// The within curve on the overall curve's points, scaled alike.
void WithinCurve(SixPackResult& r) {
    const CapabilityHistogram& h = r.histogram;
    if (!(r.withinSigma > 0) || h.counts.empty()) return;
    const long double scale = (h.relative ? 1.0L : static_cast<long double>(r.n)) * h.plan.width;
    constexpr long double rt2pi = 2.506628274631000502416L;
    for (double x : h.curveX) {
        const long double z = (x - r.mean) / r.withinSigma;
        r.withinCurveX.push_back(x);
        r.withinCurveY.push_back(static_cast<double>(scale * std::exp(-z * z / 2) / (r.withinSigma * rt2pi)));
    }
    const double peak = static_cast<double>(scale / (r.withinSigma * rt2pi));
    r.histogram.yMax = std::max(r.histogram.yMax, peak);
}

void IndicesAndSpans(Session& s, SixPackResult& r) {
    const SpecLimitsStore& spec = s.SpecLimits;
    r.haveLimits = spec.HaveUSLorLSL;
    r.haveTarget = spec.HaveTarget;
    r.target = spec.Target;
    const long double w = r.withinSigma, o = r.overallSigma;
    r.cp = CapabilityCp(s, CapabilityNormalModel, r.mean, w);
    r.cpk = CapabilityCpk(s, CapabilityNormalModel, r.mean, w);
    r.pp = CapabilityCp(s, CapabilityNormalModel, r.mean, o);
    r.ppk = CapabilityCpk(s, CapabilityNormalModel, r.mean, o);
    r.cpm = CapabilityCpm(s, r.n, r.mean, o);
    if (w > 0) r.spans.push_back({"Within", static_cast<double>(r.mean - 3 * w), static_cast<double>(r.mean + 3 * w)});
    if (o > 0) r.spans.push_back({"Overall", static_cast<double>(r.mean - 3 * o), static_cast<double>(r.mean + 3 * o)});
    if (r.haveLimits) {
        SixPackSpan specs{"Specs", spec.HaveLSL ? spec.LSL : 0, spec.HaveUSL ? spec.USL : 0, spec.HaveLSL, spec.HaveUSL};
        r.spans.push_back(specs);
    }
}

void IndexTable(Session& s, const SixPackRequest& req, SixPackResult& r) {
    const int d = std::clamp(req.decimals, 1, 9);
    ResultTable& t = r.indices;
    t.caption = "Six-Pack";
    t.header = {"Statistic", "Value"};
    auto value = [&](const std::string& name, long double x, int decimals) {
        t.AddRow({name, {FormatNumber(s, decimals, x), static_cast<double>(x)}});
    };
    value("n", static_cast<long double>(r.n), 0);
    value("Mean", r.mean, d);
    value("Std Dev (Within)", r.withinSigma, d);
    value("Std Dev (Overall)", r.overallSigma, d);
    value("(A-D)A²*", r.adStat, d);
    t.AddRow({"p-value", {r.adPText, static_cast<double>(r.adP)}});
    if (!r.haveLimits) return;
    const std::pair<const char*, long double> indices[] = {
        {"Cp", r.cp}, {"Cpk", r.cpk}, {"Pp", r.pp}, {"Ppk", r.ppk}};
    // The table carries the list's decimals; the plot's note two.
    for (const auto& [name, x] : indices) {
        value(name, x, d);
        r.indexLines.push_back(std::string(name) + "  " + FormatNumber(s, 2, x));
    }
    if (r.haveTarget) {
        value("Cpm", r.cpm, d);
        r.indexLines.push_back("Cpm  " + FormatNumber(s, 2, r.cpm));
    }
}

}  // namespace

SixPackResult AnalyseSixPack(Session& s, const SixPackRequest& req) {
    SixPackResult r;
    if (req.measure < 1 || req.measure > MaxCol(s)) {
        ErrorMessage(s, "Measure not given.");
        return r;
    }
    r.title = "Capability Six-Pack: " + ColumnTitleOrName(s, req.measure);
    if (!ChartPanels(s, req, r) || !CapabilityPanels(s, req, r)) return r;
    WithinCurve(r);
    IndicesAndSpans(s, r);
    IndexTable(s, req, r);
    r.ok = true;
    return r;
}

}  // namespace amx
