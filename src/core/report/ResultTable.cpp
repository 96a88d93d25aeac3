#include "report/ResultTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/NumberText.h"

namespace amx {
namespace {

const std::string kEmpty;

// Characters on screen: UTF-8 continuation bytes take no room ("²").
size_t DisplayWidth(const std::string& t) {
    size_t w = 0;
    for (unsigned char c : t)
        if ((c & 0xC0) != 0x80) ++w;
    return w;
}

// The text without the blanks that only align a grid column.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void AppendCsvField(std::string& out, std::string field) {
    field = Trimmed(field);
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

ResultCell NumberCell(const CommonState& cs, int decimals, long double x) {
    return {FormatNumber(cs, decimals, x), x};
}

const std::string& ResultTable::Cell(int col, int row) const {
    if (col < 0 || row < 0 || row > RowCount()) return kEmpty;
    const auto& line = row == 0 ? header : rows[static_cast<size_t>(row - 1)];
    return col < static_cast<int>(line.size()) ? line[static_cast<size_t>(col)] : kEmpty;
}

std::optional<double> ResultTable::Value(int col, int row) const {
    if (col < 0 || row < 1 || row > static_cast<int>(values.size())) return std::nullopt;
    const auto& line = values[static_cast<size_t>(row - 1)];
    return col < static_cast<int>(line.size()) ? line[static_cast<size_t>(col)] : std::nullopt;
}

void ResultTable::AddRow(const std::vector<ResultCell>& cells) {
    std::vector<std::string> texts;
    texts.reserve(cells.size());
    bool anyValue = false;
    for (const ResultCell& c : cells) {
        texts.push_back(c.text);
        anyValue = anyValue || c.value.has_value();
    }
    rows.push_back(std::move(texts));
    if (!anyValue) return;
    for (size_t c = 0; c < cells.size(); ++c)
        if (cells[c].value) SetValue(static_cast<int>(c), RowCount(), *cells[c].value);
}

void ResultTable::SetValue(int col, int row, double value) {
    if (col < 0 || row < 1) return;
    if (values.size() < static_cast<size_t>(row)) values.resize(static_cast<size_t>(row));
    auto& line = values[static_cast<size_t>(row - 1)];
    if (line.size() <= static_cast<size_t>(col)) line.resize(static_cast<size_t>(col) + 1);
    line[static_cast<size_t>(col)] = value;
}

std::string RoundTripText(double x) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string ResultTableText(const ResultTable& t) {
    std::string text;
    for (int r = 0; r <= t.RowCount(); ++r) {
        for (int c = 0; c < t.ColumnCount(); ++c) {
            if (c) text += '\t';
            text += t.Cell(c, r);
        }
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> ResultTableLines(const ResultTable& t) {
    std::vector<size_t> width(static_cast<size_t>(t.ColumnCount()), 0);
    for (int r = 0; r <= t.RowCount(); ++r)
        for (int c = 0; c < t.ColumnCount(); ++c)
            width[static_cast<size_t>(c)] = std::max(width[static_cast<size_t>(c)], DisplayWidth(t.Cell(c, r)));
    std::vector<std::string> lines;
    for (int r = 0; r <= t.RowCount(); ++r) {
        std::string line;
        for (int c = 0; c < t.ColumnCount(); ++c) {
            const std::string& cell = t.Cell(c, r);
            const size_t pad = width[static_cast<size_t>(c)] - DisplayWidth(cell);
            if (c == 0)
                line += cell + std::string(pad, ' ');
            else
                line += "  " + std::string(pad, ' ') + cell;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string ResultTableCsv(const ResultTable& t) {
    std::string out;
    for (int r = 0; r <= t.RowCount(); ++r) {
        for (int c = 0; c < t.ColumnCount(); ++c) {
            if (c) out += ',';
            const CellValue v = r > 0 && t.Value(c, r) ? ResultCellValue(t, c, r) : CellValue{};
            if (v.kind == CellValue::Kind::Number)
                out += RoundTripText(v.number);
            else
                AppendCsvField(out, t.Cell(c, r));
        }
        out += '\n';
    }
    return out;
}

namespace {

// What the cell's text says, read as the grid shows it.
CellValue CellValueFromText(const ResultTable& t, int col, int row) {
    CellValue v;
    const std::string text = Trimmed(t.Cell(col, row));
    if (text.empty()) return v;
    std::string digits;
    for (char c : text)
        if (c != ',') digits += c;
    if (row > 0 && !digits.empty() && digits.back() == '*') digits.pop_back();
    double x = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, x);
    const bool whole = row > 0 && !digits.empty() && ec == std::errc() && ptr == end && std::isfinite(x);
    if (!whole) {
        v.kind = CellValue::Kind::Text;
        v.text = text;
        return v;
    }
    if (x == 999.0) {
        // A p-value column, or a p-value row of a two-column statistics table.
        if (t.Cell(col, 0) == "p-value" || (col > 0 && (t.Cell(0, row) == "p-value" || t.Cell(0, row) == "p")))
            return v;
        // A test without a value shows 999 as its statistic and as the
        // p-value beside it: neither is a number.
        if (col + 1 < t.ColumnCount() && t.Cell(col + 1, 0) == "p-value" &&
            t.Cell(col + 1, row).find_first_not_of(' ') != std::string::npos &&
            CellValueFromText(t, col + 1, row).kind == CellValue::Kind::Null)
            return v;
    }
    v.kind = CellValue::Kind::Number;
    v.number = x;
    return v;
}

}  // namespace

CellValue ResultCellValue(const ResultTable& t, int col, int row) {
    const std::optional<double> value = t.Value(col, row);
    // A NaN behind a text is the filler's word for "not available".
    if (value && std::isnan(*value)) return {};
    CellValue v = CellValueFromText(t, col, row);
    // The not-available marker and empty cells stay null whatever the
    // filler stored; a shown number gets its full-precision value.
    if (v.kind != CellValue::Kind::Null && value && std::isfinite(*value)) {
        v.kind = CellValue::Kind::Number;
        v.number = *value;
        v.text.clear();
    }
    return v;
}

}  // namespace amx
