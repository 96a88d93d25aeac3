#include <readstat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <memory>
#include <new>
#include <unordered_set>

#include "common/SafeWrite.h"
#include "worksheet/CellText.h"
#include "worksheet/statfiles/StatFile.h"

namespace amx {

namespace {

// Stata keeps at most 2,045 bytes in a fixed-width string variable, SPSS
// 32,767.
constexpr std::size_t kStataTextBytes = 2045;
constexpr std::size_t kSpssTextBytes = 32767;

std::string Lower(std::string_view t) {
    std::string l(t);
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l;
}

bool IsReservedName(const std::string& lower, bool stata) {
    static const std::unordered_set<std::string> spss{"all", "and", "by", "eq", "ge", "gt", "le",
                                                      "lt",  "ne",  "not", "or", "to", "with"};
    static const std::unordered_set<std::string> stataWords{"byte", "double", "float", "if", "in",
                                                            "int",  "long",   "strl",  "using", "with"};
    if (!stata) return spss.count(lower) != 0;
    if (stataWords.count(lower)) return true;
    // str1 ... str2045 name storage types.
    return lower.size() > 3 && lower.compare(0, 3, "str") == 0 &&
           lower.find_first_not_of("0123456789", 3) == std::string::npos;
}

// Variable names both packages accept: ASCII letters, digits and
// underscores, starting with a letter, at most 64 bytes (SPSS) or 32
// (Stata), no reserved word, unique without regard to letter case.
class VariableNames {
public:
    explicit VariableNames(bool stata) : stata_(stata), limit_(stata ? 32 : 64) {}

    std::string Make(std::string_view wanted) {
        std::string base;
        for (char c : wanted) {
            const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            if (ok)
                base.push_back(c);
            else if (base.empty() || base.back() != '_')
                base.push_back('_');
        }
        while (!base.empty() && base.back() == '_') base.pop_back();
        if (base.empty() || !std::isalpha(static_cast<unsigned char>(base[0]))) base.insert(0, "V");
        if (base.size() > limit_) base.resize(limit_);
        if (IsReservedName(Lower(base), stata_)) base = base.substr(0, limit_ - 1) + "_";
        std::string name = base;
        for (int n = 2; used_.count(Lower(name)); ++n) {
            const std::string suffix = "_" + std::to_string(n);
            name = base.substr(0, limit_ - suffix.size()) + suffix;
        }
        used_.insert(Lower(name));
        return name;
    }

private:
    bool stata_;
    std::size_t limit_;
    std::unordered_set<std::string> used_;
};

// What a column becomes: a numeric variable (every filled cell a plain
// decimal number) with a display of its widest integer part and its most
// decimals, or a string variable as wide as its longest text.
struct VariablePlan {
    std::string name;
    bool numeric = true;
    int integer = 1, decimals = 0;
    std::size_t bytes = 1;
};

VariablePlan PlanColumn(const Worksheet& ws, int column, const CellBlock& b) {
    VariablePlan p;
    const int last = std::min(b.bottom, ws.StoredRows(column));
    for (int r = b.top; r <= last; ++r) {
        const std::string_view cell = ws.CellView(column, r);
        if (cell.empty()) continue;
        p.bytes = std::max(p.bytes, cell.size());
        if (!p.numeric) continue;
        const PlainNumber n = PlainNumberOfCell(cell);
        if (!n.number) {
            p.numeric = false;
            continue;
        }
        p.integer = std::max(p.integer, n.integer);
        p.decimals = std::max(p.decimals, n.fraction);
    }
    return p;
}

std::string DisplayFormat(const VariablePlan& p, bool stata) {
    const int width = std::clamp(p.integer + (p.decimals > 0 ? p.decimals + 1 : 0) + 1, 8, 40);
    if (stata) return "%" + std::to_string(std::max(width, 9)) + "." + std::to_string(p.decimals) + "f";
    return "F" + std::to_string(width) + "." + std::to_string(p.decimals);
}

// ReadStat's output, gathered into large writes to the safe-write sink.
struct OutputContext {
    const ChunkSink* sink = nullptr;
    std::string buffer;
    bool failed = false;

    bool Flush() {
        if (!buffer.empty() && !failed && !(*sink)(buffer)) failed = true;
        buffer.clear();
        return !failed;
    }
};

ssize_t WriteBytes(const void* data, size_t len, void* ctx) {
    auto& out = *static_cast<OutputContext*>(ctx);
    try {
        out.buffer.append(static_cast<const char*>(data), len);
        if (out.buffer.size() >= (1u << 20) && !out.Flush()) return -1;
    } catch (...) {
        out.failed = true;
        return -1;
    }
    return static_cast<ssize_t>(len);
}

struct WriterFree {
    void operator()(readstat_writer_t* w) const { readstat_writer_free(w); }
};

// The text of a label within the package's limit, cut at a character
// boundary (Stata keeps 80 characters of a variable label).
std::string LabelText(const std::string& title, bool stata, bool& cut) {
    const std::size_t limit = stata ? 80 : 256;
    std::size_t chars = 0, i = 0;
    for (; i < title.size(); ++i) {
        if ((static_cast<unsigned char>(title[i]) & 0xC0) != 0x80 && ++chars > limit) break;
    }
    cut = i < title.size();
    return title.substr(0, i);
}

class StatFileWriter {
public:
    StatFileWriter(const Worksheet& ws, StatFileFormat format, bool namesWanted, bool descriptionsWanted,
                   const CellBlock& block, StatWriteNotes& notes)
        : ws_(ws), stata_(format == StatFileFormat::Dta), compressed_(format == StatFileFormat::Zsav),
          names_(namesWanted), descriptions_(descriptionsWanted), block_(block), notes_(notes) {}

