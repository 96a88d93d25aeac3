#include "spc/Cusum.h"

#include <algorithm>
#include <cmath>

namespace amx {

CusumResult ComputeCusum(const TimeWeightedSeries& series, const CusumOptions& o) {
    CusumResult r;
    const std::size_t N = series.size();
    r.standardised = !series.constantSize;
    const double unit = r.standardised ? 1.0 : series.StdError(0);
    r.K = o.k * unit;
    r.H = o.h * unit;
    r.plus.resize(N);
    r.minus.resize(N);
    r.nPlus.resize(N);
    r.nMinus.resize(N);
    r.signal.assign(N, SignalNone);
    // Sums of 1 / sigma_i up to each point, for the shift estimate of
    // standardised sums.
    std::vector<double> inverseSE(N + 1, 0.0);

    const double start = o.fir ? r.H / 2 : 0.0;
    double cp = start, cm = start;
    int np = 0, nm = 0;
    for (std::size_t i = 0; i < N; ++i) {
        // Equal sizes: data units against mu0 +/- K; varying: standardised.
        const double d = r.standardised ? (series.x[i] - series.mu0) / series.StdError(i) : series.x[i] - series.mu0;
        inverseSE[i + 1] = inverseSE[i] + 1 / series.StdError(i);
        cp = std::max(0.0, d - r.K + cp);
        cm = std::max(0.0, -r.K - d + cm);
        np = cp > 0 ? np + 1 : 0;
        nm = cm > 0 ? nm + 1 : 0;
        r.plus[i] = cp;
        r.minus[i] = cm;
        r.nPlus[i] = np;
        r.nMinus[i] = nm;
        std::uint8_t sig = SignalNone;
        if (cp > r.H) sig |= SignalUpper;
        if (cm > r.H) sig |= SignalLower;
        r.signal[i] = sig;
        if (sig != SignalNone) ++r.signalCount;
        if (sig != SignalNone && o.reset) {
            cp = cm = start;
            np = nm = 0;
        }
    }

    // The estimate at the first point of each run of signals on a side
    // (Montgomery 9.1.3): the mean of the run's statistics, mu0 + K + C/N,
    // with standardised sums converted back by the run's average 1/sigma_i.
    for (std::size_t i = 0; i < N; ++i)
        for (const bool upper : {true, false}) {
            const std::uint8_t bit = upper ? SignalUpper : SignalLower;
            if (!(r.signal[i] & bit) || (i > 0 && (r.signal[i - 1] & bit) && !o.reset)) continue;
            CusumShiftEstimate e;
            e.point = i;
            e.upper = upper;
            e.periods = upper ? r.nPlus[i] : r.nMinus[i];
            const auto periods = static_cast<std::size_t>(std::max(e.periods, 1));
            e.began = i + 1 - std::min(periods, i + 1);
            const double c = upper ? r.plus[i] : r.minus[i];
            double shift = r.K + c / static_cast<double>(periods);
            if (r.standardised) shift /= (inverseSE[i + 1] - inverseSE[e.began]) / static_cast<double>(periods);
            e.mean = upper ? series.mu0 + shift : series.mu0 - shift;
            r.shifts.push_back(e);
        }
    return r;
}

}  // namespace amx
