#pragma once
// A typed parameter (k, h, lambda, L, a wanted ARL, a shift) written back into
// report lines and messages: the shortest digits that read back as the same
// double, in plain notation where that stays short, so 1000000 does not come
// out as "1e+06" and 2.962 not as 2.96199999999999997.
#include <charconv>
#include <cmath>
#include <string>

namespace amx {

inline std::string ParameterText(double x) {
    char buf[64];
    const double a = std::fabs(x);
    const bool plain = a == 0 || (a >= 1e-6 && a < 1e15);
    const auto [end, ec] =
        plain ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed) : std::to_chars(buf, buf + sizeof buf, x);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace amx
