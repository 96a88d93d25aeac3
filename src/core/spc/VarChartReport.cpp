#include "spc/VarChartReport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "engine/descriptive/Intervals.h"
#include "engine/distributions/Distributions.h"
#include "session/Session.h"
#include "spc/ControlTests.h"
#include "spc/SpecLimits.h"
#include "worksheet/DataList.h"
#include "worksheet/modifications/FileModText.h"

namespace amx {

namespace {

bool Ok(double x) { return x != MissingValue; }

// A table entry in general format. The entries are doubles: their shortest
// decimal that reads back to the same double is the value, so 10.05 is not
// shown with the binary tail that 18 digits of it would print.
std::string StoredText(double x) {
    if (!std::isfinite(x)) return FormatGeneral(x);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x);
    return FormatGeneral(std::strtold(std::string(buf, res.ptr).c_str(), nullptr));
}

std::string ChosenChartsName(const TVarChartSettings& cs) {
    const bool loc = cs.LocChartType != ChartType::None, disp = cs.DispChartType != ChartType::None;
    if (loc && disp) return ChartTypeName(cs.LocChartType) + " and " + ChartTypeName(cs.DispChartType);
    return ChartTypeName(loc ? cs.LocChartType : cs.DispChartType);
}

// Index of a point's set among data.sets (sorted by set, the missing set last).
int SetIndexOf(const VarChartData& d, double set) {
    const auto& sets = d.sets;
    if (!Ok(set)) return !sets.empty() && !Ok(sets.back().set) ? static_cast<int>(sets.size()) - 1 : -1;
    int lo = 0, hi = static_cast<int>(sets.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const double m = sets[static_cast<std::size_t>(mid)].set;
        if (Ok(m) && m < set) lo = mid + 1;
        else hi = mid;
    }
    return lo < static_cast<int>(sets.size()) && sets[static_cast<std::size_t>(lo)].set == set ? lo : -1;
}

// The report's writer with the window's sizes and decimals.
class ReportLines {
public:
    ReportLines(Session& s, OutputWriter& out, const VarChartReportStyle& st) : s_(s), out_(out), st_(st) {}

    std::string Num(long double x, int decimals = -1) const {
        return FormatNumber(s_, decimals < 0 ? st_.decimals : decimals, x);
    }
    void Heading(const std::string& text) {
        out_.UnderlinedHeadingFont(st_.headingSize);
        out_.WriteLine(text);
        out_.BodyFont(st_.bodySize);
    }
    void SubHeading(const std::string& text) {
        out_.BodyFont(st_.bodySize);
        out_.WriteText("\t");
        out_.SetUnderline();
        out_.WriteText(text);
        out_.BodyFont(st_.bodySize);
        out_.WriteLine("");
    }
    void Line(const std::string& text) {
        out_.BodyFont(st_.bodySize);
        out_.WriteLine(text);
    }
    void Underlined(const std::string& text) {
        out_.BodyFont(st_.bodySize);
        out_.SetUnderline();
        out_.WriteText(text);
        out_.BodyFont(st_.bodySize);
        out_.WriteLine("");
    }
    void Blank() {
        out_.BodyFont(st_.bodySize);
        out_.WriteBlankLine();
    }
    // "\t" + label right-justified to 16 + value.
    void Labelled(const std::string& label, const std::string& value) { Line("\t" + PadLeft(label, 16) + value); }

