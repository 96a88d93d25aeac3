#include "spc/TimeWeightedReport.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/NumberText.h"
#include "worksheet/CellText.h"

namespace amx {

namespace {

std::string Num(const CommonState& cs, int decimals, double x) { return FormatNumber(cs, decimals, x); }

std::string PointsLine(const TimeWeightedSeries& s) {
    const std::string count = std::to_string(s.size());
    if (s.individual) return "Points: " + count + " individual values";
    const auto [lo, hi] = std::minmax_element(s.n.begin(), s.n.end());
    const std::string stat = s.statistic == SubgroupStatistic::Median ? "medians" : "means";
    const std::string sizes = *lo == *hi ? FormatGeneral(*lo) : FormatGeneral(*lo) + " to " + FormatGeneral(*hi);
    return "Points: " + count + " subgroup " + stat + " of " + sizes + " values";
}

// 1-based point number as the chart and the table count.
std::string PointNo(std::size_t i) { return std::to_string(i + 1); }

void WriteSignalsLine(OutputWriter& out, const std::vector<std::uint8_t>& signal, std::size_t count) {
    if (count == 0) {
        out.WriteLine("Signals: none");
        return;
    }
    const auto first = static_cast<std::size_t>(std::find_if(signal.begin(), signal.end(),
                                                             [](std::uint8_t v) { return v != SignalNone; }) -
                                                signal.begin());
    out.WriteLine("Signals: " + std::to_string(count) + " of " + std::to_string(signal.size()) +
                  " points, the first at point " + PointNo(first));
}

}  // namespace

std::string StatisticName(const TimeWeightedSeries& s) {
    if (s.individual) return "X";
    return s.statistic == SubgroupStatistic::Median ? "Median" : "Mean";
}

std::string SignalText(std::uint8_t signal) {
    switch (signal) {
    case SignalUpper: return "Upper";
    case SignalLower: return "Lower";
    case SignalUpper | SignalLower: return "Both";
    default: return "";
    }
}

std::string TimeWeightedSelectionLine(const TimeWeightedSeries& s) { return "Measure: " + s.measureName; }

void WriteSeriesLines(const CommonState& cs, OutputWriter& out, const TimeWeightedSeries& s, int decimals) {
    out.WriteLine(PointsLine(s));
    out.WriteLine("Target (mu0) = " + Num(cs, decimals, s.mu0) + (s.targetTyped ? " (typed)" : " (grand mean)"));
    out.WriteLine("Sigma = " + Num(cs, decimals, s.sigma) + " (" + s.sigmaSource + ")");
    if (!s.individual && s.constantSize)
        out.WriteLine("Standard error of a point = sigma/sqrt(n) = " + Num(cs, decimals, s.StdError(0)));
}

void WriteCusumReport(const CommonState& cs, OutputWriter& out, const TimeWeightedSeries& s, const CusumOptions& o,
                      const CusumResult& r, int decimals) {
    WriteSeriesLines(cs, out, s, decimals);
    out.WriteBlankLine();
    out.WriteLine("Tabular CUSUM: k = " + NumberCellText(o.k) + ", h = " + NumberCellText(o.h));
    if (r.standardised)
        out.WriteLine("Subgroup sizes vary: the sums are of (x - mu0)/(sigma/sqrt(n)) against K = k and H = h");
    else
        out.WriteLine("K = " + Num(cs, decimals, r.K) + "   H = " + Num(cs, decimals, r.H));
    if (o.fir) out.WriteLine("FIR (headstart): both sums start at H/2 = " + Num(cs, decimals, r.H / 2));
    if (o.reset) out.WriteLine("Reset after signal: both sums restart after each signal");
    WriteSignalsLine(out, r.signal, r.signalCount);
    if (r.shifts.empty()) return;
    out.WriteBlankLine();
    out.WriteLine("Estimated shifts (mu0 + K + C+/N+, or mu0 - K - C-/N-):");
    const std::size_t listed = std::min(r.shifts.size(), ListedShiftEstimates);
    for (std::size_t i = 0; i < listed; ++i) {
        const CusumShiftEstimate& e = r.shifts[i];
        out.WriteLine("  Point " + PointNo(e.point) + (e.upper ? " (C+ > H): mean " : " (C- > H): mean ") +
                      Num(cs, decimals, e.mean) + ", " + (e.upper ? "N+ = " : "N- = ") + std::to_string(e.periods) +
                      ", the shift likely began at point " + PointNo(e.began));
    }
    if (r.shifts.size() > listed)
        out.WriteLine("  ... and " + std::to_string(r.shifts.size() - listed) + " more (see the table of points)");
}

void WriteEwmaReport(const CommonState& cs, OutputWriter& out, const TimeWeightedSeries& s, const EwmaOptions& o,
                     const EwmaResult& r, int decimals) {
    WriteSeriesLines(cs, out, s, decimals);
    out.WriteBlankLine();
    out.WriteLine("EWMA: lambda = " + NumberCellText(o.lambda) + ", L = " + NumberCellText(o.L) + ", " +
                  (o.asymptotic ? "asymptotic limits" : "exact limits"));
    if (s.constantSize) {
        const double w = o.L * s.StdError(0) * std::sqrt(o.lambda / (2 - o.lambda));
        out.WriteLine("Asymptotic limits: LCL = " + Num(cs, decimals, s.mu0 - w) +
                      "   UCL = " + Num(cs, decimals, s.mu0 + w));
    }
    WriteSignalsLine(out, r.signal, r.signalCount);
}

LazyResultTable MakePointTable(const CommonState& cs, const TimeWeightedSeries& s, int decimals,
                          const std::vector<std::string>& chartColumns, LazyResultTable::CellMaker chartCell) {
    LazyResultTable t;
    const bool withN = !s.individual;
    t.header = {"i"};
    if (withN) t.header.push_back("n");
    t.header.push_back(StatisticName(s));
    const std::size_t lead = t.header.size();
    t.header.insert(t.header.end(), chartColumns.begin(), chartColumns.end());
    t.rows = s.size();
    t.cell = [&cs, &s, decimals, withN, lead, chart = std::move(chartCell)](std::size_t row,
                                                                             std::size_t col) -> ResultCell {
        if (col >= lead) return chart(row, col - lead);
        if (col == 0) return {PointNo(row), static_cast<double>(row + 1)};
        if (withN && col == 1) return {FormatGeneral(s.n[row]), s.n[row]};
        return {Num(cs, decimals, s.x[row]), s.x[row]};
    };
    return t;
}

LazyResultTable CusumPointTable(const CommonState& cs, const TimeWeightedSeries& s, const CusumResult& r, int decimals) {
    return MakePointTable(cs, s, decimals, {"C+", "N+", "C-", "N-", "Signal"},
                          [&cs, &r, decimals](std::size_t row, std::size_t col) -> ResultCell {
                              switch (col) {
                              case 0: return {Num(cs, decimals, r.plus[row]), r.plus[row]};
                              case 1: return {std::to_string(r.nPlus[row]), static_cast<double>(r.nPlus[row])};
                              case 2: return {Num(cs, decimals, r.minus[row]), r.minus[row]};
                              case 3: return {std::to_string(r.nMinus[row]), static_cast<double>(r.nMinus[row])};
                              default: return SignalText(r.signal[row]);
                              }
                          });
}

LazyResultTable EwmaPointTable(const CommonState& cs, const TimeWeightedSeries& s, const EwmaResult& r, int decimals) {
    return MakePointTable(cs, s, decimals, {"z", "LCL", "UCL", "Signal"},
                          [&cs, &r, decimals](std::size_t row, std::size_t col) -> ResultCell {
                              switch (col) {
                              case 0: return {Num(cs, decimals, r.z[row]), r.z[row]};
                              case 1: return {Num(cs, decimals, r.lcl[row]), r.lcl[row]};
                              case 2: return {Num(cs, decimals, r.ucl[row]), r.ucl[row]};
                              default: return SignalText(r.signal[row]);
                              }
                          });
}

}  // namespace amx
