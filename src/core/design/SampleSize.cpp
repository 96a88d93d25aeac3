#include "design/SampleSize.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "engine/discrete/Discrete.h"
#include "engine/distributions/Distributions.h"
#include "engine/special/SpecialFunctions.h"
#include "report/OutputWriter.h"

namespace amx {

using LD = long double;

const char* SampleSizePageCaption(SampleSizePage page) {
    switch (page) {
        case SampleSizePage::Means: return "Means";
        case SampleSizePage::Variances: return "Variances";
        case SampleSizePage::Proportions: return "Proportions";
        case SampleSizePage::Rates: return "Rates";
        case SampleSizePage::Anova: return "ANOVA";
        case SampleSizePage::Correlations: return "Correlations";
    }
    return "";
}

const char* SampleKindCaption(SampleKind kind) {
    switch (kind) {
        case SampleKind::Estimation: return "Estimation";
        case SampleKind::OneSample: return "One-Sample";
        case SampleKind::TwoSample: return "Two-Sample";
    }
    return "";
}

namespace {

// Upper-tail normal quantile z(p); InvNormal gives exactly 0 at p = 0.5.
LD Z(LD p) { return InvNormal(1, p); }
LD Q(LD x) { return NormalTail(1, x); }
// Rounding to the nearest whole number, halves to even.
LD RoundEven(LD x) { return std::nearbyint(x); }

}  // namespace

// ---- type II errors -----------------------------------------------------------

LD BetaT(CommonState& cs, int k, LD nu, LD delta, LD alphaT) {
    const LD c = delta * std::sqrt((k + nu) / k);
    const LD e = InvT(cs, 1, nu, alphaT);
    const LD t = TTail(cs, 1, nu, c - e);
    return c > e ? t : 1 - t;
}

LD BetaChiSq(CommonState& cs, LD nu, LD p, LD alphaT) {
    if (p > 1) return ChiSqTail(cs, 1, nu, p * InvChiSq(cs, 1, nu, 1 - alphaT));
    return 1 - ChiSqTail(cs, 1, nu, p * InvChiSq(cs, 1, nu, alphaT));
}

LD BetaF(CommonState& cs, LD nu, LD p, LD alphaT) {
    if (p > 1) return FTail(cs, 1, nu, nu, p * InvF(cs, 1, nu, nu, 1 - alphaT));
    return 1 - FTail(cs, 1, nu, nu, p * InvF(cs, 1, nu, nu, alphaT));
}

LD BetaAnova(CommonState& cs, int k, long long n, LD deltaOverSigma, LD alpha) {
    const int df1 = k - 1;
    const int df2 = static_cast<int>(static_cast<long long>(k) * (n - 1));
    const LD lambda = n * deltaOverSigma * deltaOverSigma / 2;
    return 1 - NoncentralFPower(cs, df1, df2, lambda, InvF(cs, 1, df1, df2, alpha));
}

// ---- exact binomial -------------------------------------------------------------

BinomialCritical ExactBinomialCritical(CommonState& cs, long long m, LD pi0, LD pi1, LD alphaT) {
    BinomialCritical r;
    if (m < 1) return r;
    if (pi0 <= pi1) {
        if (BinomProb(cs, m, m, pi0) > alphaT) return r;
        // P(X >= c) falls with c: the first c from round(m·π0) up where it
        // reaches αt, found by bisection (the tail is monotone).
        long long lo = std::max<long long>(0, std::llround(m * pi0)) - 1, hi = m;
        if (lo >= 0 && BinomAtLeast(cs, lo + 1, m, pi0) <= alphaT) hi = lo + 1;
        while (hi - lo > 1) {
            const long long mid = lo + (hi - lo) / 2;
            if (BinomAtLeast(cs, mid, m, pi0) <= alphaT) hi = mid;
            else lo = mid;
        }
        r.c = hi;
        r.beta = 1 - BinomAtLeast(cs, r.c, m, pi1);
    } else {
        if (BinomProb(cs, 0, m, pi0) > alphaT) return r;
        long long lo = 0, hi = std::min<long long>(m, std::llround(m * pi0)) + 1;
        if (BinomAtMost(cs, hi - 1, m, pi0) <= alphaT) lo = hi - 1;
        else
            while (hi - lo > 1) {
                const long long mid = lo + (hi - lo) / 2;
                if (BinomAtMost(cs, mid, m, pi0) <= alphaT) lo = mid;
                else hi = mid;
            }
        r.c = lo;
        r.beta = BinomAtLeast(cs, r.c + 1, m, pi1);
    }
    r.beta = std::clamp<LD>(r.beta, 0, 1);
    return r;
}

long long ExactBinomialSampleSize(CommonState& cs, LD nApprox, LD pi0, LD pi1, LD alphaT, LD target,
                                  BinomialCritical& crit) {
    long long e = std::llround(std::min(nApprox, SampleSizeCap)) - 1;
    long long s = 100;
    for (;;) {
        const long long m = e + s;
        if (m > SampleSizeCap) return 0;
        crit = ExactBinomialCritical(cs, m, pi0, pi1, alphaT);
        if (crit.c >= 0 && crit.beta >= 0 && crit.beta < target) {
            s /= 10;
            if (s == 0) return e + 1;
        } else {
            e = m;
        }
    }
}

// ---- exact Poisson ----------------------------------------------------------------

PoissonCritical ExactPoissonCritical(LD mu0, LD mu1, LD alphaT) {
    PoissonCritical r;
    // Both tails are monotone in c, so the critical counts come from
    // bisection on the Poisson distribution function rather than from adding
    // terms one by one (which takes about μ0 steps).
    // Clamped so that a mean beyond any count (the size searches probe such
    // means before they give up) still converts to a count.
    const long long top = static_cast<long long>(std::min<LD>(mu0 + 40 * std::sqrt(mu0 + 1) + 50, 4e18L));
    if (std::exp(-mu0) > alphaT) {
        r.lo = -1;
        r.aLo = std::exp(-mu0);
    } else {
        long long lo = 0, hi = top;  // P(X <= lo) <= αt < P(X <= hi)
        while (hi - lo > 1) {
            const long long mid = lo + (hi - lo) / 2;
            if (PoissonAtMost(mu0, mid) <= alphaT) lo = mid;
            else hi = mid;
        }
        r.lo = lo;
        r.aLo = PoissonAtMost(mu0, lo);
    }
    {
        long long lo = 0, hi = top;  // P(X >= lo) > αt >= P(X >= hi)
        while (hi - lo > 1) {
            const long long mid = lo + (hi - lo) / 2;
            if (PoissonAtLeast(mu0, mid) <= alphaT) hi = mid;
            else lo = mid;
        }
        r.hi = hi;
        r.aHi = PoissonAtLeast(mu0, hi);
    }
    if (mu0 > mu1) r.beta = r.lo >= 0 ? PoissonAtLeast(mu1, r.lo + 1) : 1;
    else r.beta = r.hi >= 1 ? PoissonAtMost(mu1, r.hi - 1) : 0;
    return r;
}

// ---- two rates ------------------------------------------------------------------------

namespace {

// P(X = j) of one Poisson variable at a position that moves by single steps:
// the next probability comes from the last by the ratio of neighbours, and
// from the full formula again wherever the last one underflowed.
struct PoissonWalker {
    LD mu, j, pmf;
    PoissonWalker(LD mean, LD start) : mu(mean), j(start), pmf(PoissonProb(start, mean)) {}
    void Up() {
        j += 1;
        pmf = pmf > 1e-4000L ? pmf * mu / j : PoissonProb(j, mu);
    }
    void Down() {
        pmf = pmf > 1e-4000L && j > 0 ? pmf * j / mu : PoissonProb(j - 1, mu);
        j -= 1;
    }
};

}  // namespace

LD TwoRatesPower(LD mu0, LD mu1, LD chi, int tails) {
    const bool upOnly = tails == 1 && mu0 < mu1;
    const bool downOnly = tails == 1 && mu0 >= mu1;
    auto rejects = [&](LD i, LD j) { return i + j > 0 && (i - j) * (i - j) >= chi * (i + j); };
    // The counts of X0 that carry probability above 1e-20, from the mode out.
    const LD mode = RoundEven(mu0);
    LD first = mode;
    for (PoissonWalker w(mu0, mode); w.j > 0;) {
        w.Down();
        if (w.pmf <= 1e-20L) break;
        first = w.j;
    }
    // For each i, (i - j)² >= χ²c·(i + j) holds for j <= r- and j >= r+, the
    // roots i + χ²c/2 ± √(8iχ²c + χ²c²)/2. Both bounds move by about one
    // count per step of i, so the two tails of X1 are carried along from one
    // i to the next instead of being computed afresh: the sum is linear in
    // the width of the count range.
    auto hiBound = [&](LD i) {
        LD h = std::ceil(i + chi / 2 + std::sqrt(8 * i * chi + chi * chi) / 2);
        while (h - 1 > i && rejects(i, h - 1)) h -= 1;
        while (!rejects(i, h)) h += 1;
        return h;
    };
    auto loBound = [&](LD i) {
        LD l = std::floor(i + chi / 2 - std::sqrt(8 * i * chi + chi * chi) / 2);
        while (l >= 0 && !rejects(i, l)) l -= 1;
        while (l + 1 < i && rejects(i, l + 1)) l += 1;
        return l;  // -1 when no count below i rejects
    };
    // upper = P(X1 >= hi.j), lower = P(X1 <= lo.j).
    PoissonWalker hi(mu1, hiBound(first));
    LD upper = PoissonAtLeast(mu1, hi.j);
    PoissonWalker lo(mu1, std::max<LD>(0, loBound(first)));
    LD lower = PoissonAtMost(mu1, lo.j);

    LD power = 0;
    PoissonWalker x0(mu0, first);
    for (;; x0.Up()) {
        const LD i = x0.j, pi = x0.pmf;
        if (i > mode && pi <= 1e-20L) break;
        LD tail = 0;
        if (!downOnly) {
            const LD h = hiBound(i);
            while (hi.j < h) {
                upper -= hi.pmf;
                hi.Up();
            }
            while (hi.j > h) {
                hi.Down();
                upper += hi.pmf;
            }
            tail += std::clamp<LD>(upper, 0, 1);
        }
        const LD l = loBound(i);
        if (!upOnly && l >= 0) {
            while (lo.j < l) {
                lo.Up();
                lower += lo.pmf;
            }
            while (lo.j > l) {
                lower -= lo.pmf;
                lo.Down();
            }
            tail += std::clamp<LD>(lower, 0, 1);
        }
        power += pi * tail;
    }
    return std::clamp<LD>(power, 0, 1);
}

// ---- searches -------------------------------------------------------------------------

LD SearchRealN(const std::function<LD(LD)>& f, LD goal, LD n0) {
    LD n = n0, lo, hi;
    if (f(n) > goal) {
        lo = n;
        do {
            n *= 2;
            if (n > 2 * SampleSizeCap) return -1;
        } while (f(n) >= goal);
        hi = n;
    } else {
        hi = n;
        // A falling f that stays below the goal as n shrinks needs no units
        // at all; stop there rather than halve for ever.
        do {
            n /= 2;
            if (n < 1e-12L) return n;
        } while (f(n) <= goal);
        lo = n;
    }
    for (;;) {
        n = (lo + hi) / 2;
        const LD v = f(n);
        if (v > goal) lo = n;
        else hi = n;
        if (std::fabs(v - goal) < 1e-6L || hi - lo < std::max<LD>(1e-5L, 1e-10L * hi)) break;
    }
    if (n > SampleSizeCap) return -1;
    return n;
}

long long SearchDf(const std::function<LD(long long)>& g, LD limit) {
    long long nu = 2;
    while (g(nu) > limit) {
        nu *= 2;
        if (nu > 2 * static_cast<long long>(SampleSizeCap)) return -1;
    }
    long long lo = nu / 2, hi = nu;
    while (hi - lo > 1) {
        const long long mid = std::llround(RoundEven((hi + lo) / 2.0L));
        nu = mid;
        if (g(mid) <= limit) hi = mid;
        else lo = mid;
    }
    while (nu > 1 && g(nu) < limit) --nu;
    if (nu + 2 > SampleSizeCap) return -1;
    return nu;
}

// ---- the window's calculation ------------------------------------------------------------

namespace {

class SampleSizeRun {
public:
    SampleSizeRun(CommonState& cs, const SampleSizeRequest& rq, ReportDocument& pane, SampleSizeResult& r)
        : cs_(cs), rq_(rq), r_(r) {
        out_.SetOutputPane(&pane);
    }

