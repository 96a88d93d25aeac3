#include "worksheet/statfiles/StatDisplay.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "worksheet/CellText.h"

namespace amx {

namespace {

using Kind = StatDisplay::Kind;

constexpr double kDay = 86400;
// Day zeros in seconds from 1970-01-01.
constexpr double k1960 = -3653 * kDay;
constexpr double k1582 = -141428 * kDay;  // 1582-10-14, the Gregorian calendar's start

std::string Upper(std::string_view t) {
    std::string u(t);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// The decimals of a "w.d" width: the digits after the first point, or -1.
int DecimalsAfterPoint(std::string_view t) {
    const auto point = t.find('.');
    if (point == std::string_view::npos) return -1;
    int d = -1;
    const char* first = t.data() + point + 1;
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), d);
    return ec == std::errc() && end != first && d >= 0 && d <= 16 ? d : -1;
}

struct NamedKind {
    std::string_view name;
    Kind kind;
};

StatDisplay SpssDisplay(std::string_view format) {
    const std::string f = Upper(format);
    std::size_t letters = 0;
    while (letters < f.size() && std::isalpha(static_cast<unsigned char>(f[letters]))) ++letters;
    const std::string_view name(f.data(), letters);
    static constexpr std::array<NamedKind, 13> kinds{{
        {"DATE", Kind::Date}, {"ADATE", Kind::Date}, {"EDATE", Kind::Date}, {"SDATE", Kind::Date},
        {"JDATE", Kind::Date}, {"MOYR", Kind::Date}, {"QYR", Kind::Date}, {"WKYR", Kind::Date},
        {"DATETIME", Kind::DateTime}, {"YMDHMS", Kind::DateTime},
        {"TIME", Kind::Time}, {"DTIME", Kind::Time}, {"MTIME", Kind::Time},
    }};
    StatDisplay d;
    d.secondsPerUnit = 1;
    d.epochSeconds = k1582;
    for (const auto& k : kinds)
        if (name == k.name) {
            d.kind = k.kind;
            return d;
        }
    static constexpr std::array<std::string_view, 7> fixed{"F", "COMMA", "DOT", "DOLLAR", "PCT", "N", "Z"};
    for (auto n : fixed)
        if (name == n) d.decimals = DecimalsAfterPoint(f);
    return d;
}

StatDisplay StataDisplay(std::string_view format) {
    StatDisplay d;
    d.epochSeconds = k1960;
    std::string_view f = format;
    if (f.empty() || f[0] != '%') return d;
    f.remove_prefix(1);
    if (!f.empty() && f[0] == '-') f.remove_prefix(1);
    if (f.size() >= 2 && f[0] == 't') {
        switch (f[1]) {
            case 'd': d.kind = Kind::Date; d.secondsPerUnit = kDay; break;
            case 'c':
            case 'C': d.kind = Kind::DateTime; d.secondsPerUnit = 0.001; break;
            case 'm': d.kind = Kind::Month; d.epochMonths = -120; break;
            default: break;  // weeks, quarters, half-years, years: numbers
        }
        return d;
    }
    if (!f.empty() && f[0] == 'd') {  // the %d of releases before 10 is %td
        d.kind = Kind::Date;
        d.secondsPerUnit = kDay;
        return d;
    }
    // "%9.2f", "%12.0fc": fixed; "%9.0g" and "%10.2e" show no fixed decimals.
    const auto letter = f.find_first_not_of("0123456789.,");
    if (letter != std::string_view::npos && f[letter] == 'f') d.decimals = DecimalsAfterPoint(f.substr(0, letter));
    return d;
}

StatDisplay SasDisplay(std::string_view format) {
    const std::string f = Upper(format);
    static constexpr std::array<NamedKind, 45> kinds{{
        {"DATE", Kind::Date}, {"DAY", Kind::Date}, {"DDMMYY", Kind::Date}, {"MMDDYY", Kind::Date},
        {"YYMMDD", Kind::Date}, {"YYMM", Kind::Date}, {"YYMON", Kind::Date}, {"YYQ", Kind::Date},
        {"MONYY", Kind::Date}, {"MMYY", Kind::Date}, {"WEEKDATE", Kind::Date}, {"WEEKDATX", Kind::Date},
        {"WORDDATE", Kind::Date}, {"WORDDATX", Kind::Date}, {"JULIAN", Kind::Date}, {"JULDAY", Kind::Date},
        {"E8601DA", Kind::Date}, {"B8601DA", Kind::Date}, {"IS8601DA", Kind::Date}, {"NLDATE", Kind::Date},
        {"YEAR", Kind::Date}, {"QTR", Kind::Date}, {"MONNAME", Kind::Date}, {"MONTH", Kind::Date},
        {"WEEKDAY", Kind::Date}, {"DOWNAME", Kind::Date},
        {"DATETIME", Kind::DateTime}, {"DATEAMPM", Kind::DateTime}, {"E8601DT", Kind::DateTime},
        {"B8601DT", Kind::DateTime}, {"IS8601DT", Kind::DateTime}, {"E8601DZ", Kind::DateTime},
        {"NLDATM", Kind::DateTime}, {"MDYAMPM", Kind::DateTime}, {"DTDATE", Kind::DateTime},
        {"TIME", Kind::Time}, {"TIMEAMPM", Kind::Time}, {"HHMM", Kind::Time}, {"HOUR", Kind::Time},
        {"MMSS", Kind::Time}, {"TOD", Kind::Time}, {"E8601TM", Kind::Time}, {"B8601TM", Kind::Time},
        {"IS8601TM", Kind::Time}, {"NLTIME", Kind::Time},
    }};
    // The longest name the format starts with: DATETIME before DATE,
    // TIMEAMPM before TIME; a name may carry a separator letter (YYMMDDN8).
    const NamedKind* best = nullptr;
    for (const auto& k : kinds)
        if (f.compare(0, k.name.size(), k.name) == 0 && (!best || k.name.size() > best->name.size())) best = &k;
    StatDisplay d;
    d.epochSeconds = k1960;
    if (best) {
        d.kind = best->kind;
        d.secondsPerUnit = d.kind == Kind::Date ? kDay : 1;
        return d;
    }
    std::size_t letters = 0;
    while (letters < f.size() && std::isalpha(static_cast<unsigned char>(f[letters]))) ++letters;
    const std::string_view name(f.data(), letters);
    if (name.empty() || name == "F" || name == "COMMA" || name == "COMMAX" || name == "DOLLAR" ||
        name == "NUMX" || name == "Z")
        d.decimals = DecimalsAfterPoint(f);
    return d;
}

}  // namespace

