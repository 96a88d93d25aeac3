#include "common/NumberText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "common/TextUtils.h"

namespace amx {
namespace {

// The decimal digits and exponent of x (x != 0, finite) rounded to 18
// significant digits: x ~ 0.d1d2...d18 * 10^(exponent + 1).
struct Decimal18 {
    std::string digits;  // exactly 18 digits, first nonzero
    int exponent = 0;    // of the first digit: x = d1.d2... * 10^exponent
};

// The digits and exponent of |x| in scientific notation with `digits`
// significant digits, as the library rounds them.
Decimal18 ScientificDigits(long double x, int digits) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, digits - 1);
    std::string_view s(buf, r.ptr - buf);  // d.ddddde+XX
    Decimal18 d;
    auto e = s.find('e');
    for (char c : s.substr(0, e))
        if (c != '.') d.digits += c;
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), d.exponent);
    return d;
}

// An exact tie at the 18th digit rounds half away from zero, as every report
// number does (the library rounds it to even): a tie is a 19th digit 5 whose
// 19-digit text reads back as x itself.
Decimal18 ToDecimal18(long double x) {
    Decimal18 d = ScientificDigits(x, ExtendedDigits + 1);
    const std::string text = d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" + std::to_string(d.exponent);
    long double back = 0;
    const bool tie = d.digits.back() == '5' &&
                     std::from_chars(text.data(), text.data() + text.size(), back).ec == std::errc() &&
                     back == std::fabs(x);
    if (!tie) return ScientificDigits(x, ExtendedDigits);
    d.digits.pop_back();
    int i = ExtendedDigits - 1;
    for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i) d.digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
        ++d.digits[static_cast<std::size_t>(i)];
    } else {
        d.digits.insert(0, "1");
        d.digits.pop_back();
        ++d.exponent;
    }
    return d;
}

std::string NonFinite(long double x) {
    if (std::isnan(x)) return "NAN";
    return x < 0 ? "-INF" : "INF";
}

// Thousands separators into the integer digits of a fixed-notation text.
std::string GroupThousands(const std::string& s) {
    std::size_t start = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    std::size_t end = start;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    std::size_t n = end - start;
    if (n <= 3) return s;
    std::string out = s.substr(0, start);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += s[start + i];
    }
    out += s.substr(end);
    return out;
}

bool AllZeroDigits(const std::string& s) {
    for (char c : s)
        if (c >= '1' && c <= '9') return false;
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string ToFixed(long double x, int decimals) {
    std::string buf(static_cast<std::size_t>(decimals) + 48, '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed,
                           decimals);
    buf.resize(r.ptr - buf.data());
    return buf;
}

// Fixed notation rounded half away from zero, as report readers expect
// (0.125 -> "0.13", 2.5 -> "3"); the library rounds exact ties to even. A value
// is a tie when its text with one more place ends in 5 and reads back as the
// same extended value, so 2.675 typed in extended precision gives 2.68 while
// the double nearest 2.675 (2.67499999999999982) gives 2.67.
std::string RoundedFixed(long double x, int decimals) {
    std::string longer = ToFixed(x, decimals + 1);
    long double back = 0;
    const bool tie = longer.back() == '5' &&
                     std::from_chars(longer.data(), longer.data() + longer.size(), back).ec ==
                         std::errc() &&
                     back == x;
    if (!tie) return ToFixed(x, decimals);
    longer.pop_back();
    if (decimals == 0) longer.pop_back();  // the "."
    // Add one unit in the last place to the magnitude.
    int i = static_cast<int>(longer.size()) - 1;
    for (; i >= 0; --i) {
        char& c = longer[i];
        if (c == '.') continue;
        if (c == '-') break;
        if (c == '9') {
            c = '0';
            continue;
        }
        ++c;
        return longer;
    }
    longer.insert(static_cast<std::size_t>(i + 1), "1");
    return longer;
}

// |x| = mantissa·2^(exponent − 64) with the mantissa's top bit set: what
// frexp and ldexp(f, 64) give, read straight from the bits where long double
// is the x87 80-bit format (two library calls per number otherwise).
struct BinaryParts {
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

BinaryParts SplitBinary(long double ax) {
    if constexpr (std::numeric_limits<long double>::digits == 64 && std::endian::native == std::endian::little) {
        std::uint64_t mantissa = 0;
        std::uint16_t signAndExponent = 0;
        std::memcpy(&mantissa, &ax, sizeof mantissa);
        std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&ax) + sizeof mantissa,
                    sizeof signAndExponent);
        const int biased = signAndExponent & 0x7fff;
        if (biased != 0 && biased != 0x7fff && (mantissa >> 63) != 0) return {mantissa, biased - 16382};
    }
    int e = 0;
    const long double f = std::frexp(ax, &e);
    return {static_cast<std::uint64_t>(std::ldexp(f, 64)), e};
}

