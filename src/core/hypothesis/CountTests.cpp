#include "hypothesis/CountTests.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "engine/discrete/Discrete.h"
#include "engine/distributions/Distributions.h"
#include "report/OutputWriter.h"

namespace amx {

namespace {

const char* const kCountTooLarge = "Count > 2,147,483,647 Not Valid!";

// Reads the fields in order; the first refusal shows its error box and ends
// the run with the pane as it was.
struct CountReader {
    CommonState& cs;
    CountTestResult& result;

    bool Number(const std::string& text, long double& value, const std::string& name) {
        value = TextToExtended(cs, text);
        if (cs.StatErrorCode == 0 && std::isfinite(value)) return true;
        return Fail(name + " Not Valid!");
    }
    bool Fail(const std::string& message) {
        result.error = message;
        ErrorMessage(cs, message);
        return false;
    }
    // alpha from the confidence text: a level outside (0, 100) has no interval.
    bool Alpha(const std::string& confText, long double& alpha) {
        long double conf = 0;
        if (!Number(confText, conf, "Confidence Level")) return false;
        if (!(conf > 0 && conf < 100)) return Fail("Confidence Level Not Valid!");
        alpha = (100 - conf) / 100;
        return true;
    }
};

std::string TailText(int index) { return index == 0 ? "(two-tailed)" : "(one-tailed)"; }

std::string PS(long double alpha, long double p) {
    std::string t;
    PStarText(t, alpha, p);
    return t;
}

int Hypothesis(int index) { return std::clamp(index, 0, 2); }

// The continuity-corrected difference D of a normal approximation with
// correction k, by alternative. Two-sided, a difference within the
// correction is no evidence either way: z = 0, not the correction's sign
// flipped onto the other side (D = -0.02, k = 0.05 would give +0.03).
long double CorrectedDifference(int index, long double D, long double k) {
    if (D == 0) return 0;
    switch (index) {
        case 1: return D + k;
        case 2: return D - k;
        default: return std::fabs(D) <= k ? 0.0L : D - (D > 0 ? k : -k);
    }
}

// Rows of the result table: the same texts the report prints.
void Row(CountTestResult& r, const std::string& name, const ResultCell& value) {
    if (r.table.header.empty()) r.table.header = {"Statistic", "Value"};
    r.table.AddRow({name, value});
}

std::string ConfidenceText(const CommonState& cs, long double alpha) { return FormatNumber(cs, 2, 100 * (1 - alpha)); }

}  // namespace

// ---- proportions ---------------------------------------------------------

ProportionNames ProportionNaming(bool twoSample) {
    if (twoSample) return {"1", "p2", "π1", "π2"};
    return {"", "Po", "π", "Po"};
}

std::string ProportionHypothesisItem(bool twoSample, int index) {
    const ProportionNames nm = ProportionNaming(twoSample);
    static const char* const rel[3] = {" = ", " ≥ ", " ≤ "};
    return nm.h1 + rel[Hypothesis(index)] + nm.h2;
}

CountTestResult RunProportionTest(CommonState& cs, const ProportionRequest& rq, ReportDocument& pane) {
    CountTestResult r;
    CountReader in{cs, r};
    const bool two = rq.twoSample;
    const int index = Hypothesis(rq.hypothesis);
    const int d = std::clamp(rq.decimals, 1, 9);
    const ProportionNames nm = ProportionNaming(two);

    long double v1 = 0, n1 = 0, v2 = 0, n2 = 0, alpha = 0.05L;
    if (!in.Number(rq.value1Text, v1, rq.counts ? "np" + nm.e1 : "p" + nm.e1)) return r;
    if (!in.Number(rq.n1Text, n1, "n" + nm.e1)) return r;
    if (!in.Number(rq.value2Text, v2, (rq.counts && two) ? "n" + nm.e2 : nm.e2)) return r;
    if (two && !in.Number(rq.n2Text, n2, "n2")) return r;
    if (!in.Alpha(rq.confText, alpha)) return r;

    long double p1 = 0, p2 = 0, x1 = 0, x2 = 0;
    const long double Po = two ? 0 : v2;
    if (rq.counts) {
        x1 = v1;
        if (n1 > 0) p1 = x1 / n1;
        if (two) {
            x2 = v2;
            if (n2 > 0) p2 = x2 / n2;
        } else {
            x2 = Po * n1;
        }
    } else {
        p1 = v1;
        x1 = p1 * n1;
        if (two) {
            p2 = v2;
            x2 = p2 * n2;
        } else {
            x2 = Po * n1;
        }
    }

    // Sizes and counts beyond a 32-bit count would be rounded into the
    // exact routines' whole numbers without notice.
    if (std::fabs(n1) > MaxTypedCount || (two && std::fabs(n2) > MaxTypedCount) ||
        (rq.counts && (std::fabs(v1) > MaxTypedCount || (two && std::fabs(v2) > MaxTypedCount))))
        return in.Fail(kCountTooLarge), r;
    if (x1 > n1 || (two && x2 > n2)) return in.Fail("np1 and np2 must be Less then their sample sizes"), r;
    if (two && (n1 < 2 || n2 < 2)) return in.Fail("n1 and n2 must be greater than 1"), r;
    // One sample with no observations has no proportion to report.
    if (!two && !(n1 > 0)) return in.Fail("n1 must be greater than 0"), r;
    // A proportion outside [0, 1] (a negative count, a pasted 1.5) gives the
    // exact routines a log of a negative and the approximation a root of one.
    if (!(p1 >= 0 && p1 <= 1) || (two && !(p2 >= 0 && p2 <= 1))) return in.Fail("Proportion Not Valid!"), r;
    // Po = 1 leaves the approximation no standard error; Po = 0 asks only for
    // the interval.
    if (!two && !(Po >= 0 && Po < 1)) return in.Fail("Po Not Valid!"), r;

    const bool intervalOnly = (!two && Po == 0) || (two && p1 == 0 && p2 == 0);
    bool exact = rq.exact;
    if (two && exact && !intervalOnly && n1 + n2 > ExactProportionLimit) {
        Beep(cs);
        WarningMessage(cs, "Total Samplesize > " + FormatWithCommas(0, ExactProportionLimit) +
                               ", Using Approximate Test.");
        exact = false;
        r.approximateFallback = true;
    }
    std::string testText = nm.h1 + (index == 0 ? " = " : index == 1 ? " ≥ " : " ≤ ") +
                           (two ? nm.h2 : FormatNumber(cs, d, Po));

    OutputWriter out;
    out.SetOutputPane(&pane);
    out.ClearPane();
    out.HeadingFont(rq.headingSize);
    out.WriteLine(two ? "Two-Sample Proportion Test" : "One-Sample Proportion Test");
    out.BodyFont(rq.bodySize);
    out.WriteBlankLine();
    std::string line = "   p" + nm.e1 + " = " + PadRight(FormatNumber(cs, d, p1), 17);
    if (!intervalOnly) line += " " + nm.e2 + " = " + FormatNumber(cs, d, two ? p2 : Po);
    out.WriteLine(line);
    line = "  np" + nm.e1 + " = " + PadRight(FormatNumber(cs, 1, x1), 17);
    if (!intervalOnly) line += "n" + nm.e2 + " = " + FormatNumber(cs, two ? 1 : d, x2);
    out.WriteLine(line);
    line = "   n" + nm.e1 + " = " + PadRight(FormatNumber(cs, 0, n1), 17);
    if (two) line += " n2 = " + FormatNumber(cs, 0, n2);
    out.WriteLine(line);
    out.WriteBlankLine();

    ProportionCI(cs, r.lower1, r.upper1, alpha, std::llround(n1), p1);
    out.WriteLine("  " + ConfidenceText(cs, alpha) + "% Exact CI for π" + nm.e1 + ": " + FormatNumber(cs, d, r.lower1) +
                  " to " + FormatNumber(cs, d, r.upper1));
    if (two) {
        ProportionCI(cs, r.lower2, r.upper2, alpha, std::llround(n2), p2);
        out.WriteLine(Spaces(22) + "π2: " + FormatNumber(cs, d, r.lower2) + " to " + FormatNumber(cs, d, r.upper2));
    }
    r.table.caption = "Proportion Test";
    Row(r, "p" + nm.e1, NumberCell(cs, d, p1));
    if (!intervalOnly) Row(r, nm.e2, NumberCell(cs, d, two ? p2 : Po));
    Row(r, "n" + nm.e1, NumberCell(cs, 0, n1));
    if (two) Row(r, "n2", NumberCell(cs, 0, n2));
    Row(r, "Lower π" + nm.e1, NumberCell(cs, d, r.lower1));
    Row(r, "Upper π" + nm.e1, NumberCell(cs, d, r.upper1));
    if (two) {
        Row(r, "Lower π2", NumberCell(cs, d, r.lower2));
        Row(r, "Upper π2", NumberCell(cs, d, r.upper2));
    }
    if (intervalOnly) {
        cs.StatErrorCode = 0;
        return r;
    }

    out.WriteBlankLine();
    out.WriteLine(std::string(exact ? "Exact" : "Approximate") + " Test for: " + testText);
    const std::string T = TailText(index);
    if (!exact) {
        long double se = 0, D = 0, k = 0;
        if (two) {
            const long double pbar = (x1 + x2) / (n1 + n2);
            se = std::sqrt(pbar * (1 - pbar) * (1 / n1 + 1 / n2));
            k = 0.5L / n1 + 0.5L / n2;
            D = p1 - p2;
        } else {
            se = std::sqrt(Po * (1 - Po) / n1);
            k = 0.5L / n1;
            D = p1 - Po;
        }
        const long double num = CorrectedDifference(index, D, k);
        r.z = num == 0 ? 0 : num / se;
        ZTestP(r.p, index, r.z);
        out.WriteLine("   z-value = " + FormatNumber(cs, 2, r.z) + "  p-value" + T + " = " + PS(alpha, r.p));
        Row(r, "z", NumberCell(cs, 2, r.z));
    } else if (two) {
        FisherExactP(index, r.p, x1, x2, n1 - x1, n2 - x2);
        out.WriteLine("   Fisher Exact p-value" + T + " = " + PS(alpha, r.p));
    } else {
        BinomTestP(cs, std::llround(x1), std::llround(n1), r.p, index, Po);
        out.WriteLine("   Exact Binomial p-value" + T + " = " + PS(alpha, r.p));
    }
    Row(r, "p-value", {PS(alpha, r.p), r.p});
    r.tested = true;
    cs.StatErrorCode = 0;
    return r;
}

// ---- Poisson rates -------------------------------------------------------

std::string PoissonHypothesisItem(bool twoSample, int index) {
    static const char* const rel[3] = {" = ", " ≥ ", " ≤ "};
    const char* r = rel[Hypothesis(index)];
    return twoSample ? std::string("λ1") + r + "λ2" : std::string("λ") + r + "Lo";
}

CountTestResult RunPoissonRateTest(CommonState& cs, const PoissonRateRequest& rq, ReportDocument& pane) {
    CountTestResult r;
    CountReader in{cs, r};
    const bool two = rq.twoSample;
    const int index = Hypothesis(rq.hypothesis);
    const int d = std::clamp(rq.decimals, 0, 9);
    long double c1 = 0, n1 = 0, c2 = 0, n2 = 0, alpha = 0.05L;
    if (!in.Number(rq.c1Text, c1, two ? "c1" : "c")) return r;
    if (!in.Number(rq.n1Text, n1, two ? "n1" : "n")) return r;
    if (!in.Number(rq.c2Text, c2, two ? "c2" : "Lo")) return r;
    if (two && !in.Number(rq.n2Text, n2, "n2")) return r;
    if (!in.Alpha(rq.confText, alpha)) return r;

    // Units of opportunity must be positive: a negative one has no rate.
    if (!two && !(n1 > 0)) return in.Fail("n1 must be greater than 0"), r;
    if (two && !(n1 > 0 && n2 > 0)) return in.Fail("n1 and n2 must be greater than 0"), r;
    if (c1 == 0 && c2 == 0) return in.Fail("If both counts are zero, you don't need to test it!"), r;
    if (c1 > MaxTypedCount || (two && c2 > MaxTypedCount)) return in.Fail(kCountTooLarge), r;
    if (c1 < 0 || c2 < 0) return in.Fail(two ? "Count Not Valid!" : (c1 < 0 ? "Count Not Valid!" : "Lo Not Valid!")), r;

    OutputWriter out;
    out.SetOutputPane(&pane);
    out.ClearPane();
    out.HeadingFont(rq.headingSize);
    const std::string T = TailText(index);
    const std::string C = ConfidenceText(cs, alpha);
    if (!two) {
        const long double c = c1, n = n1, Lo = c2;
        out.WriteLine("One-Sample Poisson Rate Test");
        out.BodyFont(rq.bodySize);
        out.WriteBlankLine();
        out.WriteLine("   u = " + FormatNumber(cs, d, c / n));
        out.WriteLine("   c = " + FormatNumber(cs, 0, c));
        out.WriteLine("   n = " + FormatNumber(cs, d, n));
        out.WriteBlankLine();
        PoissonRateCI(cs, r.lower1, r.upper1, alpha, n, c);
        out.WriteLine("   " + C + "% Exact CI for λ: " + FormatNumber(cs, d, r.lower1) + " to " +
                      FormatNumber(cs, d, r.upper1));
        if (Lo > 0) {
            const long double mu0 = Lo * n;
            switch (index) {
                case 1: r.p = PoissonAtMost(mu0, c); break;
                case 2: r.p = PoissonAtLeast(mu0, c); break;
                default: r.p = 2 * (mu0 >= c ? PoissonAtMost(mu0, c) : PoissonAtLeast(mu0, c));
            }
            r.p = std::min(r.p, 1.0L);
            static const char* const rel[3] = {"λ = ", "λ ≥ ", "λ ≤ "};
            out.WriteBlankLine();
            out.WriteLine(std::string("Test for: ") + rel[index] + TrimSpaces(rq.c2Text));
            out.WriteLine("   Exact Poisson p-value" + T + " = " + PS(alpha, r.p));
            r.tested = true;
        }
        r.table.caption = "Poisson Rate Test";
        Row(r, "u", NumberCell(cs, d, c / n));
        Row(r, "c", NumberCell(cs, 0, c));
        Row(r, "n", NumberCell(cs, d, n));
        Row(r, "Lower λ", NumberCell(cs, d, r.lower1));
        Row(r, "Upper λ", NumberCell(cs, d, r.upper1));
        if (r.tested) Row(r, "p-value", {PS(alpha, r.p), r.p});
    } else {
        out.WriteLine("Two-Sample Poisson Rate Test");
        out.BodyFont(rq.bodySize);
        out.WriteBlankLine();
        out.WriteLine("   u1 = " + PadRight(FormatNumber(cs, d, c1 / n1), 17) + " u2 = " + FormatNumber(cs, d, c2 / n2));
        out.WriteLine("   c1 = " + PadRight(FormatNumber(cs, 0, c1), 17) + " c2 = " + FormatNumber(cs, 0, c2));
        out.WriteLine("   n1 = " + PadRight(FormatNumber(cs, d, n1), 17) + " n2 = " + FormatNumber(cs, d, n2));
        out.WriteBlankLine();
        PoissonRateCI(cs, r.lower1, r.upper1, alpha, n1, c1);
        PoissonRateCI(cs, r.lower2, r.upper2, alpha, n2, c2);
        out.WriteLine("   " + C + "% Exact CI for λ1: " + FormatNumber(cs, d, r.lower1) + " to " +
                      FormatNumber(cs, d, r.upper1));
        out.WriteLine(Spaces(23) + "λ2: " + FormatNumber(cs, d, r.lower2) + " to " + FormatNumber(cs, d, r.upper2));
        out.WriteBlankLine();
        out.WriteLine("Test for: " + PoissonHypothesisItem(true, index));
        PoissonRatesTest(std::round(c1), std::round(c2), index, r.p, r.z, n1, n2);
        out.WriteLine("   z = " + FormatNumber(cs, 3, r.z) + "   p-value" + T + " = " + PS(alpha, r.p));
        r.tested = true;
        r.table.caption = "Poisson Rate Test";
        Row(r, "u1", NumberCell(cs, d, c1 / n1));
        Row(r, "u2", NumberCell(cs, d, c2 / n2));
        Row(r, "Lower λ1", NumberCell(cs, d, r.lower1));
        Row(r, "Upper λ1", NumberCell(cs, d, r.upper1));
        Row(r, "Lower λ2", NumberCell(cs, d, r.lower2));
        Row(r, "Upper λ2", NumberCell(cs, d, r.upper2));
        Row(r, "z", NumberCell(cs, 3, r.z));
        Row(r, "p-value", {PS(alpha, r.p), r.p});
    }
    cs.StatErrorCode = 0;
    return r;
}

// ---- McNemar -------------------------------------------------------------

std::string McNemarHypothesisItem(int index) {
    static const char* const items[3] = {"P1F2 = F1P2", "P1F2 ≥ F1P2", "P1F2 ≤ F1P2"};
    return items[Hypothesis(index)];
}

CountTestResult RunMcNemarTest(CommonState& cs, const McNemarRequest& rq, ReportDocument& pane) {
    CountTestResult r;
    CountReader in{cs, r};
    const int index = Hypothesis(rq.hypothesis);
    long double alpha = 0.05L;
    long long cell[4] = {0, 0, 0, 0};
    const std::string* texts[4] = {&rq.aText, &rq.bText, &rq.cText, &rq.dText};
    static const char* const names[4] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) {
        // a and d count only for kappa; unused, they are not read.
        if (!rq.kappa && (i == 0 || i == 3)) continue;
        long double v = 0;
        if (!in.Number(*texts[i], v, names[i])) return r;
        if (std::fabs(v) > MaxTypedCount) return in.Fail(kCountTooLarge), r;
        if (v < 0 || v != std::floor(v)) return in.Fail(std::string(names[i]) + " Not Valid!"), r;
        cell[i] = static_cast<long long>(v);
    }
    if (!in.Alpha(rq.confText, alpha)) return r;
    const long long a = cell[0], b = cell[1], c = cell[2], dd = cell[3];