    // Plans the variables; false with `error` when a text is too long.
    bool Plan(std::string& error);
    bool Write(const ChunkSink& sink);

private:
    void NoteLostLimits();

    const Worksheet& ws_;
    bool stata_, compressed_, names_, descriptions_;
    CellBlock block_;
    StatWriteNotes& notes_;
    std::vector<VariablePlan> plans_;
};

bool StatFileWriter::Plan(std::string& error) {
    VariableNames names(stata_);
    for (int c = block_.left; c <= block_.right; ++c) {
        VariablePlan p = PlanColumn(ws_, c, block_);
        const std::string wanted = names_ ? ws_.ColumnName(c) : DefaultColumnName(c - block_.left + 1);
        p.name = names.Make(wanted.empty() ? DefaultColumnName(c - block_.left + 1) : wanted);
        if (p.name != wanted) notes_.lines.push_back("Column \"" + wanted + "\" is saved as " + p.name + ".");
        if (!p.numeric && p.bytes > (stata_ ? kStataTextBytes : kSpssTextBytes)) {
            error = "Column \"" + wanted + "\" holds a text of " + std::to_string(p.bytes) + " bytes, more than a " +
                    (stata_ ? "Stata" : "SPSS") + " string variable can hold (" +
                    (stata_ ? "2,045" : "32,767") + "). Save as a data file instead.";
            return false;
        }
        plans_.push_back(std::move(p));
    }
    if (descriptions_) NoteLostLimits();
    return true;
}

void StatFileWriter::NoteLostLimits() {
    for (int c = block_.left; c <= block_.right; ++c)
        for (int d = 2; d <= Worksheet::DescriptionRows; ++d)
            if (!ws_.Description(d, c).empty()) {
                notes_.lines.push_back(std::string("Specification limits (USL, Target, LSL) are not kept in ") +
                                       (stata_ ? "a Stata" : "an SPSS") + " file.");
                return;
            }
}

bool StatFileWriter::Write(const ChunkSink& sink) {
    OutputContext out;
    out.sink = &sink;
    std::unique_ptr<readstat_writer_t, WriterFree> w(readstat_writer_init());
    if (!w) return false;
    readstat_set_data_writer(w.get(), &WriteBytes);
    if (compressed_) readstat_writer_set_compression(w.get(), READSTAT_COMPRESS_BINARY);

    std::vector<readstat_variable_t*> vars;
    bool labelCut = false;
    for (std::size_t i = 0; i < plans_.size(); ++i) {
        const VariablePlan& p = plans_[i];
        const int column = block_.left + static_cast<int>(i);
        readstat_variable_t* v = readstat_add_variable(w.get(), p.name.c_str(),
                                                       p.numeric ? READSTAT_TYPE_DOUBLE : READSTAT_TYPE_STRING,
                                                       p.numeric ? 0 : p.bytes);
        if (!v) return false;
        if (p.numeric) readstat_variable_set_format(v, DisplayFormat(p, stata_).c_str());
        const std::string& title = ws_.Description(DescriptionRow::Title, column);
        if (descriptions_ && !title.empty()) {
            bool cut = false;
            readstat_variable_set_label(v, LabelText(title, stata_, cut).c_str());
            labelCut = labelCut || cut;
        }
        vars.push_back(v);
    }
    if (labelCut) notes_.lines.push_back("Column titles longer than 80 characters are cut in a Stata file.");

    const long rows = block_.bottom - block_.top + 1;
    // Stata 14's format (118): UTF-8 text.
    if (stata_) readstat_writer_set_file_format_version(w.get(), 118);
    readstat_error_t e = stata_ ? readstat_begin_writing_dta(w.get(), &out, rows)
                                : readstat_begin_writing_sav(w.get(), &out, rows);
    if (e == READSTAT_OK) e = readstat_validate_metadata(w.get());
    for (auto* v : vars)
        if (e == READSTAT_OK) e = readstat_validate_variable(w.get(), v);
    std::string text;
    for (int r = block_.top; r <= block_.bottom && e == READSTAT_OK; ++r) {
        e = readstat_begin_row(w.get());
        for (std::size_t i = 0; i < vars.size() && e == READSTAT_OK; ++i) {
            const std::string_view cell = ws_.CellView(block_.left + static_cast<int>(i), r);
            if (plans_[i].numeric) {
                // Planning found every filled cell a plain decimal number.
                double x = 0;
                std::from_chars(cell.data(), cell.data() + cell.size(), x);
                e = cell.empty() ? readstat_insert_missing_value(w.get(), vars[i])
                                 : readstat_insert_double_value(w.get(), vars[i], x);
            } else {
                text.assign(cell);
                e = readstat_insert_string_value(w.get(), vars[i], text.c_str());
            }
        }
        if (e == READSTAT_OK) e = readstat_end_row(w.get());
    }
    if (e == READSTAT_OK) e = readstat_end_writing(w.get());
    return e == READSTAT_OK && out.Flush();
}

}  // namespace

bool WriteStatFile(const Worksheet& ws, const std::string& fileName, StatFileFormat format, bool namesWanted,
                   bool selectionOnly, bool descriptionsWanted, const CellBlock& selection, std::string& error,
                   StatWriteNotes& notes) {
    if (!IsWritableStatFormat(format)) return false;
    try {
        StatWriteNotes planned;
        StatFileWriter writer(ws, format, namesWanted, descriptionsWanted, SavedBlock(ws, selectionOnly, selection),
                              planned);
        if (!writer.Plan(error)) return false;
        auto produce = [&writer](const ChunkSink& sink) { return writer.Write(sink); };
        if (SafeWriteFile(fileName, produce) != SafeWriteResult::Written) return false;
        notes = std::move(planned);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace amx
