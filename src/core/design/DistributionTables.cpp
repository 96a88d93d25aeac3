#include "design/DistributionTables.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "engine/discrete/Discrete.h"
#include "report/OutputWriter.h"

namespace amx {

namespace {

using LD = long double;

// Rows below this probability are left out; the table ends once the
// cumulative probability passes 1 - 1e-10.
constexpr LD Negligible = 1e-10L;
constexpr LD AllButNegligible = 0.9999999999L;
constexpr int BarLength = 35;
constexpr const char* GapMarks = "\\          \\           \\           \\";

// Reads the boxes of a window; the first unreadable box shows
// "Value Not Valid!" and stops the calculation.
struct BoxReader {
    CommonState& cs;
    DistTableResult& result;

    bool Real(const std::string& text, LD& value, DistField field) {
        value = TextToExtended(cs, text);
        if (cs.StatErrorCode == 0 && std::isfinite(value)) return true;
        value = 0;
        return Fail(ValueNotValidMessage, field);
    }
    bool Integer(const std::string& text, long long& value, DistField field) {
        value = TextToInteger(cs, text);
        if (cs.StatErrorCode == 0) return true;
        value = 0;
        return Fail(ValueNotValidMessage, field);
    }
    bool Fail(const std::string& message, DistField field) {
        result.error = message;
        result.focus = field;
        cs.messages->Error(message);
        return false;
    }
    // The success probability of the discrete tables: strictly inside (0, 1).
    bool Probability(LD pi) {
        if (pi >= 1) return Fail("\u03C0 must be < 1.0!", DistField::Pi);
        if (pi <= 0) return Fail("\u03C0 must be > 0!", DistField::Pi);
        return true;
    }
};

// The column widths and texts of one window's table.
struct TableLayout {
    std::string valueHeading;  // e.g. "   r"
    std::string atText;        // "at r" or "at X"
    int wv = 4;                // width of the value column
    int w1 = 16;               // width of the "Prob" heading
    int k = 1;                 // dashes under the value heading
    int gapPrefix = 3;
};

// Writes the header lines, the rows, gap lines and final rows of a table,
// and keeps the rows for the result table.
class TableWriter {
public:
    TableWriter(CommonState& cs, OutputWriter& out, DistTableResult& result, const TableLayout& layout, int decimals,
                LD largest)
        : cs_(cs), out_(out), result_(result), layout_(layout), d_(decimals) {
        scale_ = largest > 0 ? BarLength / largest : 1;
        result_.table.header = {"Value", "P(X = x)", "P(X >= x)", "P(X <= x)"};
    }

