#include "ResultOutput.h"

#include <cmath>
#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

#include "report/ReportDocument.h"
#include "session/Session.h"
#include "worksheet/modifications/FileModText.h"

namespace amx::cli {

// Keys keep the order of the columns.
using Json = nlohmann::ordered_json;

void AddFormatOption(CLI::App& app, OutputOptions& options, bool withTabs) {
    app.add_option_function<std::string>(
           "--format",
           [&options](const std::string& v) {
               options.format = v == "json" ? OutputFormat::Json : v == "csv" ? OutputFormat::Csv : OutputFormat::Text;
           },
           "text (default), json (one object per run) or csv (one table)")
        ->type_name("FORMAT")
        ->transform(CLI::IsMember({"text", "json", "csv"}, CLI::ignore_case).description(""))
        ->group("Output");
    if (withTabs) app.add_flag("--tabs", options.tabs, "text tables tab-separated instead of aligned")->group("Output");
}

ResultOutput::ResultOutput(std::string command, const OutputOptions& options)
    : command_(std::move(command)), options_(options) {}

void ResultOutput::SetSource(Session& s, const std::string& file) {
    file_ = file;
    modifications_.clear();
    if (!GetFileModString(s)) return;
    std::string line;
    for (char c : s.FileModString + "\n") {
        if (c == '\r') continue;
        if (c == '\n') {
            if (!line.empty()) modifications_.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
}

void ResultOutput::Table(const std::string& name, const ResultTable& table) {
    WriteTable(name, ResultTableRows(table));
}

void ResultOutput::Table(const std::string& name, const LazyResultTable& table) {
    WriteTable(name, ResultTableRows(table));
}

void ResultOutput::Report(const ReportDocument& pane) {
    std::string text;
    for (const Paragraph& line : pane.Lines()) text += line.Text() + "\n";
    if (options_.format == OutputFormat::Text)
        std::fputs(text.c_str(), stdout);
    else
        report_ = text;
}

namespace {

// The JSON text is what nlohmann's dump(2) writes for the whole run; the
// tables' rows are written row by row into it instead of as one document,
// which for a million rows took gigabytes.
constexpr auto kReplaceInvalid = Json::error_handler_t::replace;

std::string Scalar(const Json& j) { return j.dump(-1, ' ', false, kReplaceInvalid); }

// dump(2) of `j` as it stands nested `indent` spaces deep.
std::string Nested(const Json& j, int indent) {
    std::string text;
    for (char c : j.dump(2, ' ', false, kReplaceInvalid)) {
        text += c;
        if (c == '\n') text.append(static_cast<std::size_t>(indent), ' ');
    }
    return text;
}

// Column names as keys, each unique so no value is lost.
std::vector<std::string> JsonKeys(const std::vector<std::string>& header) {
    std::vector<std::string> keys;
    std::map<std::string, int> seen;
    for (std::size_t c = 0; c < header.size(); ++c) {
        std::string key = header[c];
        if (key.empty()) key = "Column " + std::to_string(c + 1);
        // A repeated heading (each test's "p-value") is named after the
        // column before it: "(S-W)W p-value".
        if (seen.count(key) && c > 0) key = keys.back() + " " + key;
        const int n = ++seen[key];
        keys.push_back(n == 1 ? key : key + " (" + std::to_string(n) + ")");
    }
    return keys;
}

void AppendCellJson(const CellValue& v, std::string& out) {
    switch (v.kind) {
        case CellValue::Kind::Null: out += "null"; return;
        case CellValue::Kind::Number:
            // Counts stay whole numbers in the JSON text.
            if (v.number == std::trunc(v.number) && std::fabs(v.number) < 9.0e15) {
                out += std::to_string(static_cast<long long>(v.number));
            } else {
                // The library's own shortest text for a finite double, without a
                // document around it.
                char buf[64];
                out.append(buf, nlohmann::detail::to_chars(buf, buf + sizeof buf, v.number));
            }
            return;
        case CellValue::Kind::Text: out += Scalar(v.text); return;
    }
}

// One element of the run's "tables" array, its first line unindented.
std::string TableJson(const std::string& name, const ResultTableRows& t) {
    const std::vector<std::string> keys = JsonKeys(t.Header());
    std::vector<std::string> quotedKeys;
    for (const std::string& k : keys) quotedKeys.push_back(Scalar(k));
    std::string out = "{\n      \"name\": " + Scalar(name) + ",\n      \"caption\": " + Scalar(t.Caption()) +
                      ",\n      \"columns\": " + Nested(keys, 6) + ",\n      \"rows\": ";
    if (t.Count() == 0) return out + "[]\n    }";
    out += "[";
    // Row by row on this thread: the JSON writer reads the C locale, which
    // is not safe from two threads.
    std::vector<ResultCell> cells;
    for (std::size_t r = 0; r < t.Count(); ++r) {
        t.Read(r, cells);
        out += r ? ",\n        {" : "\n        {";
        for (std::size_t c = 0; c < quotedKeys.size(); ++c) {
            out += c ? ",\n          " : "\n          ";
            out += quotedKeys[c];
            out += ": ";
            AppendCellJson(RowCellValue(t.Header(), cells, static_cast<int>(c)), out);
        }
        out += quotedKeys.empty() ? "}" : "\n        }";
    }
    return out + "\n      ]\n    }";
}

}  // namespace

void ResultOutput::WriteTable(const std::string& name, const ResultTableRows& table) {
    if (options_.format == OutputFormat::Json) {
        tableTexts_.push_back(TableJson(name, table));
        return;
    }
    if (options_.format == OutputFormat::Csv) {
        tableTexts_.emplace_back();
        AppendResultTableCsv(table, tableTexts_.back());
        return;
    }
    std::string text = table.Caption() + "\n";
    if (options_.tabs)
        AppendResultTableTabLines(table, "\n", text);
    else
        AppendResultTableLines(table, text);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int ResultOutput::Finish() {
    if (options_.format == OutputFormat::Text) return 0;
    if (options_.format == OutputFormat::Csv) {
        if (tableTexts_.size() != 1) {
            std::fprintf(stderr, "--format csv writes one table; this run has %zu (choose one page).\n",
                         tableTexts_.size());
            return 2;
        }
        std::fwrite(tableTexts_.front().data(), 1, tableTexts_.front().size(), stdout);
        return 0;
    }
    // Invalid UTF-8 (a Windows-1252 file name) is replaced, never a throw.
    std::string head = "{\n  \"command\": " + Scalar(command_) + ",\n  \"file\": " +
                       (file_ ? Scalar(*file_) : "null") + ",\n  \"modifications\": " + Nested(modifications_, 2) +
                       ",\n  \"tables\": ";
    std::fputs(head.c_str(), stdout);
    if (tableTexts_.empty()) std::fputs("[]", stdout);
    for (std::size_t i = 0; i < tableTexts_.size(); ++i) {
        std::fputs(i ? ",\n    " : "[\n    ", stdout);
        std::fwrite(tableTexts_[i].data(), 1, tableTexts_[i].size(), stdout);
    }
    if (!tableTexts_.empty()) std::fputs("\n  ]", stdout);
    const std::string tail = ",\n  \"report\": " + (report_ ? Scalar(*report_) : std::string("null")) + "\n}\n";
    std::fputs(tail.c_str(), stdout);
    return 0;
}

}  // namespace amx::cli