    OutputWriter out;
    out.SetOutputPane(&pane);
    out.ClearPane();
    out.HeadingFont(rq.headingSize);
    out.WriteLine("McNemar's Test of Change");
    out.BodyFont(rq.bodySize);
    out.WriteBlankLine();
    auto count = [](long long v) { return std::to_string(v); };
    if (rq.kappa) {
        out.WriteLine("   P1P2 = " + PadRight(count(a), 17) + " P1F2 = " + count(b));
        out.WriteLine("   F1P2 = " + PadRight(count(c), 17) + " F1F2 = " + count(dd));
    } else {
        out.WriteLine("   P1F2 = " + PadRight(count(b), 17) + " F1P2 = " + count(c));
    }
    out.WriteBlankLine();
    static const char* const testText[3] = {"P1F2 = F1P2", "P1F2 >= F1P2", "P1F2 <= F1P2"};
    out.WriteLine(std::string(rq.exact ? "Exact" : "Approximate") + " Test for: " + testText[index]);
    const std::string T = TailText(index);
    if (rq.exact) {
        SignTestP(cs, b, c, index, r.p);
        out.WriteLine("   Exact Binomial p-value" + T + " = " + PS(alpha, r.p));
    } else {
        const long long n = b + c;
        if (n == 0) {
            // No discordant pair: the approximation has no standard error.
            r.z = 999;
            r.p = 999;
        } else {
            const long double nn = static_cast<long double>(n);
            const long double h = static_cast<long double>(c) / nn, se = std::sqrt(0.25L / nn);
            // The p-value follows the exact test's direction: index 1 asks
            // whether c is large (upper tail), index 2 whether it is small.
            const int tail = index == 1 ? 2 : index == 2 ? 1 : 0;
            const long double num = CorrectedDifference(tail, h - 0.5L, 0.5L / nn);
            r.z = b == c ? 0 : num / se;
            ZTestP(r.p, tail, r.z);
        }
        out.WriteLine("   z-value = " + FormatNumber(cs, 2, r.z) + "  p-value" + T + " = " + PS(alpha, r.p));
        Row(r, "z", NumberCell(cs, 2, r.z));
    }
    r.table.caption = "McNemar's Test";
    Row(r, "p-value", {PS(alpha, r.p), r.p});
    r.tested = true;

