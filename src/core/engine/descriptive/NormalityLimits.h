#pragma once
// Sample sizes the normality tests are computed for.
namespace amx {

// The largest sample the Shapiro-Wilk test is computed for (Royston 1995:
// his approximations hold for 3 <= n <= 5000); above it swW and swP are 999.
inline constexpr int ShapiroWilkMaxN = 5000;

// The smallest sample the Anderson-Darling and Lin-Mudholkar p-values are
// given for; below it the statistics are shown with the p-value 999 (not
// available). Both p-values come from large-sample approximations. Over 10^5
// simulated normal samples per n, the largest distance between the
// distribution of the approximate p-values and the uniform one it should
// follow was, for Anderson-Darling, 0.34 at n = 3, 0.13 at 4, 0.09 at 5,
// 0.07 at 6, 0.05 at 7, 0.04 at 8 and 0.03 at 10; for Lin-Mudholkar 0.19 at
// n = 3 and 0.04 or less from n = 4 on.
inline constexpr int NormalityPValueMinN = 8;

// The largest sample the kurtosis p-value is read from the table of critical
// values (a band such as ".05-.02"); above it the p-value is a number.
inline constexpr int KurtosisTableMaxN = 5000;

}  // namespace amx
