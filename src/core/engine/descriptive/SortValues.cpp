#include "engine/descriptive/SortValues.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace amx {
namespace {

// Below this a comparison sort is as quick and needs no buffer.
constexpr std::size_t RadixThreshold = 4096;
constexpr int DigitBits = 11;
constexpr int Passes = (64 + DigitBits - 1) / DigitBits;
constexpr std::size_t Buckets = std::size_t{1} << DigitBits;

// Negative numbers have every bit flipped, others only the sign bit, so the
// keys compare as unsigned integers in the order of the numbers.
std::uint64_t KeyOf(double x) {
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return (u & 0x8000000000000000ULL) ? ~u : (u | 0x8000000000000000ULL);
}

double ValueOf(std::uint64_t k) {
    const std::uint64_t u = (k & 0x8000000000000000ULL) ? (k & ~0x8000000000000000ULL) : ~k;
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

}  // namespace

void SortValues(std::span<double> values) {
    const std::size_t n = values.size();
    if (n < RadixThreshold) {
        std::sort(values.begin(), values.end());
        return;
    }
    // The keys live in the sample's own storage (read and written through
    // memcpy) and one spare buffer, and the passes move them between the two.
    double* const own = values.data();
    auto load = [](const double* slot) {
        std::uint64_t k;
        std::memcpy(&k, slot, sizeof k);
        return k;
    };
    auto store = [](double* slot, std::uint64_t k) { std::memcpy(slot, &k, sizeof k); };
    std::vector<std::array<std::size_t, Buckets>> counts(Passes);
    for (auto& c : counts) c.fill(0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t k = KeyOf(own[i]);
        store(own + i, k);
        for (int p = 0; p < Passes; ++p) ++counts[static_cast<std::size_t>(p)][(k >> (p * DigitBits)) & (Buckets - 1)];
    }
    std::vector<std::uint64_t> spare(n);
    bool inSpare = false;
    for (int p = 0; p < Passes; ++p) {
        auto& c = counts[static_cast<std::size_t>(p)];
        const int shift = p * DigitBits;
        const std::uint64_t first = inSpare ? spare[0] : load(own);
        // A digit every key shares moves nothing (the high digits of data of
        // one sign and a few binary orders of magnitude).
        if (c[(first >> shift) & (Buckets - 1)] == n) continue;
        std::size_t start = 0;
        for (auto& slot : c) {
            const std::size_t m = slot;
            slot = start;
            start += m;
        }
        if (inSpare) {
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t k = spare[i];
                store(own + c[(k >> shift) & (Buckets - 1)]++, k);
            }
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t k = load(own + i);
                spare[c[(k >> shift) & (Buckets - 1)]++] = k;
            }
        }
        inSpare = !inSpare;
    }
    for (std::size_t i = 0; i < n; ++i) own[i] = ValueOf(inSpare ? spare[i] : load(own + i));
}

long double MedianOf(std::vector<long double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t m = values.size() / 2;
    return values.size() % 2 ? values[m] : (values[m - 1] + values[m]) / 2;
}

}  // namespace amx
