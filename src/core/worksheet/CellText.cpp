#include "worksheet/CellText.h"

#include <charconv>
#include <cmath>

#include "worksheet/TextEncoding.h"

namespace amx {

// ---- numbers ---------------------------------------------------------------

void AppendNumberCellText(double x, std::string& out) {
    if (std::isnan(x)) return;
    if (std::isinf(x)) {
        out.append(x > 0 ? "Inf" : "-Inf");
        return;
    }
    if (x == 0) {
        out.push_back('0');
        return;
    }
    char buf[64];
    const double a = std::fabs(x);
    const auto format = (a >= 1e-5 && a < 1e15) ? std::chars_format::fixed : std::chars_format::scientific;
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, format);
    if (ec == std::errc()) out.append(buf, end);
}

std::string NumberCellText(double x) {
    std::string t;
    AppendNumberCellText(x, t);
    return t;
}

void AppendFixedCellText(double x, int decimals, std::string& out) {
    if (decimals >= 0 && decimals <= 16 && std::isfinite(x) && std::fabs(x) < 1e15 && x != 0) {
        char buf[64];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
        double back = 0;
        if (ec == std::errc() && std::from_chars(buf, end, back).ec == std::errc() && back == x) {
            out.append(buf, end);
            return;
        }
    }
    if (x == 0 && decimals > 0 && decimals <= 16) {
        out.append("0.").append(static_cast<std::size_t>(decimals), '0');
        return;
    }
    AppendNumberCellText(x, out);
}

PlainNumber PlainNumberOfCell(std::string_view text) {
    PlainNumber p;
    std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++(point ? p.fraction : p.integer);
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return p;
        }
    }
    if (p.integer + p.fraction == 0 || p.integer + p.fraction > 15 || (point && p.fraction == 0)) return p;
    double x = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    // "-0" and "-0.0" read as a zero no number format gives back with its sign.
    if (ec != std::errc() || ptr != text.data() + text.size() || (x == 0 && text[0] == '-')) return p;
    std::string back;
    AppendNumberCellText(x, back);
    if (back == text) {
        p.number = true;
    } else {
        back.clear();
        AppendFixedCellText(x, p.fraction, back);
        if (back != text) return p;
        p.number = true;
        p.decimals = p.fraction;
    }
    p.value = x;
    return p;
}

// ---- dates and times ---------------------------------------------------------

namespace {

// Days from 1970-01-01 to 0001-01-01 and to 9999-12-31.
constexpr long long kFirstDay = -719162;
constexpr long long kLastDay = 2932896;

void AppendDigits(long long n, int width, std::string& out) {
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    (void)ec;
    for (int pad = width - static_cast<int>(end - buf); pad > 0; --pad) out.push_back('0');
    out.append(buf, end);
}

// ".fff" without trailing zeros, nothing for whole seconds.
void AppendMilliseconds(long long ms, std::string& out) {
    if (ms == 0) return;
    int digits = 3;
    while (ms % 10 == 0) {
        ms /= 10;
        --digits;
    }
    out.push_back('.');
    AppendDigits(ms, digits, out);
}

void AppendClock(long long ms, std::string& out) {
    const long long seconds = ms / 1000;
    AppendDigits(seconds / 3600, 2, out);
    out.push_back(':');
    AppendDigits(seconds / 60 % 60, 2, out);
    out.push_back(':');
    AppendDigits(seconds % 60, 2, out);
    AppendMilliseconds(ms % 1000, out);
}

}  // namespace

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

bool AppendIsoDate(long long days, std::string& out) {
    if (days < kFirstDay || days > kLastDay) return false;
    int y, m, d;
    CivilFromDays(days, y, m, d);
    AppendDigits(y, 4, out);
    out.push_back('-');
    AppendDigits(m, 2, out);
    out.push_back('-');
    AppendDigits(d, 2, out);
    return true;
}

bool AppendIsoDateTime(double seconds, std::string& out) {
    if (!(seconds >= kFirstDay * 86400.0 && seconds < (kLastDay + 1) * 86400.0)) return false;
    const long long ms = std::llround(seconds * 1000);
    // Floor division: a time before 1970 still counts forward within its day.
    long long days = ms / 86400000;
    long long inDay = ms % 86400000;
    if (inDay < 0) {
        inDay += 86400000;
        --days;
    }
    if (!AppendIsoDate(days, out)) return false;
    out.push_back('T');
    AppendClock(inDay, out);
    return true;
}

bool AppendIsoTime(double seconds, std::string& out) {
    if (!(std::fabs(seconds) < 3.6e12)) return false;
    long long ms = std::llround(seconds * 1000);
    if (ms < 0) {
        out.push_back('-');
        ms = -ms;
    }
    AppendClock(ms, out);
    return true;
}

bool AppendIsoMonth(long long months, std::string& out) {
    if (months < -1969 * 12 || months > 8029 * 12 + 11) return false;
    const long long year = 1970 + (months >= 0 ? months / 12 : -((-months + 11) / 12));
    const long long month = months - (year - 1970) * 12 + 1;
    AppendDigits(year, 4, out);
    out.push_back('-');
    AppendDigits(month, 2, out);
    return true;
}

// ---- text ----------------------------------------------------------------------

void AppendCleanCellText(std::string_view text, std::string& out) {
    const std::size_t start = out.size();
    if (IsValidUtf8(text))
        out.append(text);
    else
        AppendCp1252AsUtf8(text, out);
    std::size_t last = start;  // one past the last character that is no blank
    std::size_t write = start;
    for (std::size_t i = start; i < out.size(); ++i) {
        char c = out[i];
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = ' ';
        if (c == ' ' && write == start) continue;  // leading blanks
        out[write++] = c;
        if (c != ' ') last = write;
    }
    out.resize(last);
}

}  // namespace amx
