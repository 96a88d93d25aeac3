#include "spc/AttrChart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "session/Session.h"
#include "spc/ControlLimits.h"
#include "spc/ControlTests.h"
#include "worksheet/MeasureColumns.h"

namespace amx {

namespace {

constexpr double Missing = MissingValue;
bool Ok(double x) { return x != MissingValue; }

const char* const TypeNames[AttrType::Count] = {"p", "np", "c", "u"};
const char* const MethodNames[AttrMethod::Count] = {"None",
                                                    "Exact",
                                                    "Normal Approximation",
                                                    "Average Moving Range",
                                                    "Median Moving Range",
                                                    "Standard Deviation",
                                                    "Centerline Only",
                                                    "User Defined"};
const char* const CentreNames[AttrCenter::Count] = {"Mean", "Median", "Known Parameter"};

bool ParseNumber(std::string_view text, long double& out) {
    std::string t = RemoveCommas(text);
    if (t.find_first_not_of(' ') == std::string::npos) return false;
    int err = 0;
    long double v = ConvertExtended(t, err);
    if (err != 0 || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool Contains(const std::vector<int>& v, int c) { return std::find(v.begin(), v.end(), c) != v.end(); }

bool SetsShown(const AttrSetupState& st) {
    return st.method != AttrMethod::None && st.method != AttrMethod::UserDefined && st.centre != AttrCenter::Known &&
           st.columnCount > 1;
}

long double MedianOf(std::vector<long double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0L;
}

}  // namespace

// ---- names ------------------------------------------------------------------------

std::string AttrTypeName(int type) { return type >= 0 && type < AttrType::Count ? TypeNames[type] : ""; }
std::string AttrMethodName(int method) {
    return method >= 0 && method < AttrMethod::Count ? MethodNames[method] : "";
}
std::string AttrCenterName(int centre) { return centre >= 0 && centre < AttrCenter::Count ? CentreNames[centre] : ""; }
std::string AttrAxisTitle(int type) {
    return type == AttrType::P ? "Proportion" : type == AttrType::U ? "Rate" : "Count";
}
std::string AttrParameterLabel(int type) { return type == AttrType::C || type == AttrType::U ? "Lambda:" : "Pi:"; }

std::string AttrMethodSummaryText(int type, int method) {
    switch (method) {
        case AttrMethod::Exact:
            return type == AttrType::P || type == AttrType::NP ? "Exact Binomial Limits" : "Exact Poisson Limits";
        case AttrMethod::Normal: return "Normal Approximation Limits";
        case AttrMethod::AverageMR: return "Std Error from Avg MR";
        case AttrMethod::MedianMR: return "Std Error from Median MR";
        case AttrMethod::StdDev: return "Std Error from Std Dev";
        case AttrMethod::UserDefined: return "User Defined Limits";
        default: return {};
    }
}

// ---- setup state ---------------------------------------------------------------------

AttrSetupVisibility AttrVisibilityOf(const AttrSetupState& st) {
    AttrSetupVisibility v;
    v.referenceTab = st.columnCount > 1;
    v.constantBoxes = st.columnCount != 1;
    for (int t = 0; t < 2; ++t) v.sizeButton[t] = !st.fields[t].constant && st.columnCount > 1;
    v.centerline = st.method != AttrMethod::None && st.method != AttrMethod::UserDefined;
    v.parameter = v.centerline && st.centre == AttrCenter::Known;
    v.userLimits = st.method == AttrMethod::UserDefined;
    for (int i = 0; i < 3; ++i) v.userEdit[i] = v.userLimits && st.userBox[i];
    v.sets = SetsShown(st);
    v.stdErr = st.method != AttrMethod::None && st.method != AttrMethod::CenterlineOnly;
    v.parameterLabel = AttrParameterLabel(st.type);
    return v;
}

void ApplyAttrRules(AttrSetupState& st) {
    if (st.columnCount == 1)
        for (auto& f : st.fields) f.constant = true;
    if (!SetsShown(st))
        for (auto& f : st.fields) f.setsColumn = 0;
    for (auto& f : st.fields)
        if (f.constant) f.sizeColumn = 0;
}

std::vector<int> AttrDataVariables(const AttrSetupState& st, int tab) {
    std::vector<int> out;
    const AttrSizeFields& f = st.fields[tab == AttrTab::Reference ? 1 : 0];
    for (int c = 1; c <= st.columnCount; ++c) {
        if (c == f.sizeColumn || c == f.setsColumn) continue;
        if (tab == AttrTab::Reference ? (c == st.refMeasure || Contains(st.groupColumns, c)) : Contains(st.measures, c))
            continue;
        out.push_back(c);
    }
    return out;
}

void ChooseAttrType(AttrSetupState& st, int type) {
    st.type = std::clamp(type, 0, AttrType::Count - 1);
    if (st.type == AttrType::C) {
        for (auto& f : st.fields) {
            f.sizeColumn = 0;
            f.sizeText = "1";
            f.constant = true;
        }
    }
    ApplyAttrRules(st);
}

void ChooseAttrMethod(AttrSetupState& st, int method) {
    st.method = std::clamp(method, 0, AttrMethod::Count - 1);
    ApplyAttrRules(st);
}

void ChooseAttrCentre(AttrSetupState& st, int centre) {
    st.centre = std::clamp(centre, 0, AttrCenter::Count - 1);
    ApplyAttrRules(st);
}

void SetAttrConstant(AttrSetupState& st, int tab, bool on) {
    AttrSizeFields& f = st.fields[tab == AttrTab::Reference ? 1 : 0];
    f.constant = on || st.columnCount == 1;
    if (f.constant) f.sizeColumn = 0;
    ApplyAttrRules(st);
}

void ResetAttrSetup(AttrSetupState& st, int columns) {
    st.columnCount = columns;
    st.tab = AttrTab::Columns;
    st.measures.clear();
    st.refMeasure = 0;
    st.groupColumns.clear();
    for (auto& f : st.fields) {
        f.sizeColumn = 0;
        f.sizeText.clear();
        f.setsColumn = 0;
    }
    st.axisLabelColumn = 0;
    ApplyAttrRules(st);
}

// ---- "&Action" -----------------------------------------------------------------------

bool ValidateAttrChartSetup(Session& s, const AttrSetupState& stIn, AttrChartSetup& out, std::string& message) {
    message.clear();
    auto fail = [&](const char* text) {
        message = text;
        return false;
    };
    auto beep = [&] {
        Beep(s);
        return false;
    };
    AttrSetupState st = stIn;
    ApplyAttrRules(st);
    // Everything goes into a local record first: a refused action leaves the
    // committed settings, which the hidden chart window still draws from, as
    // they were.
    AttrChartSetup next;
    TAttrChartSettings& cs = next.settings;
    cs.AttrChartType = static_cast<std::uint8_t>(st.type);
    cs.ChartTypeName = AttrTypeName(st.type);
    cs.AttrLimitMethod = static_cast<std::uint8_t>(st.method);
    cs.AxisLabelColumn = st.axisLabelColumn >= 1 && st.axisLabelColumn <= st.columnCount ? st.axisLabelColumn : 0;
    cs.CenterlineMedian = st.centre == AttrCenter::Median;
    cs.CenterlineName = AttrCenterName(st.centre);

    const bool centreShown = st.method != AttrMethod::None && st.method != AttrMethod::UserDefined;
    cs.ParameterKnown = false;
    if (centreShown && st.centre == AttrCenter::Known) {
        // A proportion or a rate is never negative.
        long double v = 0;
        if (!ParseNumber(st.parameterText, v) || v < 0) return fail("Known Parameter Not Valid!");
        cs.ParameterKnown = true;
        cs.KnownParameter = v;
    }
    if (st.method == AttrMethod::UserDefined) {
        double* dest[3] = {&cs.UserUCL, &cs.UserCL, &cs.UserLCL};
        for (int i = 0; i < 3; ++i) {
            if (!st.userBox[i]) continue;
            long double v = 0;
            if (!ParseNumber(st.userText[i], v)) return fail("User Defined Limits Not Valid!");
            *dest[i] = static_cast<double>(v);
        }
        if ((Ok(cs.UserCL) && Ok(cs.UserLCL) && cs.UserCL < cs.UserLCL) ||
            (Ok(cs.UserUCL) && Ok(cs.UserCL) && cs.UserUCL < cs.UserCL) ||
            (Ok(cs.UserUCL) && Ok(cs.UserLCL) && cs.UserUCL < cs.UserLCL))
            return fail("User Defined Limits Not Valid!");
    }
    // k multiplies every standard error and divides the user-defined ones: a
    // k of 0 would put the centre at 0 or the limits on the centre, and a
    // negative one would cross the limits.
    if (st.method != AttrMethod::None && st.method != AttrMethod::CenterlineOnly) {
        long double k = 0;
        if (!ParseNumber(st.stdErrText, k) || !(k > 0)) return fail("Std Err Not Valid!");
        cs.StdErrors = k;
    } else {
        long double k = 3;
        if (ParseNumber(st.stdErrText, k) && k > 0) cs.StdErrors = k;
    }
    cs.StdErrorsText = st.stdErrText;

    TRunInfo& ri = next.run;
    ri.InitRunInfo();
    auto sizeGiven = [&](const AttrSizeFields& f) {
        long double n = 0;
        if (f.constant) {
            if (!ParseNumber(f.sizeText, n) || n == 0) return false;
            cs.SizeIsConstant = true;
            cs.ConstantSize = n;
            cs.SizeColumn = 0;
            return true;
        }
        cs.SizeIsConstant = false;
        cs.SizeColumn = f.sizeColumn;
        return f.sizeColumn > 0;
    };
    if (st.columnCount == 1) {
        AttrSizeFields f = st.fields[0];
        f.constant = true;
        if (!sizeGiven(f)) return fail("Sample size not given!");
        cs.SetsColumn = 0;
        ri.ColRefRun = SelectionMode::Columns;
        next.include[1] = true;
        ri.Afirst = ri.Alast = 1;
        ri.GroupName.clear();
        ri.MeasureName = "Value";
    } else if (st.tab == AttrTab::Columns) {
        const AttrSizeFields& f = st.fields[0];
        if (!sizeGiven(f)) return fail("Sample size not given!");
        cs.SetsColumn = SetsShown(st) ? f.setsColumn : 0;
        if (st.measures.empty()) return beep();
        ri.ColRefRun = SelectionMode::Columns;
        std::vector<int> m = st.measures;
        std::sort(m.begin(), m.end());
        for (int c : m)
            if (c >= 1 && c < ColumnSlots) next.include[c] = true;
        ri.Afirst = m.front();
        ri.Alast = m.back();
        ri.GroupName.clear();
        ri.MeasureName = "Value";
    } else {
        const AttrSizeFields& f = st.fields[1];
        if (!sizeGiven(f)) return fail("Sample size not given!");
        cs.SetsColumn = SetsShown(st) ? f.setsColumn : 0;
        if (st.groupColumns.empty() || st.refMeasure <= 0) return beep();
        ri.measure = st.refMeasure;
        const std::size_t k = std::min<std::size_t>(st.groupColumns.size(), MaxColumns);
        ri.RefArray[0] = static_cast<std::uint16_t>(k);
        for (std::size_t i = 0; i < k; ++i) ri.RefArray[i + 1] = static_cast<std::uint16_t>(st.groupColumns[i]);
        if (k == 1) {
            ri.ColRefRun = SelectionMode::SingleGroupRuns;
            ri.index = st.groupColumns.front();
            ri.GroupName = ColumnTitleOrName(s, ri.index);
        } else {
            ri.ColRefRun = SelectionMode::Runs;
            std::string names;
            for (std::size_t i = 0; i < k; ++i) names += (i ? ", " : "") + ColumnTitleOrName(s, st.groupColumns[i]);
            ri.GroupName = names;
        }
        EnsureDataCurrent(s);
        if (!SetRunData(s, ri)) return false;  // SetRunData has shown its error
        ri.Afirst = 1;
        ri.Alast = ri.MaxRun;
        ri.MeasureName = ColumnTitleOrName(s, ri.measure);
    }
    // Counts and sample sizes are numbers, never a text column's level codes.
    std::vector<int> counted = st.columnCount == 1            ? std::vector<int>{1}
                               : st.tab == AttrTab::Columns ? st.measures
                                                            : std::vector<int>{st.refMeasure};
    if (cs.SizeColumn > 0) counted.push_back(cs.SizeColumn);
    message = TextMeasureRefusal(s, counted);
    if (!message.empty()) return false;
    out = std::move(next);
    return true;
}

// ---- selections --------------------------------------------------------------------------

namespace {

bool ByRuns(const TRunInfo& ri) {
    return ri.ColRefRun == SelectionMode::Runs || ri.ColRefRun == SelectionMode::SingleGroupRuns;
}

// Calls f(row) for every row of item v that passes Process If, in worksheet
// order; stops early when f returns false.
template <class F>
void ForRowsOf(const Session& s, const AttrChartSetup& setup, int v, F f) {
    const TRunInfo& ri = setup.run;
    if (ByRuns(ri)) {
        if (v < 1 || v > ri.MaxRun) return;
        const auto span = s.DataList.RunRows(v);
        for (const auto* r = span.first; r != span.last; ++r)
            if (ProcessOK(s, *r) && !f(*r)) return;
    } else {
        if (v < 1 || v >= ColumnSlots || !setup.include[v]) return;
        const int n = s.DataList.Ncount;
        for (int r = 1; r <= n; ++r)
            if (ProcessOK(s, r) && !f(r)) return;
    }
}

int CountColumn(const AttrChartSetup& setup, int v) { return ByRuns(setup.run) ? setup.run.measure : v; }

}  // namespace

std::vector<AttrSelection> BuildAttrSelections(Session& s, const AttrChartSetup& setup) {
    std::vector<AttrSelection> out;
    EnsureDataCurrent(s);
    const TRunInfo& ri = setup.run;
    for (int v = ri.Afirst; v >= 1 && v <= ri.Alast; ++v) {
        const int column = CountColumn(setup, v);
        const double* counts = s.DataList.ColumnData(column);
        bool any = false;
        ForRowsOf(s, setup, v, [&](int r) {
            any = DataValid(s, counts[r]);
            return !any;
        });
        if (!any) continue;
        out.push_back({v, ByRuns(ri) ? GetRunName(s, v, ri) : ColumnName(s, v)});
    }
    return out;
}

// ---- loading ---------------------------------------------------------------------------------

const std::string& AttrChartData::CodesOf(int point) const {
    static const std::string none;
    return point >= 1 && point < static_cast<int>(Codes.size()) ? Codes[point] : none;
}

namespace {

struct PointLimits {
    double lcl = Missing, cl = Missing, ucl = Missing, se = Missing;
};

// The limits of one point of a set at size n from the set's centre f and
// spread e.
PointLimits LimitsAt(Session& s, const TAttrChartSettings& cs, long double f, long double e, long double n,
                     long long& calls) {
    PointLimits p;
    const int type = cs.AttrChartType;
    const bool counts = type == AttrType::NP || type == AttrType::C;
    const long double c = counts ? f * n : f;
    const long double k = cs.StdErrors;
    switch (cs.AttrLimitMethod) {
        case AttrMethod::CenterlineOnly: p.cl = static_cast<double>(c); break;
        case AttrMethod::Exact:
        case AttrMethod::Normal: {
            long double CL = 0, UCL = 0, LCL = 0, sigma = 0;
            MissingLimits missing;
            ++calls;
            const int status = ControlLimits(s, ChartProportion + type,
                                             cs.AttrLimitMethod == AttrMethod::Exact ? MethodExact : MethodApproximate,
                                             CL, c, k, n, UCL, LCL, sigma, &missing);
            if (status == LimitsZeroStatistic) {
                p.cl = 0;
            } else if (status > 0) {
                p.cl = static_cast<double>(c);
            } else {
                p.cl = static_cast<double>(CL);
                p.se = static_cast<double>(sigma);
                // A clipped UCL stays (1 on a p chart, n on an np chart)
                // unless the status says it does not exist; an exact search
                // can find neither limit, which the status cannot say alone.
                if (status != LimitsNoUpper) p.ucl = static_cast<double>(UCL);
                if (status != LimitsNoLower && !missing.lower) p.lcl = static_cast<double>(LCL);
            }
            break;
        }
        case AttrMethod::AverageMR:
        case AttrMethod::MedianMR:
        case AttrMethod::StdDev: {
            p.cl = static_cast<double>(c);
            const long double lcl = c - k * e, ucl = c + k * e;
            if (lcl > 0) p.lcl = static_cast<double>(lcl);
            if (ucl != 0 && !(type == AttrType::P && ucl >= 1)) p.ucl = static_cast<double>(ucl);
            // The spread is the standard error of every point of the set, so
            // zones and the zone tests work on these charts too.
            if (e > 0) p.se = static_cast<double>(e);
            break;
        }
        default: break;
    }
    return p;
}

}  // namespace

void LoadAttrChart(Session& s, const AttrChartSetup& setup, int v, bool showBreaks, AttrChartData& d, bool memo) {
    EnsureDataCurrent(s);
    const TAttrChartSettings& cs = setup.settings;
    auto& T = d.table;
    // A run needs room for its own rows only (a grouping column of 100,000
    // runs would otherwise clear a table of every row at each load).
    const int capacity = std::max(
        ByRuns(setup.run) && v >= 1 && v <= setup.run.MaxRun ? static_cast<int>(s.DataList.RunRows(v).size())
                                                              : s.DataList.Ncount,
        1);
    T.Reset(capacity);
    d.N = 0;
    d.NB = 0;
    d.MinSet = d.MaxSet = 0;
    d.LastWithStatistic = 0;
    d.LimitCalls = 0;
    d.rows.assign(1, 0);
    bool firstSet = true;

    const double* counts = s.DataList.ColumnData(CountColumn(setup, v));
    const double* sizes = cs.SizeColumn > 0 ? s.DataList.ColumnData(cs.SizeColumn) : nullptr;
    const double* sets = cs.SetsColumn > 0 ? s.DataList.ColumnData(cs.SetsColumn) : nullptr;
    const int type = cs.AttrChartType;
    const bool ratio = type == AttrType::P || type == AttrType::U;

    ForRowsOf(s, setup, v, [&](int r) {
        const double count = counts[r];
        if (!DataValid(s, count)) {
            if (showBreaks && d.N >= 1) T.at(AttrCol::Break, d.N) = 1;
            return true;
        }
        const int i = ++d.N;
        d.rows.push_back(r);
        T.at(AttrCol::Break, i) = 0;
        T.at(AttrCol::Count, i) = count;
        T.at(AttrCol::Axis, i) = cs.AxisLabelColumn > 0 ? r : i;
        const double n = cs.SizeIsConstant ? static_cast<double>(cs.ConstantSize) : sizes ? sizes[r] : Missing;
        T.at(AttrCol::Size, i) = n;
        if (DataValid(s, n) && n > 0) T.at(AttrCol::Statistic, i) = ratio ? count / n : count;
        double set = 0;
        if (sets) {
            const double raw = sets[r];
            // A missing sets cell forms the "Missing" set of its own.
            set = DataValid(s, raw) && std::isfinite(raw) ? std::nearbyint(raw) : Missing;
            if (Ok(set)) {
                if (firstSet) d.MinSet = d.MaxSet = set;
                d.MinSet = std::min(d.MinSet, set);
                d.MaxSet = std::max(d.MaxSet, set);
                firstSet = false;
            }
        }
        T.at(AttrCol::Set, i) = set;
        return true;
    });
    const int N = d.N;

    // Limits.
    const int method = cs.AttrLimitMethod;
    if (method == AttrMethod::UserDefined) {
        const long double k = cs.StdErrors;
        double se = Missing;
        if (Ok(cs.UserUCL) && Ok(cs.UserLCL)) se = static_cast<double>((cs.UserUCL - cs.UserLCL) / (2 * k));
        else if (Ok(cs.UserUCL) && Ok(cs.UserCL)) se = static_cast<double>((cs.UserUCL - cs.UserCL) / k);
        else if (Ok(cs.UserCL) && Ok(cs.UserLCL)) se = static_cast<double>((cs.UserCL - cs.UserLCL) / k);
        for (int i = 1; i <= N; ++i) {
            T.at(AttrCol::LCL, i) = cs.UserLCL;
            T.at(AttrCol::CL, i) = cs.UserCL;
            T.at(AttrCol::UCL, i) = cs.UserUCL;
            T.at(AttrCol::SE, i) = se;
        }
    } else if (method != AttrMethod::None) {
        // Points with a statistic grouped by set (numbered sets ascending,
        // the "Missing" set last), point order kept within a set.
        std::vector<int> order;
        order.reserve(static_cast<std::size_t>(N));
        for (int i = 1; i <= N; ++i)
            if (Ok(T.at(AttrCol::Statistic, i))) order.push_back(i);
        auto key = [&](int i) {
            const double x = T.at(AttrCol::Set, i);
            return Ok(x) ? x : HUGE_VAL;
        };
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
        std::vector<long double> y;
        for (std::size_t a = 0; a < order.size();) {
            std::size_t b = a;
            while (b < order.size() && key(order[b]) == key(order[a])) ++b;
            // 1. the centre
            long double f = 0;
            if (cs.ParameterKnown) {
                f = cs.KnownParameter;
            } else if (cs.CenterlineMedian) {
                std::vector<long double> ratios;
                for (std::size_t j = a; j < b; ++j)
                    ratios.push_back(static_cast<long double>(T.at(AttrCol::Count, order[j])) / T.at(AttrCol::Size, order[j]));
                f = MedianOf(std::move(ratios));
            } else {
                // Unrounded sums in extended precision: units of a u chart
                // may be fractional, and sums of counts pass 32 bits.
                long double sc = 0, sn = 0;
                for (std::size_t j = a; j < b; ++j) {
                    sc += T.at(AttrCol::Count, order[j]);
                    sn += T.at(AttrCol::Size, order[j]);
                }
                f = sn > 0 ? sc / sn : 0;
            }
            // 2. the spread
            long double e = 0;
            if (method >= AttrMethod::AverageMR && method <= AttrMethod::StdDev) {
                y.clear();
                for (std::size_t j = a; j < b; ++j) y.push_back(T.at(AttrCol::Statistic, order[j]));
                if (y.size() >= 2) {
                    if (method == AttrMethod::StdDev) {
                        long double m = 0;
                        for (auto x : y) m += x;
                        m /= static_cast<long double>(y.size());
                        long double ss = 0;
                        for (auto x : y) ss += (x - m) * (x - m);
                        e = std::sqrt(ss / static_cast<long double>(y.size() - 1));
                    } else {
                        std::vector<long double> mr;
                        mr.reserve(y.size() - 1);
                        for (std::size_t j = 1; j < y.size(); ++j) mr.push_back(std::fabs(y[j] - y[j - 1]));
                        if (method == AttrMethod::AverageMR) {
                            long double sum = 0;
                            for (auto x : mr) sum += x;
                            e = sum / static_cast<long double>(mr.size()) / 1.12838L;
                        } else {
                            e = MedianOf(std::move(mr)) / 0.954L;
                        }
                    }
                }
            }
            // 3-5. the limits, once per sample size within the set.
            std::unordered_map<double, PointLimits> bySize;
            for (std::size_t j = a; j < b; ++j) {
                const int i = order[j];
                const double n = T.at(AttrCol::Size, i);
                PointLimits p;
                if (memo) {
                    auto it = bySize.find(n);
                    if (it == bySize.end()) it = bySize.emplace(n, LimitsAt(s, cs, f, e, n, d.LimitCalls)).first;
                    p = it->second;
                } else {
                    p = LimitsAt(s, cs, f, e, n, d.LimitCalls);
                }
                T.at(AttrCol::LCL, i) = p.lcl;
                T.at(AttrCol::CL, i) = p.cl;
                T.at(AttrCol::UCL, i) = p.ucl;
                T.at(AttrCol::SE, i) = p.se;
            }
            a = b;
        }
    }
    for (int i = N; i >= 1; --i)
        if (Ok(T.at(AttrCol::Statistic, i))) {
            d.LastWithStatistic = i;
            break;
        }

    // Tests on the statistic.
    const TestSeries series{AttrCol::Statistic, AttrCol::LCL, AttrCol::CL, AttrCol::UCL, AttrCol::SE,
                            AttrCol::Set,       AttrCol::Break, false};
    d.Codes = N > 0 ? RunControlTests(s.ControlTests, T, N, series) : std::vector<std::string>(1);
    d.Codes.resize(static_cast<std::size_t>(N) + 1);
    for (int i = 1; i <= N; ++i)
        if (T.at(AttrCol::Break, i) == 1) ++d.NB;
    d.Labels.resize(static_cast<std::size_t>(N + d.NB + 1));
}

// ---- summary and description ----------------------------------------------------------------

std::vector<std::string> AttrLimitSummary(const CommonState& common, const TAttrChartSettings& cs,
                                          const AttrChartData& d) {
    const int method = cs.AttrLimitMethod;
    if (method == AttrMethod::None) return {"No Limits Requested"};
    double lcl = Missing, cl = Missing, ucl = Missing;
    if (d.LastWithStatistic >= 1) {
        lcl = d.table.at(AttrCol::LCL, d.LastWithStatistic);
        cl = d.table.at(AttrCol::CL, d.LastWithStatistic);
        ucl = d.table.at(AttrCol::UCL, d.LastWithStatistic);
    } else if (method == AttrMethod::UserDefined) {
        lcl = cs.UserLCL;
        cl = cs.UserCL;
        ucl = cs.UserUCL;
    }
    auto number = [&](double x) { return PadRight(FormatSignificant(common, 4, x), 15); };
    const bool limits = method != AttrMethod::CenterlineOnly;
    std::vector<std::string> out;
    if (limits)
        out.push_back("       UCL = " + (Ok(ucl) ? number(ucl) : "none" + Spaces(11)) +
                      AttrMethodSummaryText(cs.AttrChartType, method));
    if (Ok(cl))
        out.push_back("Centerline = " + number(cl) +
                      (method != AttrMethod::UserDefined ? "Centerline from " + cs.CenterlineName : std::string()));
    if (limits)
        out.push_back("       LCL = " + (Ok(lcl) ? number(lcl) : "none" + Spaces(11)) + "(" + cs.StdErrorsText +
                      ") Sigma Limits");
    return out;
}

std::vector<std::string> AttrFootnote(const TAttrChartSettings& cs, const std::vector<std::string>& summary,
                                      bool limitInfo, bool fileMods, const std::string& fileModText) {
    std::vector<std::string> out;
    if (limitInfo)
        for (const auto& line : summary) out.insert(out.begin(), line);
    if (fileMods && !fileModText.empty() && cs.AttrLimitMethod != AttrMethod::None) {
        if (!out.empty()) out.emplace_back();
        std::string t = fileModText;
        for (char& c : t)
            if (c == '\r' || c == '\n') c = ' ';
        out.push_back(t);
    }
    return out;
}

std::vector<std::string> AttrChartTitle(const Session& s, const AttrChartSetup& setup, const AttrSelection& sel,
                                        const std::string& userTitle) {
    std::vector<std::string> out;
    if (!userTitle.empty()) out.push_back(userTitle);
    const std::string head = setup.settings.ChartTypeName + " Chart: ";
    if (ByRuns(setup.run))
        out.push_back(head + ColumnTitleOrName(s, setup.run.measure) + " (" + sel.name + ")");
    else
        out.push_back(head + ColumnTitleOrName(s, sel.v));
    return out;
}

std::string AttrSetLabel(const Session& s, int setsColumn, double set) {
    std::string value = "Missing";
    if (Ok(set))
        value = setsColumn > 0 && setsColumn < ColumnSlots && s.DataList.StringVar[setsColumn]
                    ? GetLevelName(s, setsColumn, static_cast<int>(set))
                    : FormatGeneral(set);
    return " " + ColumnTitleOrName(s, setsColumn) + "=" + value + " ";
}

}  // namespace amx