    Session& s_;
    OutputWriter& out_;
    const VarChartReportStyle& st_;
};

struct SetView {
    const VarChartSetSummary* summary = nullptr;
    std::vector<int> points;  // in point order
    std::string suffix;       // " - Set 2", or "" with one set
};

void WriteLimitCalculations(ReportLines& r, const VarChartSetup& setup, const VarChartData& d) {
    const TVarChartSettings& cs = setup.settings;
    r.Heading("Limit Calculations");
    // Entry 23 ("Median of " + T) comes with its plural "s".
    auto centreName = [&](int entry) { return MethodTableName(entry, cs.LocChartType, cs.DispChartType); };
    auto chart = [&](int type, int method, int centreEntry) {
        r.Blank();
        r.SubHeading(ChartTypeName(type) + " Chart");
        r.Line("\t    Limits: " + MethodTableName(method, cs.LocChartType, cs.DispChartType));
        r.Line("\tCenterline: " + centreName(centreEntry));
    };
    if (cs.LocChartType != ChartType::None)
        chart(cs.LocChartType, cs.LocLimitMethod, std::clamp(21 + cs.LocCenterline, 21, 24));
    if (cs.DispChartType != ChartType::None)
        chart(cs.DispChartType, cs.DispLimitMethod, cs.DispCenterline >= 4 ? std::min(21 + cs.DispCenterline, 27) : 21);
    r.Blank();
    r.Line("\tσ Estimate Using: " +
           (d.SigmaMethod > 0 ? MethodTableName(d.SigmaMethod, cs.LocChartType, cs.DispChartType) : std::string("None")));
    r.Line("\t" + FormatGeneral(cs.StdErrors) + " Standard Errors Used");
}

void WriteControlAnalysis(ReportLines& r, Session& s, const VarChartSetup& setup, const VarChartData& d,
                          const SetView& set) {
    const TVarChartSettings& cs = setup.settings;
    r.Blank();
    r.Heading("Control Analysis" + set.suffix);
    r.Blank();
    auto chart = [&](int series, int type, int method) {
        r.SubHeading(ChartTypeName(type) + " Chart Analysis");
        r.Blank();
        if (method == Method::None) {
            r.Line("\tNo Control Tests Performed");
            r.Blank();
            return;
        }
        // Tests 1 and 9 count points; the others count maximal runs of the
        // set's consecutive points that carry the code.
        std::array<long long, ControlTestCount + 1> count{};
        std::array<bool, ControlTestCount + 1> inRun{};
        bool any = false;
        for (int p : set.points) {
            const std::string& codes = d.CodesOf(series, p);
            any = any || !codes.empty();
            for (int t = 1; t <= ControlTestCount; ++t) {
                const bool has = codes.find(ControlTestCodes[t - 1]) != std::string::npos;
                if (has && (t == 1 || t == 9 || !inRun[static_cast<std::size_t>(t)])) ++count[static_cast<std::size_t>(t)];
                inRun[static_cast<std::size_t>(t)] = has;
            }
        }
        if (!any) {
            r.Line("\tControl Tests - OK");
            r.Blank();
            return;
        }
        for (int t = 1; t <= ControlTestCount; ++t)
            if (count[static_cast<std::size_t>(t)] > 0)
                r.Line("\t" + PadLeft(std::to_string(count[static_cast<std::size_t>(t)]), 4) + " Found: " +
                       ControlTestName(s.ControlTests, t));
        r.Blank();
    };
    if (cs.LocChartType != ChartType::None) chart(0, cs.LocChartType, cs.LocLimitMethod);
    if (cs.DispChartType != ChartType::None) chart(1, cs.DispChartType, cs.DispLimitMethod);
}

void WriteCapability(ReportLines& r, Session& s, const VarChartData& d, const SetView& set,
                     const std::vector<double>& values) {
    const auto& T = d.table;
    r.Blank();
    r.Heading("Capability and Performance Analysis" + set.suffix);
    r.Blank();
    const int first = set.points.front();
    const double xbar = T.at(VarCol::GrandMean, first);
    const double sigma = T.at(VarCol::ProcessSigma, first);
    // Overall standard deviation from the subgroup statistics: within plus
    // between sums of squares over N - 1 (equal to the sample standard
    // deviation of the set's values).
    long double totalN = 0, within = 0, between = 0, dfWithin = 0;
    for (int p : set.points) {
        const long double n = std::llround(T.at(VarCol::N, p));
        const double sd = T.at(VarCol::StdDev, p), m = T.at(VarCol::Mean, p);
        totalN += n;
        if (Ok(sd)) within += (n - 1) * static_cast<long double>(sd) * sd;
        if (Ok(m) && Ok(xbar)) between += n * (static_cast<long double>(m) - xbar) * (static_cast<long double>(m) - xbar);
        dfWithin += n - 1;
    }
    double S = MissingValue;
    if (Ok(xbar)) {
        const long double div = dfWithin + static_cast<long double>(set.points.size()) - 1;
        const long double v = div >= 1 ? (within + between) / div : 0;
        S = v > 0 ? static_cast<double>(std::sqrt(v)) : 0.0;
    }
    if (Ok(xbar)) r.Labelled("Mean = ", r.Num(xbar));
    if (Ok(S)) r.Labelled("Std Dev = ", r.Num(S));
    if (Ok(sigma)) r.Labelled("Std Dev (Est) = ", r.Num(sigma));
    r.Labelled("Total n = ", r.Num(totalN, 0));

    const SpecLimitsStore& spec = s.SpecLimits;
    if (!spec.HaveUSLorLSL || !spec.SpecsInOrder) return;
    r.Blank();
    if (Ok(sigma) && Ok(xbar)) {
        r.SubHeading("Capability Measures (Using σ Estimate)");
        r.Labelled("Cp  = ", r.Num(CapabilityCp(s, 0, xbar, sigma), 3));
        r.Labelled("Cpk = ", r.Num(CapabilityCpk(s, 0, xbar, sigma), 3));
        if (spec.HaveTarget) r.Labelled("Cpm = ", r.Num(CapabilityCpm(s, -1, xbar, sigma), 3));
        r.Blank();
        r.SubHeading("Potential Estimated Parts Per Million");
        // A zero sigma estimate (every subgroup constant) gives no normal
        // tail: the lines are left out rather than dividing by it.
        if (sigma > 0) {
            const long double above = spec.HaveUSL ? NormalTail(1, (spec.USL - xbar) / sigma) * 1e6L : 0;
            const long double below = spec.HaveLSL ? NormalTail(1, (xbar - spec.LSL) / sigma) * 1e6L : 0;
            auto ppm = [&](long double x) { return PadLeft(FormatSignificant(s, 3, x), 9); };
            if (spec.HaveUSL) r.Line("\t\tAbove Upper Spec  = " + ppm(above));
            if (spec.HaveLSL) r.Line("\t\tBelow Lower Spec  = " + ppm(below));
            if (spec.HaveUSL && spec.HaveLSL) r.Line("\t\tTotal Out of Spec = " + ppm(above + below));
        }
        r.Blank();
        r.SubHeading("Performance Measures");
        if (Ok(S)) {
            r.Labelled("Pp  = ", r.Num(CapabilityCp(s, 0, xbar, S), 3));
            r.Labelled("Ppk = ", r.Num(CapabilityCpk(s, 0, xbar, S), 3));
            if (spec.HaveTarget) {
                r.Labelled("Ppm = ", r.Num(CapabilityCpm(s, static_cast<long long>(totalN), xbar, S), 3));
                // USL = LSL leaves no tolerance to take the distance as a share of.
                if (spec.HaveUSL && spec.HaveLSL && spec.USL - spec.LSL > 0)
                    r.Labelled("%Off-Target = ",
                               r.Num(std::fabs(static_cast<long double>(xbar) - spec.Target) * 100 / (spec.USL - spec.LSL), 2) +
                                   "%");
            }
        }
        r.Blank();
    } else {
        r.Line("\t(Capability not calculated with user defined limits)");
        r.Blank();
    }
    r.SubHeading("Actual Observed Nonconforming   Count       ppm");
    // Counted as SampleData::CountAbove and CountBelow count: strictly
    // beyond the limit.
    long long above = 0, below = 0;
    for (double v : values) {
        if (spec.HaveUSL && v > spec.USL + 1e-20L) ++above;
        if (spec.HaveLSL && v < spec.LSL - 1e-20L) ++below;
    }
    auto line = [&](const char* label, long long c) {
        const long double ppm = totalN > 0 ? static_cast<long double>(c) * 1e6L / totalN : 0;
        r.Line("\t" + Spaces(7) + label + PadLeft(FormatWithCommas(0, c), 10) +
               PadLeft(FormatSignificant(s, 3, ppm), 10));
    };
    if (spec.HaveUSL) line("Above Upper Spec  = ", above);
    if (spec.HaveLSL) line("Below Lower Spec  = ", below);
    if (spec.HaveUSL && spec.HaveLSL) line("Total Out of Spec = ", above + below);
}

void WriteCorrelation(ReportLines& r, Session& s, const VarChartSetup& setup, const VarChartData& d,
                      const SetView& set) {
    const TVarChartSettings& cs = setup.settings;
    r.Blank();
    r.Heading(ChartTypeName(cs.LocChartType) + "/" + ChartTypeName(cs.DispChartType) + " Correlation" + set.suffix);
    r.Blank();
    TCorr corr;
    corr.Init();
    for (int p : set.points) corr.AddPair(d.table.at(VarCol::Dispersion, p), d.table.at(VarCol::Location, p));
    const int saved = s.StatErrorCode;
    const long double rr = corr.PearsonR(s);
    s.StatErrorCode = saved;
    if (corr.Error) r.Line("\tCorrelation Cannot be Calculated!");
    else r.Line("\tr = " + r.Num(rr, 3) + "   p = " + r.Num(corr.pvalue, 3));
}

void WriteAnova(ReportLines& r, Session& s, int column, const VarChartData& d, const SetView& set,
                const std::string& axisTitle) {
    const auto& T = d.table;
    const int dec = r.st_.decimals;
    r.Blank();
    r.Heading("Oneway ANOVA" + set.suffix);
    r.Blank();
    const double grand = T.at(VarCol::GrandMean, set.points.front());
    long double ssb = 0, ssw = 0, dfw = 0, N = 0, sumN2 = 0;
    for (int p : set.points) {
        const long double n = std::llround(T.at(VarCol::N, p));
        const double m = T.at(VarCol::Mean, p), sd = T.at(VarCol::StdDev, p);
        if (Ok(m) && Ok(grand)) ssb += n * (static_cast<long double>(m) - grand) * (static_cast<long double>(m) - grand);
        if (Ok(sd)) ssw += (n - 1) * static_cast<long double>(sd) * sd;
        dfw += n - 1;
        N += n;
        sumN2 += n * n;
    }
    const long double dfb = static_cast<long double>(set.points.size()) - 1;
    if (dfw <= 0) {
        r.Line("\tCannot Perform ANOVA - No Within Variation Found!");
        return;
    }
    if (dfb <= 0) {
        r.Line("\tCannot Perform ANOVA - Single or No Groups Found!");
        return;
    }
    const long double msb = ssb / dfb, msw = ssw / dfw;
    const long double F = msw != 0 ? msb / msw : 0;
    const int saved = s.StatErrorCode;
    const long double p = FTail(s, 1, dfb, dfw, F);
    s.StatErrorCode = saved;
    // Unbalanced one-way random effects: n0 = (N - sum n_i^2 / N)/(k - 1)
    // (Searle, Casella and McCulloch, Variance Components, 1992, ch. 3).
    const long double n0 = (N - sumN2 / N) / dfb;
    const long double varB = n0 > 0 ? std::max((msb - msw) / n0, 0.0L) : 0;
    const long double total = varB + msw;
    const long double icc = total > 0 ? varB / total : 0;

    r.Line(ColumnTitleOrName(s, column) + " by " + axisTitle);
    r.Blank();
    r.Underlined(PadLeft("Source", 16) + PadLeft("df", 10) + PadLeft("SS", 12) + PadLeft("MS", 12) + PadLeft("F", 10) +
                 PadLeft("p", 10));
    std::string pText;
    PStarText(pText, VarChartAnovaAlpha, p);
    r.Line(PadLeft("Between Samples", 16) + FormatNumberPadLeft(s, 10, 0, dfb) + FormatNumberPadLeft(s, 12, dec, ssb) +
           FormatNumberPadLeft(s, 12, dec, msb) + FormatNumberPadLeft(s, 10, 3, F) + PadLeft(pText, 10));
    r.Line(PadLeft("Within Samples", 16) + FormatNumberPadLeft(s, 10, 0, dfw) + FormatNumberPadLeft(s, 12, dec, ssw) +
           FormatNumberPadLeft(s, 12, dec, msw));
    r.Line(PadLeft("Total", 16) + FormatNumberPadLeft(s, 10, 0, dfb + dfw) + FormatNumberPadLeft(s, 12, dec, ssb + ssw));
    r.Blank();
    r.SubHeading("Random Effects Analysis:");
    auto var = [&](const char* label, long double v) {
        r.Line(std::string(label) + FormatNumberPadRight(s, 15, dec, v) + "Std Dev = " + r.Num(std::sqrt(v)));
    };
    var(" Sample-to-Sample Variance = ", varB);
    var("    Within-Sample Variance = ", msw);
    var("            Total Variance = ", total);
    r.Line("    Intraclass Correlation = " + r.Num(icc * 100, 2) + "%");
}

}  // namespace

