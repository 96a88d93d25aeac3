#pragma once
// Fitting one of eleven distribution families to the current sample (or taking
// fixed parameters), and the fitted distribution's density, distribution
// function, quantiles, process limits (the 0.135% and 99.865% points) and
// probability-plot R².
//
// Every fit stores its spread and distribution function with the
// specification limits, where the capability indices of the distribution
// model read them; a failed fit clears both.
#include <concepts>
#include <string>

#include "capability/CapabilityState.h"
#include "common/CommonState.h"
#include "engine/descriptive/SampleData.h"
#include "engine/descriptive/SessionSample.h"
#include "spc/SpcState.h"

namespace amx {

// What the fitting needs from a session: status and messages, the current
// sample, the specification store and the fit. Any Session converts to it.
struct DistContext {
    CommonState& common;
    SampleData& sample;
    SpcState& spc;
    CapabilityState& cap;

    DistContext(CommonState& c, SampleData& s, SpcState& p, CapabilityState& k)
        : common(c), sample(s), spc(p), cap(k) {}
    template <class S>
        requires(std::derived_from<S, CommonState> && std::derived_from<S, SpcState> &&
                 std::derived_from<S, CapabilityState> && std::derived_from<S, EngineState> &&
                 std::derived_from<S, CurrentSample>)
    DistContext(S& session)
        : common(session), sample(SessionSample(session)), spc(session), cap(session) {}
};

// The family's name as the distribution list shows it ("Box-Cox" for 12);
// "" outside the list.
const char* DistFamilyName(int code);

// Fits cap.DistCode to the current sample (sorting it; Johnson also spreads
// ties), or applies the fixed parameters when FixedDistType >= 1.
void FitDistribution(DistContext ctx);
// Parameters 0, none listed, Fit 0, FitError 50 unless already set; no
// spread or distribution function for the indices.
void ClearFit(DistContext ctx);
// Applies FixedParams for FixedDistType 1..10 (the sample is sorted already).
void ApplyFixedParameters(DistContext ctx);
// The fixed-parameter checks for list index `type` and values b[0..3]: the
// message of the last failing test, "" when all pass.
std::string FixedParameterError(int type, const std::array<long double, 4>& b);

// 0 outside the support or when the fit failed.
long double DistPDF(DistContext ctx, long double x);
// 0 when the fit failed.
long double DistCDF(DistContext ctx, long double x);
// For 0 <= p <= 1 (0 outside; the mean when the fit failed).
long double DistQuantile(DistContext ctx, long double p);
// LPL, UPL and Spread.
void ProcessLimits(DistContext ctx);
// Fit: R² of the line through (DistCDF(x(i)), MedianRank(i, n)) over the sorted sample.
void FitQuality(DistContext ctx);
inline bool FitFailed(const CapabilityState& cap) { return cap.FitError > 0; }
// (i - 0.3)/(n + 0.4) for 1 <= i <= n; 1 when i > n; 0 when i <= 0.
long double MedianRank(long long i, long long n);

// The search behind the gamma quantiles, on the standard scale: y with
// P(nu, y) = p. Brackets in log space, so neither a start at 0 nor a quantile
// far below the double range stalls it; 0 when y underflows. `steps`, when
// given, receives the number of GammP evaluations.
long double GammaQuantileStd(CommonState& cs, long double nu, long double p, int* steps = nullptr);
// The same for the beta distribution on [0, 1]: u with I_u(a, b) = p.
long double BetaQuantileStd(CommonState& cs, long double a, long double b, long double p,
                            int* steps = nullptr);

}  // namespace amx
