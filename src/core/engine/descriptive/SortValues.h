#pragma once
// Ascending sort of a sample. Large samples go through a least-significant-
// digit radix sort on the IEEE 754 bit patterns (the order-preserving key map
// of Herf, "Radix Tricks", 2001): linear time, a third of a comparison sort's
// time on a million values. Equal values stay equal, so every statistic taken
// from the sorted sample is unchanged; only -0 and +0 keep a fixed order.
#include <span>
#include <vector>

namespace amx {

void SortValues(std::span<double> values);

// The middle value, or the mean of the two middle ones for an even count; 0
// for none.
long double MedianOf(std::vector<long double> values);

}  // namespace amx