std::string VarChartTitleLine(const Session& s, const VarChartSetup& setup, const ChartSelection& sel) {
    std::string line = ChosenChartsName(setup.settings) + " Chart: " + ColumnTitleOrName(s, sel.column);
    if (setup.settings.Layout >= 8 && setup.settings.Layout <= 14) line += " (" + GetRunName(s, sel.run, setup.run) + ")";
    return line;
}

std::string VarChartAxisTitle(const Session& s, const VarChartSetup& setup) {
    const int c = setup.settings.AxisLabelColumn;
    return c > 0 ? ColumnTitleOrName(s, c) : std::string("Point");
}

std::vector<std::vector<double>> VarChartSetValues(Session& s, const VarChartSetup& setup, const ChartSelection& sel,
                                                   const VarChartData& data) {
    std::vector<std::vector<double>> out(data.sets.size());
    const auto& T = data.table;
    auto bucket = [&](int p, const double* v, std::size_t n) {
        const int k = SetIndexOf(data, T.at(VarCol::Set, p));
        if (k >= 0) out[static_cast<std::size_t>(k)].insert(out[static_cast<std::size_t>(k)].end(), v, v + n);
    };
    if (static_cast<int>(data.RawValues.size()) == data.N) {
        for (int p = 1; p <= data.N; ++p) {
            const auto& v = data.RawValues[static_cast<std::size_t>(p - 1)];
            bucket(p, v.data(), v.size());
        }
        return out;
    }
    const SubgroupList groups = FormSubgroups(s, setup, sel, false);
    if (static_cast<int>(groups.size()) != data.N) return out;
    for (int p = 1; p <= data.N; ++p) {
        const std::size_t i = static_cast<std::size_t>(p - 1);
        bucket(p, groups.values.data() + groups.offset[i], groups.count(i));
    }
    return out;
}

