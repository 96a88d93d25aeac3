#include "hypothesis/MeanDispersionTests.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "common/Sentinels.h"
#include "common/TextUtils.h"
#include "engine/descriptive/Intervals.h"
#include "engine/descriptive/SessionSample.h"
#include "engine/distributions/Distributions.h"
#include "report/OutputWriter.h"
#include "session/Session.h"
#include "worksheet/ColumnScans.h"
#include "worksheet/DataList.h"
#include "worksheet/modifications/FileModText.h"
#include "worksheet/MeasureColumns.h"

namespace amx {

namespace {

constexpr const char* kRelation[3] = {" = ", " \u2265 ", " \u2264 "};
constexpr const char* kTitle = "Mean/Dispersion Tests";

// Mean and variance (divisor count − 1) of values, two passes in long double.
void MeanVariance(const std::vector<long double>& v, long double& mean, long double& variance) {
    mean = variance = 0;
    if (v.empty()) return;
    long double sum = 0;
    for (long double x : v) sum += x;
    mean = sum / static_cast<long double>(v.size());
    if (v.size() < 2) return;
    long double ss = 0;
    for (long double x : v) ss += (x - mean) * (x - mean);
    variance = ss / static_cast<long double>(v.size() - 1);
}

// The p of a two-sided (0), lower (1) or upper (2) test from an upper tail P.
long double FromUpperTail(int hypothesis, long double P) {
    if (hypothesis == 1) return 1 - P;
    if (hypothesis == 2) return P;
    return 2 * std::min(P, 1 - P);
}

}  // namespace

DispersionSummary LeveneSummary(const double* values, int n) {
    DispersionSummary g;
    if (n <= 0) return g;
    std::vector<long double> x(values, values + n);
    long double mean = 0, var = 0;
    MeanVariance(x, mean, var);
    for (long double& v : x) v = std::fabs(v - mean);
    MeanVariance(x, g.mean, g.variance);
    g.df = std::max(0, n - 1);
    return g;
}

DispersionSummary AdmSummary(const double* values, int n) {
    DispersionSummary g;
    if (n <= 0) return g;
    // Only the middle of the order matters: selection instead of a full sort
    // keeps a million values in linear time.
    std::vector<double> x(values, values + n);
    const auto k = static_cast<std::ptrdiff_t>((n + 1) / 2 - 1);  // sorted position ⌊(n + 1)/2⌋, 0-based
    std::nth_element(x.begin(), x.begin() + k, x.end());
    const double lowerMiddle = x[static_cast<size_t>(k)];
    const long double median =
        n % 2 == 1 ? static_cast<long double>(lowerMiddle)
                   : (static_cast<long double>(lowerMiddle) + *std::min_element(x.begin() + k + 1, x.end())) / 2;
    // One middle value (sorted position ⌊(n + 1)/2⌋) leaves the sample: its
    // deviation is 0 for odd n and would only shrink the spread. Equal values
    // have equal deviations, so which copy leaves does not matter.
    x.erase(x.begin() + k);
    std::vector<long double> dev;
    dev.reserve(x.size());
    for (double v : x) dev.push_back(std::fabs(static_cast<long double>(v) - median));
    MeanVariance(dev, g.mean, g.variance);
    g.df = std::max(0, n - 2);
    return g;
}

DispersionT DispersionSummaryT(CommonState& cs, const DispersionSummary& g1, const DispersionSummary& g2,
                               long double div1, long double div2, int hypothesis) {
    DispersionT r;
    r.df = g1.df + g2.df;
    const long double sp2 = r.df > 0 ? (g1.df * g1.variance + g2.df * g2.variance) / r.df : 0;
    // No spread of the deviations within either group: the t statistic has
    // no value, and p = 1 would claim equal dispersions.
    if (!(sp2 > 0) || !(div1 > 0) || !(div2 > 0)) {
        r.t = NotAvailable;
        r.p = NotAvailable;
        return r;
    }
    r.t = (g1.mean - g2.mean) / std::sqrt(sp2 / div1 + sp2 / div2);
    TTestP(cs, r.p, hypothesis, r.df, r.t);
    r.available = true;
    return r;
}

// ---------------------------------------------------------------------------

void MeanDispersionTests::Reset() {
    test = MeanTestType::Independent;
    dfChoice = MeanTestDf::Standard;
    hypMeans = hypVariance = 0;
    varianceEntry = false;
    decimals = 4;
    mean1 = mean2 = s1 = s2 = V1 = V2 = n1 = n2 = r12 = dfs = 0;
    conf = 0.95L;
    mean1Text = mean2Text = disp1Text = disp2Text = n1Text = n2Text = r12Text = dfsText = "0";
    confText = "95";
    caption1 = "Group1";
    caption2 = GroupCaption2Default();
    fromFile = false;
    referenceDescription.clear();
    fileName.clear();
    levene = {};
    adm = {};
    windowCaption = kTitle;
}

MeanTestDf MeanDispersionTests::EffectiveDf() const {
    return test == MeanTestType::OneMean || test == MeanTestType::Independent ? dfChoice : MeanTestDf::Standard;
}

std::string MeanDispersionTests::Mean2Caption() const { return test == MeanTestType::OneMean ? "Mo:" : "X2:"; }

std::string MeanDispersionTests::Disp1Caption() const {
    if (varianceEntry) return "&V1:";
    return EffectiveDf() == MeanTestDf::SigmaKnown ? "&Sigma1:" : "&s1:";
}

std::string MeanDispersionTests::Disp2Caption() const {
    if (test == MeanTestType::OneVariance) return varianceEntry ? "Vo:" : "So:";
    if (varianceEntry) return "V2:";
    return EffectiveDf() == MeanTestDf::SigmaKnown ? "Sigma2:" : "s2:";
}

std::string MeanDispersionTests::GroupCaption2Default() const {
    return test == MeanTestType::OneMean || test == MeanTestType::OneVariance ? "Population" : "Group2";
}

std::string MeanDispersionTests::HypMeansItem(int k) const {
    k = std::clamp(k, 0, 2);
    return test == MeanTestType::OneMean ? std::string("\u03bc") + kRelation[k] + "Mo"
                                         : std::string("\u03bc1") + kRelation[k] + "\u03bc2";
}

std::string MeanDispersionTests::HypVarianceItem(int k) const {
    k = std::clamp(k, 0, 2);
    return test == MeanTestType::OneVariance ? std::string("\u03c3\u00b2") + kRelation[k] + "Vo"
                                             : std::string("\u03c3\u00b21") + kRelation[k] + "\u03c3\u00b22";
}

bool MeanDispersionTests::ShowDfChoice() const {
    return test == MeanTestType::OneMean || test == MeanTestType::Independent;
}
bool MeanDispersionTests::ShowMeans() const { return test != MeanTestType::OneVariance; }
bool MeanDispersionTests::ShowHypVariance() const {
    return test != MeanTestType::OneMean && EffectiveDf() != MeanTestDf::SigmaKnown;
}
bool MeanDispersionTests::ShowDisp2() const {
    return test == MeanTestType::OneVariance || test == MeanTestType::Paired ||
           (test == MeanTestType::Independent && EffectiveDf() != MeanTestDf::FromMse);
}
bool MeanDispersionTests::ShowN2() const { return test == MeanTestType::Independent; }
bool MeanDispersionTests::ShowR12() const { return test == MeanTestType::Paired; }
bool MeanDispersionTests::ShowDfs() const { return EffectiveDf() == MeanTestDf::FromMse; }

void MeanDispersionTests::SetTest(MeanTestType t) {
    const bool wasDefault = caption2 == GroupCaption2Default();
    test = t;
    if (wasDefault) caption2 = GroupCaption2Default();
}

bool MeanDispersionTests::FieldExit(CommonState& cs, MeanTestField field, const std::string& text) {
    if (field == MeanTestField::Conf) {
        confText = text;
        conf = TextToExtended(cs, text) / 100;
        return true;
    }
    const std::string t = ReformatNumberText(cs, text);
    const long double value = TextToExtended(cs, t);
    switch (field) {
        case MeanTestField::Mean1:
            mean1Text = t;
            mean1 = value;
            break;
        case MeanTestField::Mean2:
            mean2Text = t;
            mean2 = value;
            break;
        case MeanTestField::Disp1:
        case MeanTestField::Disp2: {
            const bool first = field == MeanTestField::Disp1;
            (first ? disp1Text : disp2Text) = t;
            long double& s = first ? s1 : s2;
            long double& V = first ? V1 : V2;
            if (varianceEntry) {
                V = value;
                s = std::sqrt(std::max<long double>(V, 0));
            } else {
                s = value;
                V = s * s;
            }
            break;
        }
        case MeanTestField::N1:
            n1Text = t;
            n1 = value;
            break;
        case MeanTestField::N2:
            n2Text = t;
            n2 = value;
            break;
        case MeanTestField::R12:
            r12Text = t;
            if (std::fabs(value) > 1) {
                Beep(cs);
                r12 = 0;
                return false;
            }
            r12 = value;
            break;
        case MeanTestField::Dfs:
            dfsText = t;
            dfs = value < 1 ? 0 : value;
            break;
        case MeanTestField::Conf: break;
    }
    if (field == MeanTestField::Mean1 || field == MeanTestField::Disp1 || field == MeanTestField::N1)
        caption1 = "Group1";
    if (field == MeanTestField::Mean2 || field == MeanTestField::Disp2 || field == MeanTestField::N2)
        caption2 = GroupCaption2Default();
    return true;
}

void MeanDispersionTests::FieldTyped(MeanTestField field) {
    if (field == MeanTestField::Mean1 || field == MeanTestField::Mean2 || field == MeanTestField::Disp1 ||
        field == MeanTestField::Disp2 || field == MeanTestField::R12)
        fromFile = false;
}

void MeanDispersionTests::SetVarianceEntry(const CommonState& cs, bool variance) {
    varianceEntry = variance;
    disp1Text = FormatNumber(cs, decimals, variance ? V1 : s1);
    disp2Text = FormatNumber(cs, decimals, variance ? V2 : s2);
}

void MeanDispersionTests::SetDecimals(const CommonState& cs, int d) {
    decimals = std::clamp(d, 0, 9);
    mean1Text = FormatNumber(cs, decimals, mean1);
    mean2Text = FormatNumber(cs, decimals, mean2);
    disp1Text = FormatNumber(cs, decimals, varianceEntry ? V1 : s1);
    disp2Text = FormatNumber(cs, decimals, varianceEntry ? V2 : s2);
    r12Text = FormatNumber(cs, decimals, r12);
}

bool MeanDispersionTests::LoadFromWorksheet(Session& s, const MeanTestSelection& sel) {
    if (!HaveData(s)) return false;
    EnsureDataCurrent(s);
    const bool two = test == MeanTestType::Independent || test == MeanTestType::Paired;
    const std::vector<int> measured = sel.byReference ? std::vector<int>{sel.dataCol}
                                      : two           ? std::vector<int>{sel.col1, sel.col2}
                                                      : std::vector<int>{sel.col1};
    if (RefuseTextMeasures(s, measured)) return false;
    fromFile = true;
    referenceDescription.clear();
    fileName = s.DataFilename;
    windowCaption = s.DataFilename.empty() ? kTitle : std::string(kTitle) + "  -  " + s.DataFilename;

    SampleData& sample = SessionSample(s);
    auto loadGroup = [&](int g) {
        sample.MeanStdDev();
        const long double m = sample.mean, sd = sample.stdDev, n = s.ATop;
        const double* first = s.A_Array.data() + 1;
        levene[static_cast<size_t>(g)] = LeveneSummary(first, s.ATop);
        adm[static_cast<size_t>(g)] = AdmSummary(first, s.ATop);
        (g == 0 ? mean1 : mean2) = m;
        (g == 0 ? s1 : s2) = sd;
        (g == 0 ? V1 : V2) = sd * sd;
        (g == 0 ? n1 : n2) = n;
        (g == 0 ? mean1Text : mean2Text) = FormatNumber(s, decimals, m);
        (g == 0 ? disp1Text : disp2Text) = FormatNumber(s, decimals, varianceEntry ? sd * sd : sd);
        (g == 0 ? n1Text : n2Text) = FormatNumber(s, 0, n);
    };

    TRunInfo ri;
    ri.InitRunInfo();
    if (!sel.byReference) {
        ri.ColRefRun = SelectionMode::Columns;
        // A paired test compares rows: only rows where both columns hold a
        // value make pairs, whether or not the box is ticked.
        const bool pairs = two && (sel.excludeIncomplete || test == MeanTestType::Paired);
        if (pairs) SetProcessPairs(s, sel.col1, sel.col2);
        for (int c : {sel.col1, sel.col2})
            if (c >= 1 && c < ColumnSlots) s.DataList.IncludeCol[static_cast<size_t>(c)] = true;
        ri.v = sel.col1;
        DataToA_Array(s, sel.col1, ri);
        loadGroup(0);
        caption1 = ColumnTitleOrName(s, sel.col1);
        if (two) {
            ri.v = sel.col2;
            DataToA_Array(s, sel.col2, ri);
            loadGroup(1);
            caption2 = ColumnTitleOrName(s, sel.col2);
            r12 = ColumnPearsonR(s, sel.col1, sel.col2);
            r12Text = FormatNumber(s, decimals, r12);
        }
        SetProcessPairs(s, 0, 0);
    } else {
        ri.ColRefRun = SelectionMode::Groups;
        ri.index = sel.referenceCol;
        ri.measure = sel.dataCol;
        const std::string level1 = GetLevelName(s, sel.referenceCol, sel.level1);
        const std::string level2 = GetLevelName(s, sel.referenceCol, sel.level2);
        referenceDescription = ColumnTitleOrName(s, sel.dataCol) + " by " + ColumnTitleOrName(s, sel.referenceCol) +
                               "[" + level1 + "," + level2 + "]";
        ri.v = sel.level1;
        DataToA_Array(s, sel.level1, ri);
        loadGroup(0);
        caption1 = "Ref = " + level1;
        if (two) {
            ri.v = sel.level2;
            DataToA_Array(s, sel.level2, ri);
            loadGroup(1);
            caption2 = "Ref = " + level2;
        }
    }
    return true;
}

bool MeanDispersionTests::Validate(CommonState& cs) const {
    const MeanTestDf D = EffectiveDf();
    if (!(n1 > 1 && (test != MeanTestType::Independent || n2 > 1))) {
        ErrorMessage(cs, "n must be greater than 1!");
        return false;
    }
    if (s1 == 0 || (test == MeanTestType::Independent && D == MeanTestDf::Standard && s2 == 0) ||
        (test == MeanTestType::Paired && s2 == 0)) {
        ErrorMessage(cs, "s must be greater than 0!");
        return false;
    }
    if ((test == MeanTestType::OneMean || test == MeanTestType::Independent) && D == MeanTestDf::FromMse &&
        dfs == 0) {
        ErrorMessage(cs, "df must be greater than 0!");
        return false;
    }
    if (test == MeanTestType::Paired && std::fabs(r12) > 1) {
        ErrorMessage(cs, "ABS(r) must be less than or equal to 1.0!");
        return false;
    }
    // A level of 0 or 100% (or beyond) has no interval and no α to test at.
    if (!(conf > 0 && conf < 1)) {
        ErrorMessage(cs, "Confidence Level Not Valid!");
        return false;
    }
    return true;
}

bool MeanDispersionTests::Calculate(Session& s, ReportDocument& pane, bool clearBeforeDisplay, int headingSize,
                                    int bodySize) {
    if (test == MeanTestType::Paired) {
        n2 = n1;
        n2Text = n1Text;
    }
    if (!Validate(s)) return false;
    WriteReport(s, pane, clearBeforeDisplay, headingSize, bodySize);
    return true;
}

void MeanDispersionTests::WriteReport(Session& s, ReportDocument& pane, bool clearBeforeDisplay, int headingSize,
                                      int bodySize) const {
    const int T = static_cast<int>(test);
    const MeanTestDf D = EffectiveDf();
    const int d = decimals;
    const long double alpha = 1 - conf;
    auto fmt = [&](long double x, int k) { return FormatNumber(s, k, x); };
    auto P = [&](long double p) {
        std::string t;
        PEqualsText(t, alpha, p);
        return t;
    };
    auto interval = [&](long double lo, long double hi) { return PadLeft(fmt(lo, d), 12) + " to " + fmt(hi, d); };
    const std::string confPct = PadLeft(fmt(100 * conf, 2), 10);
    const long double n = std::trunc(n1);

    OutputWriter out;
    out.SetOutputPane(&pane);
    ReportPreamble pre;
    pre.title = kTitle;
    pre.headingSize = headingSize;
    pre.bodySize = bodySize;
    pre.clearBeforeDisplay = clearBeforeDisplay;
    pre.fromWorksheet = fromFile;
    pre.fileName = s.DataFilename;
    if (fromFile && !referenceDescription.empty()) pre.selectionLines.push_back("   " + referenceDescription);
    if (fromFile && GetFileModString(s)) pre.fileModText = s.FileModString;
    WriteReportPreamble(out, pre);
    // The preamble ends with the blank line that opens the group headings.

    if (T == 1) {
        out.WriteLine(Spaces(9) + caption1);
        out.WriteLine(Spaces(9) + "_");
    } else if (T >= 3) {
        out.WriteLine(Spaces(9) + PadRight(caption1, 25) + caption2);
        out.WriteLine(Spaces(9) + "_    " + Spaces(20) + "_");
    }
    if (T != 2) {
        std::string line = Spaces(9) + "X1 = " + PadRight(mean1Text, 20);
        if (!mean2Text.empty()) line += Mean2Caption().substr(0, 2) + " = " + PadRight(mean2Text, 20);
        out.WriteLine(line);
    }
    {
        const std::string cap1 = Disp1Caption();
        const std::string name1 = cap1.substr(1, cap1.size() - 2);
        std::string line = PadLeft(name1, 11) + " = " + PadRight(disp1Text, 24 - static_cast<int>(cap1.size()));
        if (s2 > 0 && (T == 2 || T == 4 || (T == 3 && D != MeanTestDf::FromMse))) {
            const std::string cap2 = Disp2Caption();
            line += cap2.substr(0, cap2.size() - 1) + " = " + PadRight(disp2Text, 20);
        }
        if (T == 4) line += "  R12 = " + r12Text;
        out.WriteLine(line);
    }
    {
        std::string line = Spaces(9) + "n1 = " + PadRight(n1Text, 20);
        if (T == 3) line += "n2 = " + PadRight(n2Text, 20);
        if (D == MeanTestDf::FromMse) line += "df(s) = " + dfsText;
        if (D == MeanTestDf::SigmaKnown) line += "Sigma Known";
        out.WriteLine(line);
    }
    out.WriteBlankLine();

    // ---- confidence intervals ----------------------------------------------
    const long double nu1 = D == MeanTestDf::Standard ? n1 - 1 : (D == MeanTestDf::FromMse ? dfs : 0);
    long double lo = 0, hi = 0;
    if (T != 2) {
        MeanCI(s, alpha, nu1, n1, s1, mean1, lo, hi);
        out.WriteLine(confPct + "% Confidence Interval for" + PadLeft(std::string(T == 1 ? "\u03bc" : "\u03bc1") + ":", 5) +
                      interval(lo, hi));
    }
    if (T >= 3 && n2 > 1) {
        if (D == MeanTestDf::Standard)
            MeanCI(s, alpha, n2 - 1, n2, s2, mean2, lo, hi);
        else if (D == MeanTestDf::FromMse)
            MeanCI(s, alpha, dfs, n2, s1, mean2, lo, hi);
        else
            MeanCI(s, alpha, 0, n2, s2, mean2, lo, hi);
        out.WriteLine(PadLeft("\u03bc2:", 40) + interval(lo, hi));
    }
    const std::string q = varianceEntry ? "\u00b2" : "";
    auto sdInterval = [&](long double df, long double sd, long double& l, long double& h) {
        StdDevCI(s, alpha, df, sd, l, h);
        if (varianceEntry) {
            l *= l;
            h *= h;
        }
    };
    if (D != MeanTestDf::SigmaKnown && s1 > 0) {
        sdInterval(D == MeanTestDf::Standard ? n1 - 1 : dfs, s1, lo, hi);
        if (T == 2)
            out.WriteLine(confPct + "% Confidence Interval for \u03c3" + q + ":  " + fmt(lo, d) + " to " + fmt(hi, d));
        else
            out.WriteLine(PadLeft(std::string(T == 1 ? "\u03c3" : "\u03c31") + q + ":", 40) + interval(lo, hi));
    }
    if (T >= 3 && D == MeanTestDf::Standard && n2 > 1 && s2 > 0) {
        sdInterval(n2 - 1, s2, lo, hi);
        out.WriteLine(PadLeft("\u03c32" + q + ":", 40) + interval(lo, hi));
    }
    // A correlation of ±1 has no Fisher-z interval.
    const bool perfect = std::fabs(r12) >= 1;
    if (T == 4 && n1 > 3 && !perfect) {
        CorrCI(alpha, n1, r12, lo, hi);
        out.WriteLine(PadLeft("\u03c1:", 40) + interval(lo, hi));
    }
    const long double diff = mean1 - mean2;
    const long double sp2 = (n1 + n2 - 2) > 0 ? ((n1 - 1) * V1 + (n2 - 1) * V2) / (n1 + n2 - 2) : 0;
    const long double welchDf = [&] {
        const long double a = V1 / n1, b = V2 / n2;
        const long double den = a * a / (n1 - 1) + b * b / (n2 - 1);
        return den > 0 ? (a + b) * (a + b) / den : 0;
    }();
    // V1 + V2 − 2·r·s1·s2 is a variance: for equal inputs and r = 1 rounding
    // alone can make it a tiny negative.
    const long double pairedVar = std::max<long double>(V1 + V2 - 2 * r12 * s1 * s2, 0);
    const long double pairedSe = n1 > 0 ? std::sqrt(pairedVar / n1) : 0;
    if (T >= 3 && n1 > 2 && n2 > 2) {
        const std::string mu12 = "\u03bc1 - \u03bc2:";
        auto diffLine = [&](const std::string& label, long double h) {
            out.WriteLine(PadLeft(label + mu12, 40) + interval(diff - h, diff + h));
        };
        if (T == 4) {
            diffLine("(Matched Pairs) ", InvT(s, 1, n - 1, alpha / 2) * pairedSe);
        } else if (D == MeanTestDf::Standard) {
            diffLine("(Variances Equal) ",
                     InvT(s, 1, std::trunc(n1 + n2 - 2), alpha / 2) * std::sqrt(sp2 * (1 / n1 + 1 / n2)));
            diffLine("(Variances Unequal) ", InvT(s, 1, welchDf, alpha / 2) * std::sqrt(V1 / n1 + V2 / n2));
        } else if (D == MeanTestDf::FromMse) {
            diffLine("(Variances Equal) ", InvT(s, 1, dfs, alpha / 2) * std::sqrt(V1 * (1 / n1 + 1 / n2)));
        } else {
            diffLine("(Sigma Known) ", InvNormal(1, alpha / 2) * std::sqrt(V1 / n1 + V2 / n2));
        }
    }
    out.WriteBlankLine();

    // ---- tests ----------------------------------------------------------------
    if (T == 4 && n1 > 3) {
        std::string line = "Correlation Test (\u03c1 = 0):  t = ";
        if (perfect) {
            line += "Undefined   df = " + fmt(n - 2, 0) + P(0);
        } else {
            const long double t = r12 * std::sqrt((n - 2) / (1 - r12 * r12));
            line += fmt(t, 3) + "   df = " + fmt(n - 2, 0) + P(TTail(s, 2, n - 2, t));
        }
        out.WriteLine(line);
    }
    if (T == 1 && s1 > 0 && !mean2Text.empty()) {
        out.WriteBlankLine();
        const long double value = std::sqrt(n1) * (mean1 - mean2) / s1;
        long double p = 0;
        std::string line = std::string("Test for \u03bc") + kRelation[hypMeans] + fmt(mean2, d) + " :  ";
        if (D == MeanTestDf::SigmaKnown) {
            ZTestP(p, hypMeans, value);
            line += "z = " + fmt(value, 3) + P(p);
        } else {
            const long double nu = D == MeanTestDf::FromMse && dfs > 0 ? dfs : n1 - 1;
            TTestP(s, p, hypMeans, nu, value);
            line += "t = " + fmt(value, 3) + "   df = " + fmt(nu, 0) + P(p);
        }
        out.WriteLine(line);
    }
    if (T == 2 && n1 > 0 && s1 > 0 && s2 > 0) {
        const long double x2 = (n1 - 1) * V1 / V2;
        const long double p = FromUpperTail(hypVariance, ChiSqTail(s, 1, n1 - 1, x2));
        std::string line = std::string("Test for Variance") + kRelation[hypVariance];
        line += varianceEntry ? fmt(V2, d) + " :  \u03a7\u00b2 = " : "(" + fmt(s2, d) + ")\u00b2 :  \u03a7\u00b2 = ";
        out.WriteLine(line + fmt(x2, 3) + "   df = " + fmt(n1 - 1, 0) + P(p));
    }
    if (T == 3 && D == MeanTestDf::Standard) {
        out.WriteLine("Tests for Dispersion (" + HypVarianceItem(hypVariance) + "):");
        out.WriteBlankLine();
        const long double F = s1 == 0 || s2 == 0 ? 0 : V1 / V2;
        const long double p = FromUpperTail(hypVariance, FTail(s, 1, n1 - 1, n2 - 1, F));
        out.WriteLine("          F-Test:  F = " + PadRight(fmt(F, 3), 8) +
                      PadRight("df = " + fmt(n1 - 1, 0) + "/" + fmt(n2 - 1, 0), 10) + P(p));
        if (fromFile) {
            const DispersionT lev = DispersionSummaryT(s, levene[0], levene[1], n1, n2, hypVariance);
            out.WriteLine("   Levene's Test:  t = " + PadRight(fmt(lev.t, 3), 8) +
                          PadRight("df = " + fmt(lev.df, 0), 10) + P(lev.p));
            const DispersionT am = DispersionSummaryT(s, adm[0], adm[1], n1 - 1, n2 - 1, hypVariance);
            out.WriteLine("   ADM(n-1) Test:  t = " + PadRight(fmt(am.t, 3), 8) +
                          PadRight("df = " + fmt(am.df, 0), 10) + P(am.p));
        }
    }
    if (T == 4 && n1 > 2 && s1 > 0 && s2 > 0 && !perfect) {
        out.WriteBlankLine();
        const long double t = std::sqrt(n - 2) * (V1 - V2) / (2 * s1 * s2) / std::sqrt(1 - r12 * r12);
        long double p = 0;
        TTestP(s, p, hypVariance, n - 2, t);
        out.WriteLine("Matched Pair t-Test for Variance (" + HypVarianceItem(hypVariance) + "):  t = " + fmt(t, 3) +
                      "   df = " + fmt(n - 2, 0) + P(p));
    }
    if (T >= 3) {
        out.WriteBlankLine();
        out.WriteLine("Test for Differences in Means (" + HypMeansItem(hypMeans) + "):");
    }
    if (T == 3) {
        out.WriteBlankLine();
        long double p = 0;
        if (D == MeanTestDf::SigmaKnown) {
            const long double z = diff / std::sqrt(V1 / n1 + V2 / n2);
            ZTestP(p, hypMeans, z);
            out.WriteLine("     Variances Known :  z = " + fmt(z, 3) + P(p));
        } else {
            const bool mse = D == MeanTestDf::FromMse;
            const long double t = mse ? diff / std::sqrt(V1 / n1 + V1 / n2) : diff / std::sqrt(sp2 / n1 + sp2 / n2);
            const long double df = mse ? dfs : n1 + n2 - 2;
            TTestP(s, p, hypMeans, df, t);
            out.WriteLine("     Variances Equal :  t = " + fmt(t, 3) + "   df = " + fmt(df, 1) + P(p));
            if (!mse) {
                const long double t2 = diff / std::sqrt(V1 / n1 + V2 / n2);
                TTestP(s, p, hypMeans, welchDf, t2);
                out.WriteLine("   Variances Unequal :  t = " + fmt(t2, 3) + "   df = " + fmt(welchDf, 1) + P(p));
            }
        }
    }
    if (T == 4 && s1 > 0 && s2 > 0) {
        out.WriteBlankLine();
        if (pairedSe == 0) {
            // Every difference the same: a non-zero one is certain, a zero one
            // says nothing either way.
            out.WriteLine("     Paired t-Test :  t = Undefined   df = " + fmt(n - 1, 1) + P(diff != 0 ? 0 : NotAvailable));
        } else {
            const long double t = diff / pairedSe;
            long double p = 0;
            TTestP(s, p, hypMeans, n - 1, t);
            out.WriteLine("     Paired t-Test :  t = " + fmt(t, 3) + "   df = " + fmt(n - 1, 1) + P(p));
        }
    }
}

ResultTable MeanDispersionTests::SummaryTable() const {
    ResultTable t;
    t.caption = "Summary";
    const std::string disp = varianceEntry ? "Variance" : "Std Dev";
    t.header = {"Group", "Caption", "Mean", disp, "n"};
    const int T = static_cast<int>(test);
    // The figures the tests computed with, behind the texts they are shown as.
    const ResultCell m1(mean1Text, mean1), m2(mean2Text, mean2), n1c(n1Text, n1), n2c(n2Text, n2), none("");
    const ResultCell d1(disp1Text, varianceEntry ? V1 : s1), d2(disp2Text, varianceEntry ? V2 : s2);
    t.AddRow({"1", caption1, T == 2 ? none : m1, d1, n1c});
    if (T >= 3) t.AddRow({"2", caption2, m2, d2, T == 4 ? n1c : n2c});
    if (T == 1) t.AddRow({"Mo", caption2, m2, none, none});
    if (T == 2) t.AddRow({"So", caption2, none, d2, none});
    if (T == 4) {
        t.header.push_back("r12");
        for (int r = 1; r <= t.RowCount(); ++r) {
            t.rows[static_cast<std::size_t>(r - 1)].push_back(r12Text);
            t.SetValue(t.ColumnCount() - 1, r, static_cast<double>(r12));
        }
    }
    return t;
}

}  // namespace amx