// RoundedFixed in 128-bit integer arithmetic, for the everyday values: x =
// m·2^-shift with a 64-bit m, so the digits are m·10^k / 2^shift rounded,
// exactly, without a conversion through the C library (a report of a
// million rows formats millions of numbers). Empty when x is out of its
// range (|x| below 2^-64 or from 2^63 on, or more than 17 decimals); the
// caller then takes RoundedFixed, whose rule this follows to the digit: the
// (decimals+1)-digit text that ends in 5 and reads back as x is a tie, rounded
// away from zero; anything else rounds to the nearest.
std::string RoundedFixedExact(long double x, int decimals) {
    if (decimals > 17) return {};
    const BinaryParts parts = SplitBinary(std::fabs(x));
    const int shift = 64 - parts.exponent;
    if (shift < 1 || shift > 127) return {};
    using U = unsigned __int128;
    const U m = parts.mantissa;
    std::uint64_t tenToDecimals = 1;
    for (int i = 0; i < decimals; ++i) tenToDecimals *= 10;
    const U ten = U(tenToDecimals) * 10;  // 10^(decimals+1) <= 10^18 < 2^60
    const U p1 = m * ten;                 // < 2^124
    const U unit = U(1) << shift;
    // The (decimals+1)-digit value, correctly rounded (an exact half to even).
    U rounded = p1 >> shift;
    const U rest = p1 & (unit - 1);
    if (rest > unit / 2 || (rest == unit / 2 && (rounded & 1))) ++rounded;
    if (rounded >> 64 != 0) return {};
    // From here on 64-bit: 128-bit division is a library call per digit.
    const auto longer = static_cast<std::uint64_t>(rounded);
    std::uint64_t digits = longer / 10 + (longer % 10 > 5 ? 1 : 0);  // no double rounding off a 5
    if (longer % 10 == 5) {
        // Does longer/10^(decimals+1) read back as x: within half an ulp
        // (2^-shift) of it, an exact half going to the even mantissa?
        // Below a power of two the next value down is half an ulp nearer.
        const U scaled = U(longer) << shift;
        const U gap = scaled > p1 ? scaled - p1 : p1 - scaled;
        const U room = (m == (U(1) << 63) && scaled < p1) ? 4 * gap : 2 * gap;
        const bool readsBack = room < ten || (room == ten && (m & 1) == 0);
        if (readsBack) {
            digits = (longer + 5) / 10;
        } else {
            const U p = m * tenToDecimals;  // exact
            digits = static_cast<std::uint64_t>(p >> shift) + ((p & (unit - 1)) >= unit / 2 ? 1 : 0);
        }
    }
    // The digits from the last, the point after `decimals` of them, at least
    // one digit before it.
    char buf[48];
    char* const end = buf + sizeof buf;
    char* p = end;
    int written = 0;
    do {
        if (decimals > 0 && written == decimals) *--p = '.';
        *--p = static_cast<char>('0' + digits % 10);
        digits /= 10;
        ++written;
    } while (digits != 0 || written <= decimals);
    if (x < 0) *--p = '-';
    return std::string(p, end);
}

}  // namespace