bool WriteVarChartReport(Session& s, OutputWriter& out, const VarChartReportRequest& req,
                         const VarChartReportStyle& style) {
    if (!req.setup || !req.selection || !req.data) return false;
    const VarChartSetup& setup = *req.setup;
    const VarChartData& d = *req.data;
    const TVarChartSettings& cs = setup.settings;
    ReportLines r(s, out, style);
    const int column = req.selection->column;

    // 1. title line
    out.HeadingFont(style.titleSize);
    out.WriteLine(VarChartTitleLine(s, setup, *req.selection));
    r.Blank();
    // 2. title, data file, file modifications
    if (!s.UserChartTitle.empty()) {
        r.Heading("Title");
        r.Blank();
        r.Line("\t" + s.UserChartTitle);
        r.Blank();
    }
    if (!s.DataFilename.empty()) {
        r.Heading("Data File");
        r.Blank();
        r.Line("\t" + s.DataFilename);
        r.Blank();
    }
    if (GetFileModString(s)) {
        r.Heading("File Modifications");
        r.Blank();
        r.Line("\t" + s.FileModStringTab);
        r.Blank();
    }
    // 3. specifications
    SetSpecLimits(s, static_cast<double>(ColumnLSL(s, column)), static_cast<double>(ColumnTarget(s, column)),
                  static_cast<double>(ColumnUSL(s, column)));
    const SpecLimitsStore& spec = s.SpecLimits;
    if (spec.SpecsInOrder) {
        r.Heading("Specifications");
        r.Blank();
        if (spec.HaveUSL) r.Line("\t   USL = " + r.Num(spec.USL));
        if (spec.HaveTarget) r.Line("\tTarget = " + r.Num(spec.Target));
        if (spec.HaveLSL) r.Line("\t   LSL = " + r.Num(spec.LSL));
        r.Blank();
    }
    // 4. limit calculations
    WriteLimitCalculations(r, setup, d);

    // 5. per set
    std::vector<SetView> sets(d.sets.size());
    for (std::size_t k = 0; k < d.sets.size(); ++k) {
        sets[k].summary = &d.sets[k];
        if (d.sets.size() > 1) sets[k].suffix = " - Set " + d.sets[k].name;
    }
    for (int p = 1; p <= d.N; ++p) {
        const int k = SetIndexOf(d, d.table.at(VarCol::Set, p));
        if (k >= 0) sets[static_cast<std::size_t>(k)].points.push_back(p);
    }
    std::erase_if(sets, [](const SetView& v) { return v.points.empty(); });
    const auto values = VarChartSetValues(s, setup, *req.selection, d);
    auto valuesOf = [&](const SetView& v) -> const std::vector<double>& {
        static const std::vector<double> none;
        const auto k = static_cast<std::size_t>(v.summary - d.sets.data());
        return k < values.size() ? values[k] : none;
    };
    for (const auto& v : sets) WriteControlAnalysis(r, s, setup, d, v);
    for (const auto& v : sets) WriteCapability(r, s, d, v, valuesOf(v));
    const bool both = req.locationShown && req.dispersionShown && cs.LocChartType != ChartType::None &&
                      cs.DispChartType != ChartType::None;
    if (both)
        for (const auto& v : sets) WriteCorrelation(r, s, setup, d, v);
    for (const auto& v : sets) WriteAnova(r, s, column, d, v, req.axisTitle);
    return true;
}

