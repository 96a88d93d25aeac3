#include "design/doe/DesignRecord.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "worksheet/TextFile.h"

namespace amx {

namespace {

// Every record line begins with this; the fields after it are separated by
// tabs, and a field's own tabs, line breaks and percent signs are escaped as
// %09, %0A, %0D and %25 so that any factor name or level text survives.
constexpr std::string_view kPrefix = KeptCommentPrefix;
constexpr std::string_view kVersion = "1";

std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '%': out += "%25"; break;
            case '\t': out += "%09"; break;
            case '\n': out += "%0A"; break;
            case '\r': out += "%0D"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string_view code = text.substr(i + 1, 2);
            char c = 0;
            if (code == "25") c = '%';
            else if (code == "09") c = '\t';
            else if (code == "0A") c = '\n';
            else if (code == "0D") c = '\r';
            if (c) {
                out.push_back(c);
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// Shortest text that reads back as the same double.
std::string NumberField(double x) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
    return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

std::optional<double> ParseNumber(const std::string& text) {
    double x = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(x)) return std::nullopt;
    return x;
}

std::optional<long long> ParseInteger(const std::string& text, long long lo, long long hi) {
    long long n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size() || n < lo || n > hi) return std::nullopt;
    return n;
}

std::string RecordLine(std::initializer_list<std::string_view> fields) {
    std::string line(kPrefix.substr(0, kPrefix.size() - 1));
    for (std::string_view f : fields) {
        line.push_back('\t');
        line += Escape(f);
    }
    return line;
}

std::string RecordLine(std::string_view key, const std::vector<std::string>& values) {
    std::string line = RecordLine({key});
    for (const auto& v : values) {
        line.push_back('\t');
        line += Escape(v);
    }
    return line;
}

bool IsRecordLine(std::string_view line) { return line.substr(0, kPrefix.size()) == kPrefix; }

std::vector<std::string> RecordFields(std::string_view line) {
    std::vector<std::string> fields;
    line.remove_prefix(kPrefix.size());
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(Unescape(line.substr(0, tab)));
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    return fields;
}

std::optional<DoeFactor> ParseFactor(const std::vector<std::string>& f) {
    // f: "factor", name, kind, levels...
    if (f.size() < 3 || f[1].empty()) return std::nullopt;
    DoeFactor factor;
    factor.name = f[1];
    if (f[2] == "numeric" && f.size() == 6) {
        auto low = ParseNumber(f[3]), high = ParseNumber(f[4]), center = ParseNumber(f[5]);
        if (!low || !high || !center || *low == *high) return std::nullopt;
        factor.numeric = true;
        factor.low = *low;
        factor.high = *high;
        factor.center = *center;
        return factor;
    }
    if (f[2] == "text" && f.size() == 5 && !f[3].empty() && !f[4].empty() && f[3] != f[4]) {
        factor.numeric = false;
        factor.lowText = f[3];
        factor.highText = f[4];
        return factor;
    }
    return std::nullopt;
}

// Applies one record line to the design; false when the line is damaged.
bool ApplyField(FactorialDesign& d, const std::vector<std::string>& f) {
    const std::string& key = f[0];
    const auto single = [&]() -> const std::string* { return f.size() == 2 ? &f[1] : nullptr; };
    if (key == "factor") {
        auto factor = ParseFactor(f);
        if (!factor) return false;
        d.factors.push_back(std::move(*factor));
        return true;
    }
    if (key == "generator") {
        if (!single() || f[1].empty()) return false;
        d.generators.push_back(f[1]);
        return true;
    }
    if (key == "block generator") {
        if (!single() || f[1].empty()) return false;
        d.blockGenerators.push_back(f[1]);
        return true;
    }
    if (key == "replicates" || key == "center points" || key == "blocks") {
        auto n = single() ? ParseInteger(f[1], 0, 1000) : std::nullopt;
        if (!n) return false;
        (key == "replicates" ? d.replicates : key == "blocks" ? d.blocks : d.centerPoints) = static_cast<int>(*n);
        return true;
    }
    if (key == "randomized") {
        if (f.size() != 3 || (f[1] != "yes" && f[1] != "no")) return false;
        unsigned long long seed = 0;
        auto [end, ec] = std::from_chars(f[2].data(), f[2].data() + f[2].size(), seed);
        if (ec != std::errc{} || end != f[2].data() + f[2].size()) return false;
        d.randomized = f[1] == "yes";
        d.seed = seed;
        return true;
    }
    if (key == "columns") {
        if (f.size() != 5) return false;
        d.stdOrderColumn = f[1];
        d.runOrderColumn = f[2];
        d.centerPtColumn = f[3];
        d.blocksColumn = f[4];
        return true;
    }
    if (key == "responses") {
        d.responseColumns.assign(f.begin() + 1, f.end());
        return true;
    }
    return true;  // a later version's line: skipped
}

bool Plausible(const FactorialDesign& d) {
    const int k = d.FactorCount();
    return k >= DoeMinFactors && k <= DoeMaxFactors && d.FractionExponent() < k && d.replicates >= 1 &&
           d.blocks >= 1 && d.centerPoints >= 0;
}

}  // namespace