StatDisplay StatDisplayOfFormat(StatPackage package, std::string_view format) {
    switch (package) {
        case StatPackage::Spss: return SpssDisplay(format);
        case StatPackage::Stata: return StataDisplay(format);
        case StatPackage::Sas: return SasDisplay(format);
    }
    return {};
}

void AppendStatValueText(double value, const StatDisplay& display, std::string& out) {
    if (!std::isfinite(value) || display.kind == Kind::Number) {
        AppendFixedCellText(value, display.decimals, out);
        return;
    }
    bool shown = false;
    const double seconds = value * display.secondsPerUnit + display.epochSeconds;
    switch (display.kind) {
        case Kind::Date:
            shown = std::fabs(seconds) < 1e15 &&
                    AppendIsoDate(static_cast<long long>(std::floor(seconds / kDay)), out);
            break;
        case Kind::DateTime: shown = AppendIsoDateTime(seconds, out); break;
        case Kind::Time: shown = AppendIsoTime(value, out); break;
        case Kind::Month:
            shown = std::fabs(value) < 1e9 &&
                    AppendIsoMonth(static_cast<long long>(std::floor(value)) + display.epochMonths, out);
            break;
        case Kind::Number: break;
    }
    if (!shown) AppendNumberCellText(value, out);
}

}  // namespace amx