    void Run();

private:
    CommonState& cs_;
    const SampleSizeRequest& rq_;
    SampleSizeResult& r_;
    OutputWriter out_;

    SampleKind kind_ = SampleKind::OneSample;
    int tails_ = 2;
    bool power_ = false;
    LD alpha_ = 0, alphaT_ = 0, beta_ = 0;

    bool estimation() const { return kind_ == SampleKind::Estimation; }
    bool two() const { return kind_ == SampleKind::TwoSample; }
    std::string tailsText() const { return estimation() ? "" : "Tails = " + std::to_string(tails_); }
    std::string fmt(LD x, int d) const { return FormatNumber(cs_, d, x); }

    // A field's number. An empty field is 0 (refused by the field's own
    // check); a text that is no number is refused here rather than taken as 0.
    bool Read(const std::string& text, LD& value) {
        const std::string t = TrimSpaces(text);
        if (t.empty()) {
            value = 0;
            return true;
        }
        value = TextToExtended(cs_, t);
        if (cs_.StatErrorCode == 0 && std::isfinite(value)) return true;
        cs_.StatErrorCode = 0;
        return Fail("Value Not Valid!");
    }
    bool Fail(const std::string& message) {
        r_.error = message;
        cs_.messages->Error(message);
        return false;
    }
    bool CheckAlpha(const char* message) { return (alpha_ > 0 && alpha_ < 1) || Fail(message); }
    bool CheckBeta() { return (beta_ > 0 && beta_ < 1) || Fail("β must be between Zero and One!"); }
    bool TooLarge() { return Fail("Sample Size Too Large!"); }

