/*
 * Computes a one-way analysis of variance over groups of worksheet values, plus the ADM, Levene
 * and Bartlett-Box tests of equal spread, and writes the report for these or for the
 * Kruskal-Wallis test from NPCalcUnit. RunOneway validates the request and stores the selection in
 * s.GroupPlotRunInfo. It then either hands off to KruskalWallis, which reads the columns itself,
 * or loads the groups through that run info with LoadOnewayGroups and calls OnewayAnova. AnovaOf
 * holds the arithmetic and is reused by the ADM and Levene tests on absolute deviations. Each
 * report section's numbers also go into a ResultTable in run.tables. StoreOnewaySelection has to
 * run before LoadOnewayGroups, which reads only the run info.
 */
#include "hypothesis/Oneway.h"

#include <algorithm>
#include <cmath>

#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "engine/distributions/Distributions.h"
#include "hypothesis/NPCalcUnit.h"
#include "report/OutputWriter.h"
#include "session/Session.h"
#include "worksheet/DataList.h"
#include "worksheet/modifications/FileModText.h"
#include "worksheet/MeasureColumns.h"

namespace amx {

namespace {

// Mean and sum of squared deviations of one group: two passes in long double
// about the first value, so a large common offset costs no digits.
struct GroupMoments {
    // n is held as long double so the formulas mix it with sums without casts.
    long double n = 0, mean = 0, ss = 0;
    long double centre = 0;  // the group's first value
    long double offset = 0;  // mean − centre, kept apart: it holds the digits
};

// Serves both double groups and the long double deviation groups.
template <class T>
GroupMoments Moments(const std::vector<T>& x) {
    GroupMoments g;
    if (x.empty()) return g;
    // Example: 1e9+1, 1e9+2, 1e9+3: c = 1e9+1, the differences sum to 3, dm = 1, ss = 1 + 0 + 1 =
    // 2, and the mean is 1e9+2.
    const long double c = x.front();
    long double sum = 0;
    for (const T& v : x) sum += static_cast<long double>(v) - c;
    g.n = static_cast<long double>(x.size());
    // dm is the mean's offset from the first value.
    const long double dm = sum / g.n;
    // The second pass squares deviations about c + dm without ever forming that sum.
    for (const T& v : x) {
        const long double d = static_cast<long double>(v) - c - dm;
        g.ss += d * d;
    }
    g.mean = c + dm;
    g.centre = c;
    g.offset = dm;
    return g;
}

// Empty groups are skipped, so k counts only groups with values.
template <class T>
AnovaResult AnovaOf(CommonState& cs, const std::vector<std::vector<T>>& groups) {
    AnovaResult r;
    std::vector<GroupMoments> m;
    m.reserve(groups.size());
    long double weighted = 0;
    for (const auto& g : groups) {
        // An empty group adds neither to N nor to k.
        if (g.empty()) continue;
        m.push_back(Moments(g));
        r.N += static_cast<long long>(g.size());
    }
    // With no values at all, the result is SingleGroup and every other field keeps its default.
    if (r.N == 0) {
        r.status = OnewayStatus::SingleGroup;
        return r;
    }
    // Every group mean about the first group's first value: a difference of
    // two stored values is exact, so the means keep their small digits even
    // far from zero, and so do the grand mean and SSB.
    const long double C = m.front().centre;
    std::vector<long double> rel(m.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
        // rel is the group mean minus C, built from the stored difference and offset.
        rel[i] = (m[i].centre - C) + m[i].offset;
        weighted += m[i].n * rel[i];
    }
    // The grand mean, also relative to C.
    const long double grand = weighted / static_cast<long double>(r.N);
    long double sumN2 = 0;
    for (std::size_t i = 0; i < m.size(); ++i) {
        const GroupMoments& g = m[i];
        // SSB = sum of n_i(mean_i - grand)^2; the shift by C cancels in each difference.
        r.SSB += g.n * (rel[i] - grand) * (rel[i] - grand);
        r.SSW += g.ss;
        // dfW adds up to N - k.
        r.dfW += static_cast<long long>(g.n) - 1;
        // The sum of n_i^2 feeds n0.
        sumN2 += g.n * g.n;
    }
    r.k = static_cast<int>(m.size());
    r.dfB = r.k - 1;
    const long double N = static_cast<long double>(r.N);
    // A single group has dfB = 0: no between mean square and no n0.
    if (r.dfB <= 0) {
        r.status = OnewayStatus::SingleGroup;
        r.MSB = 0;
        r.n0 = 0;
    } else {
        r.MSB = r.SSB / r.dfB;
        // n0 = (N - sum n_i^2 / N)/(k - 1), the group size used by the random-effects estimate.
        // Example: three groups of 4: (12 - 48/12)/2 = 4, equal to the common size.
        r.n0 = (N - sumN2 / N) / r.dfB;
    }
    // No spread within any group: F has no value (not F = 0, p = 1).
    if (r.dfW <= 0 || r.SSW == 0) {
        // SingleGroup keeps precedence over NoWithinVariation.
        if (r.status == OnewayStatus::Ok) r.status = OnewayStatus::NoWithinVariation;
        r.MSW = r.dfW > 0 ? r.SSW / r.dfW : 0;
    } else {
        r.MSW = r.SSW / r.dfW;
    }
    // The sums of squares are rebuilt from df times MS, so a missing mean square reports its sum
    // of squares as 0.
    r.SSB = r.dfB * r.MSB;
    r.SSW = r.dfW * r.MSW;
    // F is 0 whenever MSW is 0.
    r.F = r.MSW > 0 ? static_cast<double>(r.MSB / r.MSW) : 0;
    // Random effects: treatment variance (MSB - MSW)/n0, floored at 0, and the intraclass
    // correlation ta/(MSW + ta). Example: MSB = 10, MSW = 2, n0 = 4: ta = 2, tv = 4, icc = 0.5.
    if (r.n0 > 0) {
        long double ta = (r.MSB - r.MSW) / r.n0;
        if (ta < 0) ta = 0;
        const long double tv = r.MSW + ta;
        long double icc = tv > 0 ? ta / tv : 0;
        if (icc < 0) icc = 0;
        r.treatmentVar = static_cast<double>(ta);
        r.totalVar = static_cast<double>(tv);
        r.icc = static_cast<double>(icc);
    }
    // Without a valid F, p is 1 and omega squared keeps its default.
    if (r.status != OnewayStatus::Ok) {
        r.p = 1;
    } else {
        r.p = static_cast<double>(FTail(cs, 1, r.dfB, r.dfW, r.F));
        // omega^2 = (SSB - dfB * MSW)/(SST + MSW), floored at 0.
        const long double den = r.SSB + r.SSW + r.MSW;
        long double w = den > 0 ? (r.SSB - r.dfB * r.MSW) / den : 0;
        r.omega2 = static_cast<double>(std::max(0.0L, w));
    }
    return r;
}

// An ANOVA of absolute deviations (ADM and Levene).
DispersionTest DeviationAnova(CommonState& cs, const char* name, const std::vector<std::vector<long double>>& dev) {
    // Runs the ANOVA on deviations and keeps only its degrees of freedom, F and p.
    DispersionTest t;
    t.name = name;
    const AnovaResult a = AnovaOf(cs, dev);
    t.status = a.status;
    t.dfB = static_cast<double>(a.dfB);
    t.dfW = static_cast<double>(a.dfW);
    // F and p are copied only when the ANOVA had several groups and spread within them.
    if (a.status == OnewayStatus::Ok) {
        t.F = a.F;
        t.p = a.p;
    } else {
        // Not available, never a reassuring p = 1.
        t.F = t.p = static_cast<double>(NPNotAvailable);
    }
    return t;
}

// Degrees of freedom in a test's name: a whole number without separators.
std::string WholeText(double df) { return std::to_string(std::llround(df)); }

}  // namespace

// Groups go in as given; empty ones are dropped by AnovaOf.
AnovaResult OnewayAnova(Session& s, const std::vector<std::vector<double>>& groups) { return AnovaOf(s, groups); }

DispersionTest AdmTest(Session& s, const std::vector<std::vector<double>>& groups) {
    std::vector<std::vector<long double>> dev;
    for (const auto& g : groups) {
        // A group of one value is emptied by the removal: it has no deviations
        // and must not count as a group.
        if (g.size() < 2) continue;
        // A sorted copy, so the caller's group is untouched.
        std::vector<double> x = g;
        std::sort(x.begin(), x.end());
        const std::size_t n = x.size();
        // The median of the whole group, taken before any value is removed.
        const long double median = n % 2 ? static_cast<long double>(x[n / 2])
                                         : (static_cast<long double>(x[n / 2 - 1]) + x[n / 2]) / 2.0L;
        // The value at position ⌊(n+1)/2⌋ is replaced by the last one, which is
        // then dropped: one value at the median leaves the group.
        x[(n + 1) / 2 - 1] = x[n - 1];
        // Example: sorted 1, 2, 5, 9 has median 3.5; index 1 takes 9 and the last entry is
        // dropped, leaving 1, 9, 5 with deviations 2.5, 5.5, 1.5.
        x.pop_back();
        std::vector<long double> d;
        d.reserve(x.size());
        // The deviations are absolute, so the shuffled order left by the removal does not matter.
        for (double v : x) d.push_back(std::fabs(static_cast<long double>(v) - median));
        dev.push_back(std::move(d));
    }
    return DeviationAnova(s, "ADM(n-1)", dev);
}

DispersionTest LeveneTest(Session& s, const std::vector<std::vector<double>>& groups) {
    std::vector<std::vector<long double>> dev;
    for (const auto& g : groups) {
        // Unlike ADM, a group of one value is kept, with a single deviation of 0.
        if (g.empty()) continue;
        // The group mean comes from the same offset-preserving moments as the ANOVA.
        const long double mean = Moments(g).mean;
        std::vector<long double> d;
        d.reserve(g.size());
        for (double v : g) d.push_back(std::fabs(static_cast<long double>(v) - mean));
        dev.push_back(std::move(d));
    }
    return DeviationAnova(s, "Levene", dev);
}

// Bartlett's test with Box's F approximation (G. E. P. Box, Biometrika 36,
// 1949); when b ≤ M the approximation fails and Bartlett's corrected
// chi-square M/(1 + A) is used.
DispersionTest BartlettBoxTest(Session& s, const std::vector<std::vector<double>>& groups) {
    // Groups are pooled by their degrees of freedom nu_g = n_g - 1.
    DispersionTest t;
    t.name = "Bartlett-Box F";
    long double nu = 0, sumNuV = 0, sumNuLnV = 0, sumInvNu = 0;
    int k = 0;
    for (const auto& g : groups) {
        if (g.empty()) continue;
        const GroupMoments m = Moments(g);
        // nu_g is 0 for a single value, which makes v 0 below.
        const long double nug = m.n - 1;
        const long double v = nug > 0 ? m.ss / nug : 0;
        // A group with zero variance, single values included, stops the whole test, since its
        // logarithm does not exist.
        if (v <= 0) {
            t.status = OnewayStatus::ZeroVarianceGroup;
            return t;
        }
        ++k;
        nu += nug;
        sumNuV += nug * v;
        sumNuLnV += nug * std::log(v);
        sumInvNu += 1.0L / nug;
    }
    // Comparing variances needs at least two groups with values.
    if (k <= 1) {
        t.status = OnewayStatus::BartlettSingleGroup;
        return t;
    }
    // sp2 is the pooled variance, weighted by degrees of freedom.
    const long double sp2 = sumNuV / nu;
    // M = nu ln(sp2) - sum nu_g ln(v_g); by the concavity of the logarithm it is not negative, and
    // it is 0 when all variances are equal.
    const long double M = nu * std::log(sp2) - sumNuLnV;
    // A = (sum 1/nu_g - 1/nu)/(3(k - 1)).
    const long double A = (sumInvNu - 1.0L / nu) / (3.0L * (k - 1));
    t.dfB = k - 1;
    if (A > 0) {
        // f2 = (k + 1)/A^2 is the second degrees of freedom, generally not a whole number; b =
        // f2/(1 - A + 2/f2).
        const long double f2 = (k + 1) / (A * A);
        const long double b = f2 / (1.0L - A + 2.0L / f2);
        // Only when b > M is F = M f2/((k - 1)(b - M)) positive and finite.
        if (b > M) {
            const long double F = M * f2 / ((k - 1) * (b - M));
            t.dfW = static_cast<double>(f2);
            t.F = static_cast<double>(F);
            t.p = static_cast<double>(FTail(s, 1, k - 1, f2, F));
            return t;
        }
    }
    // The flag tells the report to show a chi-square with k - 1 df; the statistic travels in F and
    // dfW is 0.
    t.chiSquareFallback = true;
    const long double chi = M / (1.0L + A);
    t.dfW = 0;
    t.F = static_cast<double>(chi);
    t.p = static_cast<double>(ChiSqTail(s, 1, k - 1, chi));
    return t;
}

// ---- selection ------------------------------------------------------------------

void StoreOnewaySelection(Session& s, const OnewayRequest& rq) {
    // InitRunInfo clears the run info before the new selection is stored.
    TRunInfo& ri = s.GroupPlotRunInfo;
    ri.InitRunInfo();
    ri.Afirst = rq.low;
    ri.Alast = rq.high;
    ri.measure = rq.measure;
    ri.index = rq.groups;
    ri.ColRefRun = SelectionMode::Groups;
    ri.GroupName = ColumnTitleOrName(s, rq.groups);
    ri.MeasureName = ColumnTitleOrName(s, rq.measure);
}

OnewayGroups LoadOnewayGroups(Session& s, const OnewayRequest&) {
    OnewayGroups g;
    TRunInfo& ri = s.GroupPlotRunInfo;
    // SetupIndex rewinds the run info; each GetAR call leaves one group's code in ri.v and its
    // values in s.A_Array[1..ATop], which is copied before the next call overwrites it.
    SetupIndex(ri);
    while (GetAR(s, ri)) {
        g.codes.push_back(ri.v);
        g.values.emplace_back(s.A_Array.begin() + 1, s.A_Array.begin() + 1 + s.ATop);
    }
    // Rewinds again so the next reader of the run info starts at the first group.
    SetupIndex(ri);
    return g;
}

std::string ValidateOnewayRequest(Session& s, const OnewayRequest& rq) {
    const int maxCol = MaxCol(s);
    if (rq.measure < 1 || rq.measure > maxCol || rq.groups < 1 || rq.groups > maxCol) return "Column Not Valid!";
    // Decimals must lie in 0..9.
    if (rq.decimals < 0 || rq.decimals > 9) return "Decimals Not Valid!";
    // The single measure is passed as a one-element array.
    const int measure[] = {rq.measure};
    return TextMeasureRefusal(s, measure);
}

// ---- the report ---------------------------------------------------------------------

bool RunOneway(Session& s, const OnewayRequest& rq, ReportDocument& pane, OnewayRun& run, int headingSize,
               int bodySize) {
    // The data is made current before validation and before any group is read.
    EnsureDataCurrent(s);
    const std::string problem = ValidateOnewayRequest(s, rq);
    if (!problem.empty()) {
        ErrorMessage(s, problem);
        s.StatErrorCode = 1;
        return false;
    }
    run = OnewayRun{};
    StoreOnewaySelection(s, rq);
    {
        // An unreadable confidence text leaves the previous level in force.
        const long double c = TextToExtended(s, rq.confText);
        // Only a readable level strictly between 0 and 100 replaces the stored one.
        if (s.StatErrorCode == 0 && c > 0 && c < 100) s.confI.SetConf(c / 100.0L);
        // The parse error is cleared so it does not reach later code.
        s.StatErrorCode = 0;
    }
    // Example: a stored conf of 0.95 gives alpha 0.05.
    const long double alpha = 1.0L - s.confI.conf;
    const int d = rq.decimals;
    auto fmt = [&](long double x, int k) { return FormatNumber(s, k, x); };
    auto PS = [&](long double p) {
        std::string t;
        PStarText(t, alpha, p);
        return t;
    };

    OutputWriter out;
    out.SetOutputPane(&pane);
    // Either the pane is cleared, or a blank line and a page mark separate the new report from
    // earlier output.
    if (rq.clearBeforeDisplay) {
        out.ClearPane();
    } else if (!pane.Lines().empty()) {
        out.WriteBlankLine();
        out.WritePageMark();
    }
    auto titleLine = [&](const std::string& text) {
        out.WriteLine(text);
        if (GetFileModString(s)) out.WriteLine(s.FileModString);
        out.WriteBlankLine();
    };
    // The bounds appear in the titles as whole numbers.
    const std::string low = std::to_string(rq.low), high = std::to_string(rq.high);

    // Kruskal-Wallis reads the measure and group columns itself, writes its own tables and returns
    // before any ANOVA is computed.
    if (rq.type == OnewayType::KruskalWallis) {
        const KruskalWallisResult kw = KruskalWallis(s, rq.measure, rq.groups, rq.low, rq.high);
        run.H = kw.H;
        run.pH = kw.p;
        out.HeadingFont(headingSize);
        out.WriteLine("KRUSKAL-WALLIS ONEWAY ANOVA");
        out.BodyFont(bodySize);
        out.WriteBlankLine();
        titleLine(ColumnName(s, rq.measure) + " by " + ColumnName(s, rq.groups) + ",   " + low + " to " + high);
        out.WriteText(Spaces(5));
        out.SetUnderline();
        out.WriteLine("Group" + PadLeft("Count", 10) + PadLeft("Mean Rank", 15));
        out.SetRegular();
        for (const auto& g : kw.groups)
            out.WriteLine(PadLeft(std::to_string(g.code), 10) + PadLeft(std::to_string(g.n), 10) +
                          PadLeft(fmt(g.meanRank, d), 15));
        out.WriteBlankLine();
        out.WriteLine("\tH = " + fmt(kw.H, 3) + "   p = " + PS(kw.p));
        ResultTable groupsTable{"Kruskal-Wallis Oneway ANOVA", {"Group", "Count", "Mean Rank"}, {}};
        for (const auto& g : kw.groups)
            groupsTable.AddRow({std::to_string(g.code), std::to_string(g.n), {fmt(g.meanRank, d), g.meanRank}});
        // When p is not available, the test table gets a row of empty cells.
        const bool available = kw.p != NPNotAvailable;
        ResultTable test{"Kruskal-Wallis Test", {"H", "p"}, {}};
        if (available) test.AddRow({{fmt(kw.H, 3), kw.H}, {PS(kw.p), kw.p}});
        else test.AddRow({"", ""});
        run.tables = {{"groups", std::move(groupsTable)}, {"test", std::move(test)}};
        return true;
    }

    const OnewayGroups groups = LoadOnewayGroups(s, rq);
    // a refers to run.anova, so the report and the run share one result.
    const AnovaResult& a = run.anova = OnewayAnova(s, groups.values);
    out.HeadingFont(headingSize);
    out.WriteLine("ONEWAY ANOVA");
    out.BodyFont(bodySize);
    out.WriteBlankLine();
    titleLine(s.GroupPlotRunInfo.MeasureName + " by " + s.GroupPlotRunInfo.GroupName + "[" + low + " to " + high + "]");
    // The sums of squares and mean squares widen their columns to the widest
    // of them, so many decimals keep the table aligned.
    const std::string ssB = fmt(a.SSB, d), ssW = fmt(a.SSW, d), ssT = fmt(a.SSW + a.SSB, d);
    const std::string msB = fmt(a.MSB, d), msW = fmt(a.MSW, d);
    // Each column is at least 12 wide and one wider than its widest number, which leaves a
    // separating space.
    const int wSS = std::max({12, TextWidth(ssB) + 1, TextWidth(ssW) + 1, TextWidth(ssT) + 1});
    const int wMS = std::max({12, TextWidth(msB) + 1, TextWidth(msW) + 1});
    out.SetUnderline();
    out.WriteLine(PadLeft("Source", 10) + PadLeft("df", 10) + PadLeft("SS", wSS) + PadLeft("MS", wMS) +
                  PadLeft("F", 10) + PadLeft("p", 10));
    out.SetRegular();
    out.WriteLine(PadLeft("Between", 10) + PadLeft(fmt(a.dfB, 0), 10) + PadLeft(ssB, wSS) + PadLeft(msB, wMS) +
                  PadLeft(fmt(a.F, 3), 10) + PadLeft(PS(a.p), 10));
    out.WriteLine(PadLeft("Within", 10) + PadLeft(fmt(a.dfW, 0), 10) + PadLeft(ssW, wSS) + PadLeft(msW, wMS));
    out.WriteLine(PadLeft("Total", 10) + PadLeft(fmt(a.dfB + a.dfW, 0), 10) + PadLeft(ssT, wSS));
    out.WriteBlankLine();
    {
        // F and p only where the report has them: not for a single group or
        // no variation within the groups.
        const bool tested = a.status == OnewayStatus::Ok;
        ResultTable t{"Oneway ANOVA", {"Source", "df", "SS", "MS", "F", "p"}, {}};
        auto cell = [&](long double x, int k) { return NumberCell(s, k, x); };
        // F and p cells stay empty unless the ANOVA status is Ok.
        t.AddRow({"Between", cell(a.dfB, 0), cell(a.SSB, d), cell(a.MSB, d), tested ? cell(a.F, 3) : "",
                  tested ? ResultCell(PS(a.p), a.p) : ""});
        t.AddRow({"Within", cell(a.dfW, 0), cell(a.SSW, d), cell(a.MSW, d), "", ""});
        t.AddRow({"Total", cell(a.dfB + a.dfW, 0), cell(a.SSW + a.SSB, d), "", "", ""});
        run.tables = {{"anova", std::move(t)}};
    }
    // The error line follows the table, so the sums of squares are still shown.
    if (a.status == OnewayStatus::SingleGroup) {
        out.WriteLine("**** ERROR - Single or No Groups Found!");
        return true;
    }
    if (a.status == OnewayStatus::NoWithinVariation) {
        out.WriteLine("**** ERROR - No Within Variation Found!");
        return true;
    }
    // Random effects report variance components; fixed effects report omega squared.
    if (rq.type == OnewayType::Random) {
        out.WriteLine("Random Effects Analysis:");
        out.WriteLine("      Treatment Variance = " + PadRight(fmt(a.treatmentVar, d), 15) + "Std Dev = " +
                      fmt(std::sqrt(a.treatmentVar), d));
        out.WriteLine("         Within Variance = " + PadRight(fmt(a.MSW, d), 15) + "Std Dev = " +
                      fmt(std::sqrt(a.MSW), d));
        out.WriteLine("          Total Variance = " + PadRight(fmt(a.totalVar, d), 15) + "Std Dev = " +
                      fmt(std::sqrt(a.totalVar), d));
        // The correlation is shown as a percentage.
        out.WriteLine("  Intraclass Correlation = " + fmt(100.0 * a.icc, 2) + "%");
    } else {
        out.WriteLine("Fixed Effects Analysis:");
        out.WriteLine("    \u03c9\u00b2 = " + fmt(100.0 * a.omega2, 2) + "%");
    }
    // Dispersion analysis is optional; without it the ANOVA report ends here.
    if (!rq.dispersion) return true;

    out.HeadingFont(headingSize);
    out.WriteBlankLine();
    out.WriteLine("Dispersion Analysis");
    out.BodyFont(bodySize);
    out.WriteBlankLine();
    // Each test drops groups by its own rule: ADM groups of fewer than two values, Levene empty
    // groups, and Bartlett-Box stops at any group without variance.
    run.dispersion = {AdmTest(s, groups.values), LeveneTest(s, groups.values), BartlettBoxTest(s, groups.values)};
    ResultTable table{"Dispersion Analysis", {"Test", "df1", "df2", "Statistic", "p"}, {}};
    for (const DispersionTest& t : run.dispersion) {
        // A failed test keeps its name, with empty cells.
        if (t.status != OnewayStatus::Ok)
            table.AddRow({t.name, "", "", "", ""});
        else if (t.chiSquareFallback)
            table.AddRow({"Bartlett Chi-Sq", WholeText(t.dfB), "", {fmt(t.F, 3), t.F}, {PS(t.p), t.p}});
        else
            table.AddRow({t.name, WholeText(t.dfB), {WholeText(t.dfW), t.dfW}, {fmt(t.F, 3), t.F}, {PS(t.p), t.p}});
    }
    run.tables.emplace_back("dispersion", std::move(table));
    // Each failed test prints its error line in the order the tests ran.
    for (const DispersionTest& t : run.dispersion) {
        switch (t.status) {
            case OnewayStatus::ZeroVarianceGroup:
                out.WriteLine("**** ERROR - Zero Variance Group Found!");
                break;
            case OnewayStatus::SingleGroup:
            case OnewayStatus::BartlettSingleGroup:
                out.WriteLine("**** ERROR - Single or No Groups Found!");
                break;
            default:
                if (t.chiSquareFallback)
                    out.WriteLine(PadRight("Bartlett Chi-Sq", 18) +
                                  PadRight("Chi-Sq(" + WholeText(t.dfB) + ") = " + fmt(t.F, 3), 22) + "p = " + PS(t.p) +
                                  "  (Box F not defined)");
                else
                    out.WriteLine(PadRight(t.name, 18) +
                                  PadRight("F(" + WholeText(t.dfB) + "," + WholeText(t.dfW) + ")" + " = " + fmt(t.F, 3), 22) +
                                  "p = " + PS(t.p));
        }
    }
    return true;
}

}  // namespace amx