std::string FormatFixed(int decimals, long double x, bool commas) {
    if (!std::isfinite(x)) return NonFinite(x);
    if (decimals < 0) decimals = 0;
    std::string out;
    if (x == 0) {
        out = "0";
        if (decimals > 0) out += "." + std::string(decimals, '0');
        return out;
    }
    // An upper bound of the decimal exponent from the binary one spares the
    // 18-digit conversion in the everyday case of few digits.
    const int binaryExponent = SplitBinary(std::fabs(x)).exponent;
    const long long exponentBound =
        static_cast<long long>(std::floor(binaryExponent * 0.30103)) + 1;
    Decimal18 d;
    bool fewDigits = exponentBound + 1 + decimals < ExtendedDigits;
    if (!fewDigits) {
        d = ToDecimal18(x);
        if (d.exponent >= ExtendedDigits) return FormatGeneral(x);
        fewDigits = static_cast<long long>(d.exponent) + 1 + decimals < ExtendedDigits;
    }
    if (fewDigits) {
        // Fewer digits than the 18 available: round the exact value once.
        out = RoundedFixedExact(x, decimals);
        if (out.empty()) out = RoundedFixed(x, decimals);
    } else {
        // All 18 digits show; the places beyond them print as zeros.
        std::string intPart, frac;
        if (d.exponent >= 0) {
            intPart = d.digits.substr(0, d.exponent + 1);
            frac = d.digits.substr(d.exponent + 1);
        } else {
            intPart = "0";
            frac = std::string(-d.exponent - 1, '0') + d.digits;
        }
        frac.resize(decimals, '0');
        out = (x < 0 ? "-" : "") + intPart;
        if (decimals > 0) out += "." + frac;
    }
    if (out[0] == '-' && AllZeroDigits(out)) out.erase(0, 1);
    return commas ? GroupThousands(out) : out;
}

std::string FormatNumber(NumberFormatKind kind, int decimals, long double x) {
    return FormatFixed(decimals, x, kind == NumberFormatKind::WithCommas);
}

std::string FormatNumber(const CommonState& cs, int decimals, long double x) {
    return FormatNumber(cs.numberFormat, decimals, x);
}

std::string FormatWithCommas(int decimals, long double x) { return FormatFixed(decimals, x, true); }

std::string FormatGeneral(long double x) {
    if (!std::isfinite(x)) return NonFinite(x);
    if (x == 0) return "0";
    Decimal18 d = ToDecimal18(x);
    std::string digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = x < 0 ? "-" : "";
    const int e = d.exponent;
    if (e >= ExtendedDigits || e < -4) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "E" + std::to_string(e);
    } else if (e >= 0) {
        if (digits.size() <= static_cast<std::size_t>(e) + 1) {
            out += digits + std::string(e + 1 - digits.size(), '0');
        } else {
            out += digits.substr(0, e + 1) + "." + digits.substr(e + 1);
        }
    } else {
        out += "0." + std::string(-e - 1, '0') + digits;
    }
    return out;
}

std::string FormatFixedOrGeneral(int decimals, long double x) {
    if (decimals == -1) return FormatGeneral(x);
    return FormatFixed(decimals, x, false);
}

int SignificantDecimals(int digits, long double x) {
    if (x == 0 || !std::isfinite(x)) return std::max(0, digits);
    // digits - 1 - floor(log10|x|), with the decimal exponent taken from the
    // 18-digit decimal form rather than from log10, which lands a hair below
    // -3 for 0.001 and would show one digit too many.
    const long long e = ToDecimal18(x).exponent;
    // Beyond the smallest extended values nothing more can show.
    return static_cast<int>(std::clamp(digits - 1 - e, 0LL, 4999LL));
}

std::string FormatSignificant(NumberFormatKind kind, int digits, long double x) {
    return FormatNumber(kind, SignificantDecimals(digits, x), x);
}

std::string FormatSignificant(const CommonState& cs, int digits, long double x) {
    return FormatSignificant(cs.numberFormat, digits, x);
}