// ---- grid ------------------------------------------------------------------

PointInfoGrid::PointInfoGrid(const VarChartSetup& setup, const VarChartData& data, NumberFormatKind numberFormat)
    : data_(&data), format_(numberFormat) {
    const TVarChartSettings& cs = setup.settings;
    locName_ = ChartTypeName(cs.LocChartType);
    dispName_ = ChartTypeName(cs.DispChartType);
    auto limits = [](int method) { return method != Method::None && method != Method::CenterlineOnly; };
    columns_.push_back(PointColumn::Point);
    if (cs.AxisLabelColumn > 0) columns_.push_back(PointColumn::Labels);
    if (cs.SetsColumn > 0) columns_.push_back(PointColumn::Set);
    if (cs.LocChartType != ChartType::X) columns_.push_back(PointColumn::N);
    if (cs.LocChartType != ChartType::None) {
        columns_.push_back(PointColumn::Location);
        if (limits(cs.LocLimitMethod)) columns_.push_back(PointColumn::LocLCL);
        if (cs.LocLimitMethod != Method::None) columns_.push_back(PointColumn::LocCL);
        if (limits(cs.LocLimitMethod)) {
            columns_.push_back(PointColumn::LocUCL);
            columns_.push_back(PointColumn::LocCodes);
        }
    }
    if (cs.DispChartType != ChartType::None) {
        columns_.push_back(PointColumn::Dispersion);
        if (limits(cs.DispLimitMethod)) columns_.push_back(PointColumn::DispLCL);
        if (cs.DispLimitMethod != Method::None) columns_.push_back(PointColumn::DispCL);
        if (limits(cs.DispLimitMethod)) {
            columns_.push_back(PointColumn::DispUCL);
            columns_.push_back(PointColumn::DispCodes);
        }
    }
    columns_.push_back(PointColumn::Sigma);
}

