#include "spc/Ewma.h"

#include <cmath>

namespace amx {

EwmaResult ComputeEwma(const TimeWeightedSeries& series, const EwmaOptions& o) {
    EwmaResult r;
    const std::size_t N = series.size();
    r.z.resize(N);
    r.lcl.resize(N);
    r.ucl.resize(N);
    r.signal.assign(N, 0);
    const double lambda = o.lambda, keep = 1 - lambda;
    const double steady = lambda / (2 - lambda);
    double z = series.mu0, v = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const double se = series.StdError(i);
        z = lambda * series.x[i] + keep * z;
        // The recursion needs no powers: the same digits everywhere.
        v = lambda * lambda * se * se + keep * keep * v;
        const double width = o.L * (o.asymptotic ? se * std::sqrt(steady) : std::sqrt(v));
        r.z[i] = z;
        r.lcl[i] = series.mu0 - width;
        r.ucl[i] = series.mu0 + width;
        if (z > r.ucl[i]) r.signal[i] = SignalUpper;
        else if (z < r.lcl[i]) r.signal[i] = SignalLower;
        if (r.signal[i]) ++r.signalCount;
    }
    return r;
}

}  // namespace amx