std::string FormatNumberPadLeft(const CommonState& cs, int width, int decimals, long double x) {
    std::string s = FormatNumber(cs, decimals, x);
    return width == 0 ? s : PadLeft(s, width);
}

std::string FormatNumberPadRight(const CommonState& cs, int width, int decimals, long double x) {
    std::string s = FormatNumber(cs, decimals, x);
    return width == 0 ? s : PadRight(s, width);
}

std::string IntToTextPadLeft(long long n, int width) {
    std::string s = std::to_string(n);
    return width == 0 ? s : PadLeft(s, width);
}

std::string RemoveCommas(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ',') out += c;
    return out;
}

long double ConvertExtended(std::string_view text, int& errorPos) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto fail = [&](std::size_t at) {
        errorPos = static_cast<int>(at) + 1;
        return 0.0L;
    };
    while (i < n && IsBlank(text[i])) ++i;
    const std::size_t first = i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t numberStart = i;
    std::size_t intDigits = 0, fracDigits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++intDigits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i, ++fracDigits;
    }
    if (intDigits + fracDigits == 0) return fail(i);
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < n && IsDigit(text[i])) ++i, ++expDigits;
        if (expDigits == 0) return fail(i);
    }
    const std::size_t numberEnd = i;
    while (i < n && IsBlank(text[i])) ++i;
    if (i < n) return fail(i);

    std::string clean(text.substr(numberStart, numberEnd - numberStart));
    long double value = 0;
    auto r = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (r.ec == std::errc::result_out_of_range) {
        // Tell overflow from underflow with the C library under the "C" locale.
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        value = strtold_l(clean.c_str(), nullptr, cLocale);
        if (std::isinf(value)) return fail(first);
    } else if (r.ec != std::errc() || r.ptr != clean.data() + clean.size()) {
        return fail(first);
    }
    errorPos = 0;
    return negative ? -value : value;
}

int ConvertInteger(std::string_view text, int& errorPos) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto fail = [&](std::size_t at) {
        errorPos = static_cast<int>(at) + 1;
        return 0;
    };
    while (i < n && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    long long value = 0;
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i])) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) return fail(i);
        ++i, ++digits;
    }
    if (digits == 0) return fail(i);
    while (i < n && IsBlank(text[i])) ++i;
    if (i < n) return fail(i);
    errorPos = 0;
    return static_cast<int>(negative ? -value : value);
}

long double TextToExtended(CommonState& cs, std::string_view text) {
    return ConvertExtended(RemoveCommas(text), cs.StatErrorCode);
}

int TextToInteger(CommonState& cs, std::string_view text) {
    return ConvertInteger(RemoveCommas(text), cs.StatErrorCode);
}

std::string NormaliseNumberText(std::string_view text) {
    std::string s(text);
    if (s.empty()) return "0";
    if (s[0] == '.') s.insert(0, "0");
    else if (s.size() >= 2 && s[0] == '-' && s[1] == '.') s.insert(1, "0");
    if (s.size() > 1 && s.back() == '.') s.pop_back();
    return s;
}

std::string ReformatNumberText(NumberFormatKind kind, std::string_view text) {
    std::string s = RemoveCommas(text);
    if (kind == NumberFormatKind::WithoutCommas) return s;
    std::size_t start = 0;
    while (start < s.size() && IsBlank(s[start])) ++start;
    if (start < s.size() && (s[start] == '-' || s[start] == '+')) ++start;
    std::size_t end = start;
    while (end < s.size() && IsDigit(s[end])) ++end;
    std::string out = s.substr(0, start);
    const std::size_t run = end - start;
    for (std::size_t k = 0; k < run; ++k) {
        if (k > 0 && (run - k) % 3 == 0) out += ',';
        out += s[start + k];
    }
    return out + s.substr(end);
}

std::string ReformatNumberText(const CommonState& cs, std::string_view text) {
    return ReformatNumberText(cs.numberFormat, text);
}

}  // namespace amx