int PointInfoGrid::ColumnOf(PointColumn kind) const {
    const auto it = std::find(columns_.begin(), columns_.end(), kind);
    return it == columns_.end() ? -1 : static_cast<int>(it - columns_.begin());
}

std::string PointInfoGrid::Header(int col) const {
    switch (Kind(col)) {
        case PointColumn::Point: return "Point";
        case PointColumn::Labels: return "Labels";
        case PointColumn::Set: return "Set";
        case PointColumn::N: return "n";
        case PointColumn::Location: return locName_;
        case PointColumn::LocLCL: return "LCL(Loc)";
        case PointColumn::LocCL: return "CL(Loc)";
        case PointColumn::LocUCL: return "UCL(Loc)";
        case PointColumn::LocCodes: return "Codes (Loc)";
        case PointColumn::Dispersion: return dispName_;
        case PointColumn::DispLCL: return "LCL(Disp)";
        case PointColumn::DispCL: return "CL(Disp)";
        case PointColumn::DispUCL: return "UCL(Disp)";
        case PointColumn::DispCodes: return "Codes (Disp)";
        case PointColumn::Sigma: return "Sigma Est";
    }
    return {};
}

bool PointInfoGrid::UsesDecimals(int col) const {
    switch (Kind(col)) {
        case PointColumn::Point:
        case PointColumn::Set:
        case PointColumn::N:
        case PointColumn::LocCodes:
        case PointColumn::DispCodes: return false;
        default: return true;
    }
}