    if (rq.kappa) {
        const long double N = static_cast<long double>(a + b + c + dd);
        out.WriteBlankLine();
        out.SetUnderline();
        out.WriteLine("Agreement");
        out.SetRegular();
        // An empty table, or one whose chance agreement is 1 (a single
        // category), has no kappa: the engine's 999 says so.
        r.Po = r.Pe = r.kappa = r.kappaMax = 999;
        if (N > 0) {
            r.Po = (a + dd) / N;
            r.Pe = ((static_cast<long double>(a + b) * (a + c)) + static_cast<long double>(c + dd) * (b + dd)) / (N * N);
            const long double Pmax = (std::min(a + b, a + c) + std::min(c + dd, b + dd)) / N;
            if (r.Pe < 1) {
                r.kappa = (r.Po - r.Pe) / (1 - r.Pe);
                r.kappaMax = (Pmax - r.Pe) / (1 - r.Pe);
                r.kappaAvailable = true;
            }
        }
        out.WriteLine("  Proportion Agreement        = " + FormatNumber(cs, 3, r.Po));
        out.WriteLine("  Proportion Chance Agreement = " + FormatNumber(cs, 3, r.Pe));
        out.WriteLine("     Kappa (Max) = " + FormatNumber(cs, 3, r.kappaMax));
        out.WriteLine("           Kappa = " + FormatNumber(cs, 3, r.kappa));
        Row(r, "Proportion Agreement", NumberCell(cs, 3, r.Po));
        Row(r, "Proportion Chance Agreement", NumberCell(cs, 3, r.Pe));
        Row(r, "Kappa (Max)", NumberCell(cs, 3, r.kappaMax));
        Row(r, "Kappa", NumberCell(cs, 3, r.kappa));
    }
    cs.StatErrorCode = 0;
    return r;
}

}  // namespace amx
