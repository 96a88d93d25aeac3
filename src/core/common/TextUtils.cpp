#include "common/TextUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace amx {
namespace {
bool IsTrimmable(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string Spaces(int n) { return std::string(static_cast<std::size_t>(std::max(0, n)), ' '); }

std::string Dashes(int n) { return std::string(static_cast<std::size_t>(std::max(0, n)), '-'); }

int TextWidth(std::string_view text) {
    int n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

namespace {

// Whether a cell reads as a number ("-1.5", ".25", "1,234"): such cells are
// the ones that must never touch a neighbour.
bool LooksNumeric(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == '-' || text[i] == '+' || text[i] == '.')) ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// The blanks a column of `width` gives `text`. A number as wide as its column
// or wider keeps one blank on the padded side, so that report columns never
// run together ("8126.78163728915.847704661" for 8, 126.781637289 and
// 15.847704661 in columns of 10, 12 and 12). A left-aligned text wider than
// its column keeps one blank after it too; a right-aligned label that does
// not fit ("MR Chart " in a title column) and a label laid out to fill its
// column exactly ("Std Dev (Est) = ") stay as they are.
int ColumnBlanks(std::string_view text, int width, bool textGetsBlankWhenWider) {
    if (width <= 0) return 0;
    const int w = TextWidth(text);
    if (w < width) return width - w;
    if (LooksNumeric(text)) return 1;
    return w > width && textGetsBlankWhenWider ? 1 : 0;
}

}  // namespace

std::string PadLeft(std::string_view text, int width) {
    return Spaces(ColumnBlanks(text, width, false)) + std::string(text);
}

std::string PadRight(std::string_view text, int width) {
    return std::string(text) + Spaces(ColumnBlanks(text, width, true));
}

std::string TrimSpaces(std::string_view text) {
    auto b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    auto e = text.find_last_not_of(' ');
    return std::string(text.substr(b, e - b + 1));
}

std::string RemoveSpaces(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

std::string CollapseSpaces(std::string_view text) {
    std::string t = TrimSpaces(text), out;
    for (char c : t)
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string DropLastChar(std::string_view text) {
    if (text.empty()) return {};
    // Drop a whole UTF-8 character, not a stray byte of it.
    std::size_t n = text.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return std::string(text.substr(0, n));
}

std::string DropColumnCode(std::string_view text) {
    return text.size() <= 2 ? std::string() : std::string(text.substr(2));
}

std::vector<std::string> SplitAt(std::string_view delimiter, std::string_view text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    auto trim = [](std::string_view s) {
        while (!s.empty() && IsTrimmable(s.front())) s.remove_prefix(1);
        while (!s.empty() && IsTrimmable(s.back())) s.remove_suffix(1);
        return std::string(s);
    };
    if (delimiter.empty()) {
        out.push_back(trim(text));
        return out;
    }
    std::size_t pos = 0;
    while (true) {
        auto at = text.find(delimiter, pos);
        if (at == std::string_view::npos) {
            out.push_back(trim(text.substr(pos)));
            break;
        }
        out.push_back(trim(text.substr(pos, at - pos)));
        pos = at + delimiter.size();
        if (pos == text.size()) break;
    }
    return out;
}

bool ContainsNonNumericChar(std::string_view text) {
    static constexpr std::string_view allowed = "\t 0123456789$%+,-.Ee";
    return text.find_first_not_of(allowed) != std::string_view::npos;
}

int IndexOfValue(const std::vector<double>& values, int from, int count, double x) {
    const int last = std::min(count, static_cast<int>(values.size()) - 1);
    for (int i = std::max(from, 1); i <= last; ++i)
        if (values[i] == x) return i;
    return 0;
}

void SortAscending(std::vector<double>& values, int count) {
    const int last = std::min(count, static_cast<int>(values.size()) - 1);
    if (last < 2) return;
    std::sort(values.begin() + 1, values.begin() + 1 + last);
}

double SecondsOfDay() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    double frac = duration<double>(now.time_since_epoch()).count();
    frac -= std::floor(frac);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
}

bool HasUserTitle(const CommonState& cs) { return !cs.UserChartTitle.empty(); }

void AppendWork(CommonState& cs, std::string_view text) { cs.WorkString += text; }

}  // namespace amx