    void Block(const std::string& heading, LD n, LD power) {
        r_.blocks.push_back({heading, n, power});
        r_.table.AddRow({heading, {FormatFixedOrGeneral(-1, n), n},
                         power >= 0 ? ResultCell(FormatFixedOrGeneral(-1, power), power) : ResultCell("")});
    }

    void Means();
    void Variances();
    void Proportions();
    void Rates();
    void Anova();
    void Correlations();
};

void SampleSizeRun::Run() {
    const bool anova = rq_.page == SampleSizePage::Anova;
    kind_ = rq_.kind;
    tails_ = rq_.tails == 1 ? 1 : 2;
    if (!anova && kind_ == SampleKind::Estimation) tails_ = 2;
    power_ = rq_.power && (anova || kind_ != SampleKind::Estimation);

    out_.ClearPane();
    out_.HeadingFont(static_cast<int>(std::lround(10 * rq_.textScale)));
    out_.WriteLine(std::string(power_ ? "Power Calculations - " : "Sample Size Calculations - ") +
                   SampleSizePageCaption(rq_.page));
    out_.BodyFont(static_cast<int>(std::lround(8 * rq_.textScale)));
    out_.WriteBlankLine();

    r_.table.caption = std::string("Sample Size - ") + SampleSizePageCaption(rq_.page);
    r_.table.header = {"Test", "n", "Power"};

    if (!Read(rq_.alphaText, alpha_)) return;
    alphaT_ = anova ? alpha_ : alpha_ / tails_;
    if (!anova && estimation()) beta_ = 0.5L;
    else if (power_ && (rq_.page == SampleSizePage::Variances || rq_.page == SampleSizePage::Proportions))
        beta_ = 0.5L;
    else if (!power_ && !Read(rq_.betaText, beta_)) return;

    switch (rq_.page) {
        case SampleSizePage::Means: Means(); break;
        case SampleSizePage::Variances: Variances(); break;
        case SampleSizePage::Proportions: Proportions(); break;
        case SampleSizePage::Rates: Rates(); break;
        case SampleSizePage::Anova: Anova(); break;
        case SampleSizePage::Correlations: Correlations(); break;
    }
    if (r_.error.empty()) cs_.StatErrorCode = 0;
}

// The first echo line: α with β (sample size) or n (power).
std::string EchoLine(const std::string& lead, const std::string& sep, const SampleSizeRequest& rq, bool power) {
    return lead + rq.alphaText + (power ? sep + "n = " + rq.nText : sep + "β = " + rq.betaText);
}

void SampleSizeRun::Means() {
    LD sigma = 0, delta = 0, n = 0;
    if (!CheckAlpha("α must be between Zero and One!")) return;
    if (!power_ && !CheckBeta()) return;
    if (power_) {
        if (!Read(rq_.nText, n)) return;
        n = RoundEven(n);
        if (n <= 1) return void(Fail("n must be greater than 1!"));
    }
    if (!Read(rq_.sigmaText, sigma) || !Read(rq_.deltaText, delta)) return;
    if (delta == 0 || sigma == 0) return void(Fail("Δ and σ Cannot be Zero!"));
    const LD d = delta / sigma;
    const int k = two() ? 2 : 1;
    const LD m = std::pow((Z(alphaT_) + Z(beta_)) / d, 2);
    if (!power_ && !estimation() && k * m > SampleSizeCap) return void(TooLarge());

    if (estimation()) out_.WriteLine("    α = " + rq_.alphaText);
    else out_.WriteLine(EchoLine("    α = ", "\t", rq_, power_));
    out_.WriteLine("    σ = " + rq_.sigmaText + "\t" + "Δ = " + rq_.deltaText);
    if (!estimation()) out_.WriteLine(tailsText() + "\t" + SampleKindCaption(kind_));
    out_.WriteBlankLine();

    const std::string zHead = estimation() ? "Estimate μ ± Δ (σ Known):" : "z-Test for Means  (σ Known)";
    out_.WriteLine(zHead);
    if (power_) {
        const LD z = two() ? d * std::sqrt(n / 2) : d * std::sqrt(n);
        const LD pw = 1 - Q(z - Z(alphaT_));
        out_.WriteLine("   n = " + fmt(n, 0) + "\t" + "Power = " + fmt(pw, 4));
        Block(zHead, n, pw);
    } else {
        const LD size = two() ? 2 * m : m;
        out_.WriteLine("   n = " + fmt(size, 1));
        Block(zHead, size, -1);
    }
    if (estimation()) return;

    out_.WriteBlankLine();
    const std::string tHead = "t-Test for Means  (σ Unknown)";
    out_.WriteLine(tHead);
    auto beta = [&](long long nu) { return BetaT(cs_, k, nu, d, alphaT_); };
    if (power_) {
        const LD pw = 1 - BetaT(cs_, k, n - 1, d, alphaT_);
        out_.WriteLine("   n = " + fmt(n, 0) + "\t" + "Power = " + fmt(pw, 4));
        Block(tHead, n, pw);
        return;
    }
    long long nu = std::llround(RoundEven(k * m - 1));
    if (nu <= 0) nu = 1;
    long long lo = nu;
    while (beta(nu) > beta_) nu += 5;
    long long hi = nu;
    while (hi - lo > 1) {
        const long long mid = std::llround(RoundEven((hi + lo) / 2.0L));
        nu = mid;
        if (beta(mid) <= beta_) hi = mid;
        else lo = mid;
    }
    if (k == 1) {
        while (beta(nu) < beta_ && nu > 1) --nu;
        if (beta(nu) < beta_) --nu;
    } else {
        if (beta(nu) < beta_) --nu;
        // Never ask the t functions for fewer than 1 degree of freedom.
        while (nu > 1 && beta(nu) < beta_) --nu;
    }
    const LD pw = 1 - beta(nu + 1);
    out_.WriteLine("   n = " + fmt(nu + 2, 0) + "\tPower = " + fmt(pw, 4));
    Block(tHead, nu + 2, pw);
}

void SampleSizeRun::Variances() {
    LD R = 0, n = 0;
    if (!CheckAlpha("α must be between Zero and One!")) return;
    if (!CheckBeta()) return;
    if (power_) {
        if (!Read(rq_.nText, n)) return;
        n = RoundEven(n);
        if (n <= 1) return void(Fail("n must be greater than One!"));
    }
    if (!Read(rq_.ratioText, R)) return;
    if (R == 0 || R == 1) return void(Fail("Ratio Cannot be One or Zero!"));

    if (estimation()) out_.WriteLine("α = " + rq_.alphaText);
    else out_.WriteLine(EchoLine("    α = ", "\t", rq_, power_));
    if (estimation()) out_.WriteLine("(True σ)/(Observed s) = " + rq_.ratioText);
    else out_.WriteLine(std::string(two() ? "σ1/σ2 = " : "σ0/σ1 = ") + rq_.ratioText + "\t" + tailsText());
    if (!estimation()) out_.WriteLine(SampleKindCaption(kind_));
    out_.WriteBlankLine();

    const LD p = 1 / (R * R);
    if (estimation()) {
        const long long nu =
            SearchDf([&](long long v) { return ChiSqTail(cs_, 2, v, R * R * v); }, alpha_);
        if (nu < 0) return void(TooLarge());
        out_.WriteLine("Estimate Variance or Std Dev:");
        out_.WriteLine("   n = " + fmt(nu + 2, 0));
        Block("Estimate Variance or Std Dev:", nu + 2, -1);
        return;
    }
    auto beta = [&](LD v) { return two() ? BetaF(cs_, v, p, alphaT_) : BetaChiSq(cs_, v, p, alphaT_); };
    long long nu;
    if (power_) nu = static_cast<long long>(n) - 2;
    else {
        nu = SearchDf([&](long long v) { return beta(v); }, beta_);
        if (nu < 0) return void(TooLarge());
    }
    const std::string head = two() ? "F-Test for Variances:" : "Chi-Square Test for Variance:";
    const LD pw = 1 - beta(nu + 1);
    out_.WriteLine(head);
    out_.WriteLine("   n = " + fmt(nu + 2, 0) + "\t" + "Power = " + fmt(pw, 4));
    Block(head, nu + 2, pw);
}

void SampleSizeRun::Proportions() {
    LD pi0 = 0, pi1 = 0, n = 0;
    if (!CheckAlpha("α must be between Zero and One!")) return;
    if (!CheckBeta()) return;
    if (power_) {
        if (!Read(rq_.nText, n)) return;
        n = RoundEven(n);
        if (n <= 1) return void(Fail("n must be greater than One!"));
    }
    if (!Read(rq_.p0Text, pi0) || !Read(rq_.p1Text, pi1)) return;
    if (pi1 == 0 || pi0 == 0) return void(Fail("Proportions Cannot be Zero!"));
    if (pi0 == pi1) return void(Fail("Proportions Cannot be Equal!"));
    // A proportion of 1 or more has no binomial variance to work with.
    if (pi0 < 0 || pi0 >= 1 || pi1 < 0 || pi1 >= 1) return void(Fail("Proportions must be between Zero and One!"));

    if (estimation()) out_.WriteLine("         α = " + rq_.alphaText);
    else out_.WriteLine(EchoLine("    α = ", "\t   ", rq_, power_));
    if (estimation()) out_.WriteLine("    True π = " + rq_.p0Text + "\t\nObserved P = " + rq_.p1Text);
    else if (two()) out_.WriteLine(" π(1) = " + rq_.p0Text + "\t" + "π(2) = " + rq_.p1Text);
    else out_.WriteLine(" π(0) = " + rq_.p0Text + "\t" + "π(1) = " + rq_.p1Text);

    if (estimation()) {
        const LD aT = alpha_ / 2;
        long long dd = std::llround(RoundEven(pi0 * (1 - pi0) * std::pow(Z(aT) / std::fabs(pi0 - pi1), 2))) - 1;
        long long s = 100, size = 0;
        for (;;) {
            const long long m = dd + s;
            if (m > SampleSizeCap) return void(TooLarge());
            const long long h = static_cast<long long>(std::trunc(pi1 * m));
            const LD g = pi1 >= pi0 ? BinomAtLeast(cs_, h + 1, m, pi0) : BinomAtMost(cs_, h, m, pi0);
            if (g < aT) {
                s /= 10;
                if (s == 0) {
                    size = dd + 1;
                    break;
                }
            } else {
                dd = m;
            }
        }
        out_.WriteBlankLine();
        out_.WriteLine("Estimate Proportion (Exact Binomial):");
        out_.WriteLine("     n = " + fmt(size, 0));
        out_.WriteBlankLine();
        out_.WriteLine("    nπ = " + FormatFixedOrGeneral(8, size * pi0));
        out_.WriteLine("    nP = " + FormatFixedOrGeneral(8, size * pi1));
        Block("Estimate Proportion (Exact Binomial):", size, -1);
        return;
    }

    out_.WriteLine(tailsText() + "\t" + SampleKindCaption(kind_));
    out_.WriteBlankLine();
    const std::string approxHead = "Approximate Test for Proportions:";
    out_.WriteLine(approxHead);
    const LD D = std::fabs(pi0 - pi1);
    const LD s0 = std::sqrt(pi0 * (1 - pi0)), s1 = std::sqrt(pi1 * (1 - pi1));
    // Under the null hypothesis the two groups share one proportion; its
    // estimate is the mean of the two (Fleiss, Statistical Methods for Rates
    // and Proportions, 3.1), which keeps the answer independent of the order
    // in which the groups are entered.
    const LD pBar = (pi0 + pi1) / 2;
    const LD sNull = two() ? std::sqrt(2 * pBar * (1 - pBar)) : s0;
    const LD sAlt = two() ? std::sqrt(pi0 * (1 - pi0) + pi1 * (1 - pi1)) : s1;
    const LD nApprox1 = std::pow((Z(alphaT_) * s0 + Z(beta_) * s1) / D, 2);
    if (power_) {
        const LD pw = 1 - Q((std::sqrt(n) * D - Z(alphaT_) * sNull) / sAlt);
        out_.WriteLine("\tPower = " + fmt(pw, 4));
        Block(approxHead, n, pw);
    } else {
        const LD na = std::pow((Z(alphaT_) * sNull + Z(beta_) * sAlt) / D, 2);
        out_.WriteLine("\tn = " + fmt(na, 1));
        Block(approxHead, na, -1);
    }
    if (two()) return;

    BinomialCritical crit;
    long long m;
    if (power_) {
        m = static_cast<long long>(n);
        crit = ExactBinomialCritical(cs_, m, pi0, pi1, alphaT_);
    } else {
        m = ExactBinomialSampleSize(cs_, nApprox1, pi0, pi1, alphaT_, beta_, crit);
        if (m == 0) return void(TooLarge());
    }
    const std::string exactHead = "Exact Binomial Test for Proportions:";
    out_.WriteBlankLine();
    out_.WriteLine(exactHead);
    // A critical value with β = 0 is a power of 1, a result like any other.
    if (crit.c >= 0 && crit.beta >= 0) {
        const LD attained = pi0 < pi1 ? BinomAtLeast(cs_, crit.c, m, pi0) : BinomAtMost(cs_, crit.c, m, pi0);
        out_.WriteLine("   n = " + fmt(m, 0) + "\t" + "Power = " + fmt(1 - crit.beta, 4));
        out_.WriteLine("   r = " + fmt(crit.c, 0) + "\t" + (tails_ == 1 ? "α = " : "α/2 = ") + fmt(attained, 4));
        Block(exactHead, m, 1 - crit.beta);
    } else {
        out_.WriteLine("   ** No critical value exists");
        out_.WriteLine("   ** Power not calculated");
        Block(exactHead, m, -1);
    }
}

void SampleSizeRun::Rates() {
    LD l0 = 0, l1 = 0, n = 0;
    if (!CheckAlpha("α must be between Zero and One!")) return;
    if (!power_ && !estimation() && !CheckBeta()) return;
    if (power_) {
        if (!Read(rq_.nText, n)) return;
        if (n <= 0) return void(Fail("n must be greater than Zero!"));
    }
    if (!Read(rq_.rate0Text, l0) || !Read(rq_.rate1Text, l1)) return;
    if (l0 <= 0 || l1 <= 0) return void(Fail("λ's Cannot be Zero!"));
    if (l0 == l1) return void(Fail("λ's Cannot be Equal!"));

    if (estimation()) out_.WriteLine("         α = " + rq_.alphaText);
    else out_.WriteLine(EchoLine("    α = ", "\t   ", rq_, power_));
    if (estimation()) out_.WriteLine("    True λ = " + rq_.rate0Text + "\nObserved u = " + rq_.rate1Text);
    else if (two()) out_.WriteLine(" λ(1) = " + rq_.rate0Text + "\t" + "λ(2) = " + rq_.rate1Text);
    else out_.WriteLine(" λ(0) = " + rq_.rate0Text + "\t" + "λ(1) = " + rq_.rate1Text);
    if (!estimation()) out_.WriteLine(tailsText() + "\t" + SampleKindCaption(kind_));
    out_.WriteBlankLine();

    auto critLines = [&](const PoissonCritical& c, const std::string& oneTailLabel, const std::string& label) {
        if (tails_ == 1 && l0 < l1)
            out_.WriteLine("   Critical X = " + fmt(c.hi, 0) + oneTailLabel + fmt(c.aHi, 3));
        else if (tails_ == 1)
            out_.WriteLine("   Critical X = " + fmt(c.lo, 0) + oneTailLabel + fmt(c.aLo, 3));
        else
            out_.WriteLine("   Critical X = " + fmt(c.lo, 0) + ", " + fmt(c.hi, 0) + label + fmt(c.aLo + c.aHi, 3));
    };

    if (estimation()) {
        const LD aT = alpha_ / 2;
        auto v = [&](LD units) {
            const LD x = units * l1, mu = units * l0;
            const LD t = std::trunc(x), fr = x - t;
            if (l1 > l0) return PoissonAtLeast(mu, t + 1) + (1 - fr) * PoissonProb(t, mu);
            return PoissonAtMost(mu, t - 1) + fr * PoissonProb(t, mu);
        };
        LD n0 = l0 * std::pow(Z(aT) / (l1 - l0), 2);
        if (n0 == 0) n0 = 1;
        const LD units = SearchRealN(v, aT, n0);
        if (units < 0) return void(TooLarge());
        out_.WriteLine("Estimate Rate (Exact Poisson):");
        out_.WriteLine("   n (units) = " + fmt(units, 4));
        out_.WriteBlankLine();
        out_.WriteLine("        E(X) = " + fmt(units * l0, 4));
        out_.WriteLine("           c = " + fmt(units * l1, 4));
        Block("Estimate Rate (Exact Poisson):", units, -1);
        return;
    }

    const LD chi = InvChiSq(cs_, 1, 1, 2 * alphaT_);
    // The two-sample power sums over about 20·√μ counts; beyond 1e12 expected
    // counts that is too long to wait for, and the size too large to matter.
    bool countsTooLarge = false;
    auto twoPower = [&](LD units) {
        if (units * std::max(l0, l1) > 1e12L) {
            countsTooLarge = true;
            return LD(1);
        }
        return TwoRatesPower(units * l0, units * l1, chi, tails_);
    };
    if (power_) {
        if (!two()) {
            const PoissonCritical c = ExactPoissonCritical(n * l0, n * l1, alphaT_);
            out_.WriteLine("Exact Poisson Test for Rate:");
            critLines(c, "       α = ", "       α = ");
            out_.WriteLine("   n = " + rq_.nText + "   Power = " + fmt(1 - c.beta, 4));
            Block("Exact Poisson Test for Rate:", n, 1 - c.beta);
        } else {
            const LD pw = twoPower(n);
            if (countsTooLarge) return void(TooLarge());
            out_.WriteLine("χ² Test for Rates:");
            out_.WriteLine("   n = " + rq_.nText + "   Power = " + fmt(pw, 4));
            Block("χ² Test for Rates:", n, pw);
        }
        return;
    }
    if (!two()) {
        LD n0 = std::pow((Z(alphaT_) * std::sqrt(l0) + Z(beta_) * std::sqrt(l1)) / (l1 - l0), 2);
        if (n0 == 0) n0 = 1;
        const LD units =
            SearchRealN([&](LD u) { return ExactPoissonCritical(u * l0, u * l1, alphaT_).beta; }, beta_, n0);
        if (units < 0) return void(TooLarge());
        const PoissonCritical c = ExactPoissonCritical(units * l0, units * l1, alphaT_);
        out_.WriteLine("Exact Poisson Test for Rates:");
        out_.WriteLine("   n (units) = " + fmt(units, 4));
        critLines(c, l0 < l1 ? "       α = " : "   α = ", "   α = ");
        Block("Exact Poisson Test for Rates:", units, 1 - c.beta);
    } else {
        const LD units = SearchRealN([&](LD u) { return 1 - twoPower(u); }, beta_, 1);
        if (units < 0 || countsTooLarge) return void(TooLarge());
        out_.WriteLine("Chi Square Test for Rates:");
        out_.WriteLine("   Critical χ² = " + fmt(chi, 3));
        out_.WriteLine("   n(units) = " + fmt(units, 4));
        Block("Chi Square Test for Rates:", units, -1);
    }
}

void SampleSizeRun::Anova() {
    LD delta = 0, sigma = 0, n = 0, levels = 0;
    if (!CheckAlpha("α must be between Zero and One!")) return;
    if (!Read(rq_.deltaText, delta)) return;
    if (delta <= 0) return void(Fail("Δ must be greater than Zero!"));
    if (!Read(rq_.sigmaText, sigma)) return;
    if (sigma <= 0) return void(Fail("Δ and σ Cannot be Zero!"));
    if (!power_ && !CheckBeta()) return;
    if (power_) {
        if (!Read(rq_.nText, n)) return;
        // The rounded n is the one used: 1.4 would leave no error degrees of freedom.
        n = RoundEven(n);
        if (n <= 1) return void(Fail("n must be greater than One!"));
    }
    if (!Read(rq_.levelsText, levels)) return;
    levels = RoundEven(levels);
    if (levels <= 1) return void(Fail("Levels Cannot be One or Zero"));
    if (levels > 1e6L) return void(TooLarge());
    const int k = static_cast<int>(levels);
    // The denominator degrees of freedom k(n - 1) must stay countable.
    const long long maxN = std::min<long long>(static_cast<long long>(SampleSizeCap),
                                               2147483647LL / k + 1);
    if (power_ && n > maxN) return void(TooLarge());

    out_.WriteLine("Sample Size: ANOVA - Fixed Effects");
    out_.WriteBlankLine();
    out_.WriteLine(EchoLine("     α = ", "\t", rq_, power_));
    out_.WriteLine("     Δ = " + rq_.deltaText);
    out_.WriteLine("     σ = " + rq_.sigmaText);
    out_.WriteLine("Levels = " + rq_.levelsText);
    out_.WriteBlankLine();

    const LD ds = delta / sigma;
    auto beta = [&](long long m) { return BetaAnova(cs_, k, m, ds, alpha_); };
    long long size;
    if (power_) size = static_cast<long long>(n);
    else {
        // The smallest n >= 2 with β below the target: doubling, then
        // bisection, instead of trying every n in turn.
        long long lo = 1, hi = 2;
        while (!(beta(hi) < beta_)) {
            lo = hi;
            if (hi >= maxN) return void(TooLarge());
            hi = std::min(2 * hi, maxN);
        }
        while (hi - lo > 1) {
            const long long mid = lo + (hi - lo) / 2;
            if (beta(mid) < beta_) hi = mid;
            else lo = mid;
        }
        size = hi;
    }
    const LD pw = 1 - beta(size);
    out_.WriteLine("   n = " + fmt(size, 0) + "\t" + "Power = " + fmt(pw, 4));
    Block("ANOVA - Fixed Effects", size, pw);
}

void SampleSizeRun::Correlations() {
    LD r0 = 0, r1 = 0, n = 0;
    if (!CheckAlpha("α must be between Zero and One!")) return;
    if (!Read(rq_.rho0Text, r0) || !Read(rq_.rho1Text, r1)) return;
    // Fisher's z is infinite at |ρ| = 1 and undefined beyond.
    if (!(std::fabs(r0) < 1 && std::fabs(r1) < 1)) return void(Fail("ρ must be between -1 and 1!"));
    if (r0 == r1) return void(Fail("ρ's cannot be equal!"));
    if (!power_ && !CheckBeta()) return;
    if (power_) {
        if (!Read(rq_.nText, n)) return;
        n = RoundEven(n);
        if (n <= 3) return void(Fail("n must be greater than 3!"));
    }

    if (estimation()) out_.WriteLine("         α = " + rq_.alphaText);
    else out_.WriteLine(EchoLine("    α = ", "\t  ", rq_, power_));
    if (estimation()) out_.WriteLine("  True Rho = " + rq_.rho0Text + "\nObserved r = " + rq_.rho1Text);
    else if (two()) out_.WriteLine("  ρ(1)= " + rq_.rho0Text + "\t" + "ρ(2)= " + rq_.rho1Text);
    else out_.WriteLine("  ρ(0)= " + rq_.rho0Text + "\t" + "ρ(1)= " + rq_.rho1Text);
    if (!estimation()) out_.WriteLine(tailsText() + "\t" + SampleKindCaption(kind_));
    out_.WriteBlankLine();

    const LD D = FisherZ(r0) - FisherZ(r1);
    if (estimation()) {
        const LD size = std::pow(Z(alpha_ / 2) / D, 2) + 3;
        out_.WriteLine("Estimate Correlation:");
        out_.WriteLine("   n = " + fmt(size, 1));
        Block("Estimate Correlation:", size, -1);
        return;
    }
    const std::string head = two() ? std::string("Test for ρ12 = ρ34") : "Test for Correlation = " + rq_.rho0Text;
    out_.WriteLine(head);
    if (power_) {
        const LD z = two() ? std::fabs(D) * std::sqrt((n - 3) / 2) : std::fabs(D) * std::sqrt(n - 3);
        const LD pw = 1 - Q(z - Z(alphaT_));
        out_.WriteLine("   n = " + rq_.nText + "   Power = " + fmt(pw, 4));
        Block(head, n, pw);
    } else {
        const LD m = std::pow((Z(alphaT_) + Z(beta_)) / D, 2);
        const LD size = two() ? 2 * m + 3 : m + 3;
        out_.WriteLine("   n = " + fmt(size, 1));
        Block(head, size, -1);
    }
}

}  // namespace

SampleSizeResult CalculateSampleSize(CommonState& cs, const SampleSizeRequest& request, ReportDocument& pane) {
    SampleSizeResult r;
    SampleSizeRun(cs, request, pane, r).Run();
    return r;
}

}  // namespace amx