double PointInfoGrid::Value(int col, int row) const {
    if (!data_ || row < 1 || row > data_->N) return MissingValue;
    const auto& T = data_->table;
    switch (Kind(col)) {
        case PointColumn::Point: return row;
        case PointColumn::Labels: return T.at(VarCol::Axis, row);
        case PointColumn::Set: return T.at(VarCol::Set, row);
        case PointColumn::N: return T.at(VarCol::N, row);
        case PointColumn::Location: return T.at(VarCol::Location, row);
        case PointColumn::LocLCL: return T.at(VarCol::LocLCL, row);
        case PointColumn::LocCL: return T.at(VarCol::LocCL, row);
        case PointColumn::LocUCL: return T.at(VarCol::LocUCL, row);
        case PointColumn::Dispersion: return T.at(VarCol::Dispersion, row);
        case PointColumn::DispLCL: return T.at(VarCol::DispLCL, row);
        case PointColumn::DispCL: return T.at(VarCol::DispCL, row);
        case PointColumn::DispUCL: return T.at(VarCol::DispUCL, row);
        case PointColumn::Sigma: return T.at(VarCol::ProcessSigma, row);
        case PointColumn::LocCodes:
        case PointColumn::DispCodes: return MissingValue;
    }
    return MissingValue;
}

std::string PointInfoGrid::Cell(int col, int row, int decimals) const {
    if (col < 0 || col >= Columns()) return {};
    if (row == 0) return Header(col);
    if (!data_ || row < 1 || row > data_->N) return {};
    const PointColumn k = Kind(col);
    if (k == PointColumn::LocCodes) return data_->CodesOf(0, row);
    if (k == PointColumn::DispCodes) return data_->CodesOf(1, row);
    if (k == PointColumn::Point) return std::to_string(row);
    const double v = Value(col, row);
    if (!Ok(v)) return {};
    return UsesDecimals(col) && decimals >= 0 ? FormatNumber(format_, decimals, v) : StoredText(v);
}

PointCellState PointInfoGrid::State(int col, int row) const {
    if (!data_ || row < 1 || row > data_->N || col < 0 || col >= Columns()) return PointCellState::Plain;
    switch (Kind(col)) {
        case PointColumn::Location:
            return ColumnOf(PointColumn::LocCodes) >= 0 && !data_->CodesOf(0, row).empty() ? PointCellState::Yellow
                                                                                           : PointCellState::Lime;
        case PointColumn::Dispersion:
            return ColumnOf(PointColumn::DispCodes) >= 0 && !data_->CodesOf(1, row).empty() ? PointCellState::Yellow
                                                                                            : PointCellState::Lime;
        case PointColumn::LocCodes:
            return data_->CodesOf(0, row).empty() ? PointCellState::Plain : PointCellState::Yellow;
        case PointColumn::DispCodes:
            return data_->CodesOf(1, row).empty() ? PointCellState::Plain : PointCellState::Yellow;
        default: return PointCellState::Plain;
    }
}

ResultTable PointInfoGrid::ToResultTable(int decimals) const {
    ResultTable t;
    t.caption = "Point Information";
    for (int c = 0; c < Columns(); ++c) t.header.push_back(Header(c));
    t.rows.reserve(static_cast<std::size_t>(Rows()));
    for (int r = 1; r <= Rows(); ++r) {
        std::vector<ResultCell> row;
        row.reserve(static_cast<std::size_t>(Columns()));
        for (int c = 0; c < Columns(); ++c) {
            std::string text = Cell(c, r, decimals);
            if (text.empty() || !UsesDecimals(c)) row.emplace_back(std::move(text));
            else row.emplace_back(std::move(text), Value(c, r));
        }
        t.AddRow(row);
    }
    return t;
}

}  // namespace amx