    void Header() {
        out_.WriteLine(PadLeft("Prob", layout_.w1) + PadLeft("Equal &", 12) + PadLeft("Equal &", 12));
        out_.WriteLine(layout_.valueHeading + PadLeft(layout_.atText, 12) + PadLeft("Above", 12) +
                       PadLeft("Below", 12));
        out_.WriteLine(PadLeft(Dashes(layout_.k), layout_.wv) + PadLeft(Dashes(4), 12) + PadLeft(Dashes(5), 12) +
                       PadLeft(Dashes(5), 12));
    }
    void Gap() { out_.WriteLine(Spaces(layout_.gapPrefix) + GapMarks); }
    // `valueText` is already padded to the value column.
    void Row(const std::string& valueText, LD p, LD above, LD below, bool bar = true) {
        std::string& line = line_;
        line.assign(valueText);
        AppendProbability(line, p);
        AppendProbability(line, above);
        AppendProbability(line, below);
        line += " |";
        if (bar) line.append(static_cast<size_t>(std::lround(std::min<LD>(scale_ * p, BarLength))), '-');
        out_.WriteLine(line);
        // Full precision for machine readers; the report rounds.
        if (collectRows_)
            result_.table.AddRow({TrimSpaces(valueText), {FormatGeneral(p), p}, {FormatGeneral(above), above},
                                  {FormatGeneral(below), below}});
    }
    void CollectRows(bool on) { collectRows_ = on; }
    // A row for a count, right-aligned in `width` columns.
    void CountRow(long long x, int width, LD p, LD above, LD below) {
        std::string& text = countText_;
        text.assign(static_cast<size_t>(std::max(width, 20)), ' ');
        size_t i = text.size();
        do {
            text[--i] = static_cast<char>('0' + x % 10);
            x /= 10;
        } while (x > 0 && i > 0);
        const size_t digits = text.size() - i;
        text.erase(0, text.size() - std::max(digits, static_cast<size_t>(width)));
        Row(text, p, above, below);
    }

private:
    // A probability right-aligned in 12 columns. Tables run to hundreds of
    // thousands of rows, so the common case is formatted from the scaled
    // integer; a value near a rounding tie, or outside [0, 1.5), goes through
    // FormatNumber, whose text this always equals.
    void AppendProbability(std::string& line, LD p) const {
        static constexpr long long Powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                               1000000000};
        // In double: below 1.5e9 its error stays far inside the tie band
        // that goes to FormatNumber, and it is several times faster than
        // long double on rows that number hundreds of thousands.
        const double scaled = static_cast<double>(p) * static_cast<double>(Powers[d_]);
        if (!(p >= 0 && p < 1.5L)) {
            line += FormatNumberPadLeft(cs_, 12, d_, p);
            return;
        }
        long long units = static_cast<long long>(scaled);
        const double frac = scaled - static_cast<double>(units);
        if (std::fabs(frac - 0.5) < 1e-6) {
            line += FormatNumberPadLeft(cs_, 12, d_, p);
            return;
        }
        if (frac > 0.5) ++units;
        // Digits from the right: d decimals, the point, then the whole part
        // (0 or 1), padded with blanks to 12 columns.
        char buf[12];
        int i = 12;
        for (int k = 0; k < d_; ++k, units /= 10) buf[--i] = static_cast<char>('0' + units % 10);
        if (d_ > 0) buf[--i] = '.';
        do {
            buf[--i] = static_cast<char>('0' + units % 10);
            units /= 10;
        } while (units > 0 && i > 0);
        while (i > 0) buf[--i] = ' ';
        line.append(buf, 12);
    }

public:

private:
    CommonState& cs_;
    OutputWriter& out_;
    DistTableResult& result_;
    TableLayout layout_;
    LD scale_ = 1;
    int d_;
    bool collectRows_ = true;
    std::string line_, countText_;
};

// The first value in [lo, mode] whose probability exceeds 1e-10, for a
// probability that rises up to the mode; `mode` itself when none below it
// does.
long long FirstAboveNegligible(long long lo, long long mode, const std::function<LD(long long)>& prob) {
    if (prob(lo) > Negligible) return lo;
    long long a = lo, b = mode;  // prob(a) <= 1e-10; b is the answer candidate
    if (prob(b) <= Negligible) return mode;
    while (b - a > 1) {
        const long long m = a + (b - a) / 2;
        if (prob(m) > Negligible)
            b = m;
        else
            a = m;
    }
    return b;
}

// P(X < first): walks down from first - 1 with the ratio P(x - 1)/P(x) of
// the distribution. Below the first value above 1e-10 the terms fall off
// geometrically, so the walk ends after a few spreads of the distribution,
// where a tail routine for huge parameters would cost far more.
template <class Ratio>
LD MassBelow(long long first, LD pFirstMinusOne, Ratio ratioDown) {
    LD term = pFirstMinusOne, sum = 0;
    for (long long x = first - 1; x >= 0 && term > 0; --x) {
        sum += term;
        if (term < sum * 1e-21L) break;
        term *= ratioDown(x);
    }
    return sum;
}

// P(X = x) along a walk x, x + 1, ...: from the previous term by the
// distribution's ratio P(x + 1)/P(x) (a multiplication instead of log-gamma
// terms per row), computed afresh after a jump and every 1000 steps so that
// rounding cannot build up.
template <class Exact, class RatioUp>
class NextProbability {
public:
    NextProbability(Exact exact, RatioUp ratioUp) : exact_(std::move(exact)), ratioUp_(std::move(ratioUp)) {}
    LD At(long long x) {
        if (x == last_ + 1 && x % 1000 != 0 && value_ > 1e-4000L)
            value_ *= ratioUp_(last_);
        else
            value_ = exact_(x);
        last_ = x;
        return value_;
    }

private:
    Exact exact_;
    RatioUp ratioUp_;
    long long last_ = -2;
    LD value_ = 0;
};

// Room for the rows from `first` to as far past the mode, so that a table of
// hundreds of thousands of lines is not copied as its line list grows.
void ReserveRows(ReportDocument& pane, long long first, long long mode) {
    const long long rows = std::min<long long>(2 * std::max<long long>(mode - first, 0) + 64, 4'000'000);
    pane.ReserveLines(pane.Paragraphs().size() + static_cast<size_t>(rows));
}

void WriteHeading(OutputWriter& out, const char* title, int headingSize, int bodySize) {
    out.ClearPane();
    out.UnderlinedHeadingFont(headingSize);
    out.WriteLine(title);
    out.BodyFont(bodySize);
    out.WriteBlankLine();
}

// The value starts its line: with nothing to its left it may fill its column.
std::string CountText(long long x, int width) {
    const std::string text = std::to_string(x);
    return Spaces(width - TextWidth(text)) + text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Binomial

DistTableResult BinomialTable(CommonState& cs, const BinomialRequest& rq, ReportDocument& pane) {
    DistTableResult r;
    BoxReader in{cs, r};
    const int d = std::clamp(rq.decimals, 1, 9);
    LD pi = 0;
    long long n = 0;
    if (!in.Real(rq.piText, pi, DistField::Pi)) return r;
    if (!in.Integer(rq.nText, n, DistField::N)) return r;
    if (!in.Probability(pi)) return r;
    if (n <= 0) return in.Fail("n must be > 0!", DistField::N), r;

    OutputWriter out;
    out.SetOutputPane(&pane);
    WriteHeading(out, "Binomial Distribution", rq.headingSize, rq.bodySize);
    out.WriteLine("   \u03C0 = " + FormatNumber(cs, d, pi) + "     n = " + FormatNumber(cs, 0, n) +
                  "     n\u03C0 = " + FormatNumber(cs, 3, n * pi));
    out.WriteBlankLine();

    auto P = [&](long long x) { return BinomProb(cs, x, n, pi); };
    const long long t = static_cast<long long>(n * pi);
    const LD pt = P(t);
    const bool failed = cs.StatErrorCode >= 1;
    const LD largest = std::max(pt, P(t + 1));

    TableLayout layout;
    if (rq.proportion) {
        layout = {PadLeft("Prop", d + 3), "at r", d + 3, d + 15, 4, d + 2};
    } else {
        layout = {"   r", "at r", 4, 16, 1, 3};
    }
    TableWriter table(cs, out, r, layout, d, largest);
    table.CollectRows(rq.tableRows);
    table.Header();
    if (failed) {
        out.WriteRedLine("**** Error: Values cannot be calculated for given n and \u03C0 ****");
        return r;
    }
    auto valueText = [&](long long x) {
        return rq.proportion ? FormatNumberPadLeft(cs, d + 3, d, static_cast<LD>(x) / n) : CountText(x, 4);
    };

    const LD p3 = P(3);
    const long long first = FirstAboveNegligible(0, t, P);
    ReserveRows(pane, first, t);
    const LD odds = pi / (1 - pi);
    NextProbability next(P, [&](long long x) { return static_cast<LD>(n - x) / static_cast<LD>(x + 1) * odds; });
    LD C = 0;
    for (long long x = 0;; ++x) {
        // Rows below the first one that shows are all negligible: jump to it
        // with the exact lower tail instead of walking them.
        if (x >= 2 && x < first) {
            x = first;
            C = MassBelow(x, P(x - 1), [&](long long j) { return j / static_cast<LD>(n - j + 1) / odds; });
        }
        const LD p = next.At(x);
        if (p < Negligible && x == 1 && n > 2 && p3 < Negligible) table.Gap();
        // Past the mode a term that has underflowed means the rest is
        // negligible, even if rounding kept the sum just short of the limit.
        const bool restNegligible = C + p > AllButNegligible || (x > t + 1 && p < 1e-30L);
        if (!restNegligible) {
            if (p > Negligible || x == 0) {
                if (rq.proportion)
                    table.Row(valueText(x), p, std::fabs(1 - C), C + p);
                else
                    table.CountRow(x, 4, p, std::fabs(1 - C), C + p);
            }
        } else {
            if (x < n) table.Gap();
            const LD pn = P(n);
            table.Row(rq.proportion ? FormatNumberPadLeft(cs, d + 3, d, 1) : CountText(n, 4), pn, pn, 1);
            break;
        }
        C += p;
        if (!(x + 1 <= n && C <= AllButNegligible)) break;
    }
    return r;
}

// ---------------------------------------------------------------------------
// Poisson

DistTableResult PoissonTable(CommonState& cs, const PoissonRequest& rq, ReportDocument& pane) {
    DistTableResult r;
    BoxReader in{cs, r};
    const int d = std::clamp(rq.decimals, 0, 9);
    LD lambda = 0;
    if (!in.Real(rq.lambdaText, lambda, DistField::Lambda)) return r;
    // The table lists about ten standard deviations of values: beyond this
    // mean that is millions of rows, which would only hang the window.
    if (lambda > MaxPoissonMean) return in.Fail(PoissonMeanTooLargeMessage, DistField::Lambda), r;

    OutputWriter out;
    out.SetOutputPane(&pane);
    WriteHeading(out, "Poisson Distribution", rq.headingSize, rq.bodySize);
    out.WriteLine("    \u03BB = " + FormatNumber(cs, d, lambda));
    out.WriteBlankLine();

    auto P = [&](long long x) { return PoissonProb(static_cast<LD>(x), lambda); };
    const long long mode = lambda > 0 ? static_cast<long long>(std::min<LD>(lambda, 4e18L)) : 0;
    TableWriter table(cs, out, r, {"    X", "at X", 5, 17, 1, 4}, d, P(mode));
    table.CollectRows(rq.tableRows);
    table.Header();

    const LD p3 = P(3);
    const long long first = FirstAboveNegligible(0, mode, P);
    ReserveRows(pane, first, mode);
    NextProbability next(P, [&](long long x) { return lambda / static_cast<LD>(x + 1); });
    LD C = 0;
    for (long long x = 0;; ++x) {
        if (x >= 2 && x < first) {
            x = first;
            C = MassBelow(x, P(x - 1), [&](long long j) { return j / lambda; });
        }
        const LD p = next.At(x);
        if (p < Negligible && x == 1 && p3 < Negligible) table.Gap();
        // The row for 0 always shows: at lambda = 0 (or nearly) it holds the
        // whole distribution.
        if ((C + p <= AllButNegligible || x == 0) && (p > Negligible || x == 0))
            table.CountRow(x, 5, p, std::fabs(1 - C), std::min<LD>(C + p, 1));
        C += p;
        // Past a mode beyond the counts a table can hold, nothing more shows.
        const bool pastBulk = x > first && x >= mode && p < Negligible;
        if (C > AllButNegligible || (x > lambda && p < Negligible) || pastBulk) {
            table.Gap();
            out.WriteLine("    \u221E" + FormatNumberPadLeft(cs, 12, d, 0) + FormatNumberPadLeft(cs, 12, d, 0) +
                          FormatNumberPadLeft(cs, 12, d, 1) + " |");
            break;
        }
    }
    return r;
}

// ---------------------------------------------------------------------------
// Hypergeometric

DistTableResult HypergeometricTable(CommonState& cs, const HypergeometricRequest& rq, ReportDocument& pane) {
    DistTableResult r;
    BoxReader in{cs, r};
    const int d = std::clamp(rq.decimals, 0, 9);
    LD pi = 0;
    long long count = 0, n = 0, N = 0;
    if (rq.enterCount) {
        if (!in.Integer(rq.pText, count, DistField::Pi)) return r;
    } else if (!in.Real(rq.pText, pi, DistField::Pi)) {
        return r;
    }
    if (!in.Integer(rq.nText, n, DistField::N)) return r;
    if (!in.Integer(rq.lotText, N, DistField::Lot)) return r;
    // An empty lot first: the count is divided by it.
    if (N < 1) return in.Fail(n > 0 ? "n must be <= N!" : "n must be > 0!", DistField::N), r;
    if (rq.enterCount) pi = static_cast<LD>(count) / N;
    if (!in.Probability(pi)) return r;
    if (n > N) return in.Fail("n must be <= N!", DistField::N), r;
    if (n <= 0) return in.Fail("n must be > 0!", DistField::N), r;

    OutputWriter out;
    out.SetOutputPane(&pane);
    WriteHeading(out, "Hypergeometric Distribution", rq.headingSize, rq.bodySize);
    out.WriteLine("     \u03C0 = " + FormatNumber(cs, d, pi) + "     n = " + FormatNumber(cs, 0, n) +
                  "     N = " + FormatNumber(cs, 0, N));
    out.WriteLine("    n\u03C0 = " + FormatNumber(cs, d, n * pi) + "    N\u03C0 = " + FormatFixedOrGeneral(d, N * pi));
    out.WriteBlankLine();

    // Terms outside the support max(0, n - N + D)..min(n, D) are 0.
    LD lnTotal = 0;
    auto P = [&](long long x) { return HyperProb(x, n, N, pi, lnTotal); };
    const long long t = static_cast<long long>(n * pi);
    const long long marked = std::llround(N * pi);
    TableWriter table(cs, out, r, {"   r", "at r", 4, 16, 1, 3}, d, std::max(P(t), P(t + 1)));
    table.CollectRows(rq.tableRows);
    table.Header();

    const LD p3 = P(3);
    const long long first = FirstAboveNegligible(0, std::min(t, n), P);
    LD C = 0;
    for (long long x = 0; x <= n; ++x) {
        if (x >= 2 && x < first) {
            x = first;
            C = MassBelow(x, P(x - 1), [&](long long j) {
                const LD below = static_cast<LD>(j) * static_cast<LD>(N - marked - n + j);
                const LD above = static_cast<LD>(marked - j + 1) * static_cast<LD>(n - j + 1);
                return above > 0 && below > 0 ? below / above : 0;
            });
        }
        const LD p = P(x);
        if (p < Negligible && x == 1 && n > 2 && p3 < Negligible) table.Gap();
        if (C + p <= AllButNegligible || p > Negligible || x == marked) {
            if (p > Negligible || x == 0 || x == n) table.CountRow(x, 4, p, std::fabs(1 - C), C + p);
        } else {
            if (x < n) table.Gap();
            out.WriteLine(CountText(n, 4) + FormatNumberPadLeft(cs, 12, d, 0) + FormatNumberPadLeft(cs, 12, d, 0) +
                          FormatNumberPadLeft(cs, 12, d, 1) + " |");
            break;
        }
        C += p;
        if (!(x + 1 <= n && C <= AllButNegligible)) break;
    }
    return r;
}

// ---------------------------------------------------------------------------
// Geometric: the number of trials up to and including the first success.

DistTableResult GeometricTable(CommonState& cs, const GeometricRequest& rq, ReportDocument& pane) {
    DistTableResult r;
    BoxReader in{cs, r};
    const int d = std::clamp(rq.decimals, 0, 9);
    LD pi = 0;
    if (!in.Real(rq.piText, pi, DistField::Pi)) return r;
    if (!in.Probability(pi)) return r;
    const long long s = std::clamp<long long>(rq.start, 1, 2147483647LL);

    OutputWriter out;
    out.SetOutputPane(&pane);
    WriteHeading(out, "Geometric Distribution", rq.headingSize, rq.bodySize);
    out.WriteLine("     \u03C0 = " + TrimSpaces(rq.piText) + "  E(x)=" + FormatNumber(cs, 2, 1 / pi));
    out.WriteBlankLine();

    const LD lnQ = std::log1p(-pi);
    // P(X >= x) = (1 - pi)^(x - 1); P(X = x) = pi (1 - pi)^(x - 1).
    auto atLeast = [&](long long x) { return std::exp(static_cast<LD>(x - 1) * lnQ); };
    auto P = [&](long long x) { return pi * atLeast(x); };
    TableWriter table(cs, out, r, {"   X", "at X", 4, 16, 1, 3}, d, pi);
    table.CollectRows(rq.tableRows);
    table.Header();

    const LD p4 = P(4);
    LD C = 1 - atLeast(s);
    // 64-bit counts: the last row s + 1000 passes 2^31 near the largest start.
    for (long long x = s;; ++x) {
        const LD p = P(x);
        if (p < Negligible && x == 1 && p4 < Negligible) table.Gap();
        if (C + p > AllButNegligible) {
            table.Gap();
            out.WriteLine("   \u221E" + FormatNumberPadLeft(cs, 12, d, 0) + FormatNumberPadLeft(cs, 12, d, 0) +
                          FormatNumberPadLeft(cs, 12, d, 1) + " |");
            break;
        }
        if (p > Negligible) table.CountRow(x, 4, p, std::fabs(1 - C), C + p);
        C += p;
        if (!(C <= AllButNegligible && x + 1 <= s + 1000)) break;
    }
    return r;
}

// ---------------------------------------------------------------------------
// Exponential

const char* ExponentialValueCaption(bool wantValue, bool usePercent) {
    if (!wantValue) return "X-&Value:";
    return usePercent ? "% A&rea:" : "A&rea:";
}

DistTableResult ExponentialAreas(CommonState& cs, const ExponentialRequest& rq, ReportDocument& pane) {
    DistTableResult r;
    BoxReader in{cs, r};
    OutputWriter out;
    out.SetOutputPane(&pane);
    out.ClearPane();
    out.BodyFont(rq.bodySize);
    const int d = std::clamp(rq.decimals, 0, 9);
    LD m = 0, mean = 0, x = 0;
    if (!in.Real(rq.minText, m, DistField::Minimum)) return r;
    if (!in.Real(rq.meanText, mean, DistField::Mean)) return r;
    if (!in.Real(rq.xText, x, DistField::X)) return r;
    const LD u = rq.usePercent ? 100 : 1;
    const std::string unit = rq.usePercent ? "%" : "";
    const std::string word = rq.usePercent ? "%" : "Proportion";
    if (rq.wantValue && x >= u) return in.Fail("Area must be < 1.0 or 100%", DistField::X), r;
    if (rq.wantValue && x < 0) return in.Fail(ValueNotValidMessage, DistField::X), r;
    if (mean <= m) return in.Fail("Must have: Mean > Minimum", DistField::Mean), r;
    const LD theta = mean - m;

    out.WriteLine("\tMinimum = " + TrimSpaces(rq.minText));
    out.WriteLine("\tMean = " + TrimSpaces(rq.meanText));
    if (rq.wantValue)
        out.WriteLine("\tArea = " + TrimSpaces(rq.xText) + unit);
    else
        out.WriteLine("\tX = " + TrimSpaces(rq.xText));
    out.WriteBlankLine();

    r.table.header = {"Statistic", "Value"};
    LD marked = x;
    if (!rq.wantValue) {
        const LD A = x < m ? 1 : std::exp(-(x - m) / theta);
        const std::string above = FormatNumber(cs, d, u * A), below = FormatNumber(cs, d, u * (1 - A));
        out.WriteLine("\t" + word + " above X = " + above + unit);
        out.WriteLine("\t" + word + " below X = " + below + unit);
        r.table.AddRow({"Area above X", {FormatFixed(d, u * A, false), u * A}});
        r.table.AddRow({"Area below X", {FormatFixed(d, u * (1 - A), false), u * (1 - A)}});
    } else {
        const LD a = x / u;
        // An area of 0 has no finite upper value; the window shows 1.
        const LD xU = a > 0 ? m - theta * std::log(a) : 1;
        const LD xL = a < 1 ? m - theta * std::log1p(-a) : 0;
        out.WriteLine("\tUpper X-value = " + FormatNumber(cs, d, xU));
        out.WriteLine("\tLower X-value = " + FormatNumber(cs, d, xL));
        r.table.AddRow({"Upper X-value", {FormatFixed(d, xU, false), xU}});
        r.table.AddRow({"Lower X-value", {FormatFixed(d, xL, false), xL}});
        marked = xU;
    }
    SetSketch(SketchKind::Exponential, !rq.wantValue, r.sketch, 2, mean, m, marked, marked, marked);
    return r;
}

}  // namespace amx