std::vector<std::string> DesignRecordLines(const FactorialDesign& d) {
    std::vector<std::string> lines;
    lines.push_back(RecordLine({"factorial", kVersion}));
    for (const auto& f : d.factors) {
        if (f.numeric)
            lines.push_back(RecordLine({"factor", f.name, "numeric", NumberField(f.low), NumberField(f.high),
                                        NumberField(f.center)}));
        else
            lines.push_back(RecordLine({"factor", f.name, "text", f.lowText, f.highText}));
    }
    for (const auto& g : d.generators) lines.push_back(RecordLine({"generator", g}));
    for (const auto& g : d.blockGenerators) lines.push_back(RecordLine({"block generator", g}));
    lines.push_back(RecordLine({"replicates", std::to_string(d.replicates)}));
    lines.push_back(RecordLine({"center points", std::to_string(d.centerPoints)}));
    lines.push_back(RecordLine({"blocks", std::to_string(d.blocks)}));
    lines.push_back(RecordLine({"randomized", d.randomized ? "yes" : "no", std::to_string(d.seed)}));
    lines.push_back(RecordLine({"columns", d.stdOrderColumn, d.runOrderColumn, d.centerPtColumn, d.blocksColumn}));
    lines.push_back(RecordLine("responses", d.responseColumns));
    return lines;
}

std::optional<FactorialDesign> ParseDesignRecord(const std::vector<std::string>& commentLines) {
    FactorialDesign d;
    bool started = false;
    for (const auto& line : commentLines) {
        if (!IsRecordLine(line)) continue;
        const auto fields = RecordFields(line);
        if (!started) {
            // A record begins with its kind and version; one of a later
            // version is not guessed at.
            if (fields.size() != 2 || fields[0] != "factorial" || fields[1] != kVersion) return std::nullopt;
            started = true;
            continue;
        }
        if (!ApplyField(d, fields)) return std::nullopt;
    }
    if (!started || !Plausible(d)) return std::nullopt;
    return d;
}

std::optional<FactorialDesign> WorksheetDesign(const Worksheet& ws) { return ParseDesignRecord(ws.CommentLines()); }

void SetWorksheetDesign(Worksheet& ws, const FactorialDesign& design) {
    std::vector<std::string> lines = DesignRecordLines(design);
    for (const auto& line : ws.CommentLines())
        if (!IsRecordLine(line)) lines.push_back(line);
    ws.SetCommentLines(std::move(lines));
}

void ClearWorksheetDesign(Worksheet& ws) {
    std::vector<std::string> kept;
    for (const auto& line : ws.CommentLines())
        if (!IsRecordLine(line)) kept.push_back(line);
    if (kept.size() != ws.CommentLines().size()) ws.SetCommentLines(std::move(kept));
}

}  // namespace amx
