/*
 * Reads user-typed number lists in three ways. ParseValueList keeps each entry's text and value
 * and marks empty entries. ParseNumbers keeps only the values. ParseIntegers keeps only the runs
 * of digits. Each value piece is found by the same start and continue character tests and
 * converted by ValueOfPiece. Blank-comma handling is the only step that reads or changes the
 * shared CommonState, which may ask the user a question once.
 */
#include "common/ValueLists.h"

#include <limits>

#include "common/NumberText.h"
#include "common/Sentinels.h"

namespace amx {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool StartsValue(char c) { return c == '-' || c == '.' || IsDigit(c); }
bool ContinuesValue(char c) {
    return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}
bool IsBarePiece(std::string_view p) {
    return p == "." || p == "-" || p == "+" || p == "E" || p == "e";
}

// Converts in extended precision, so a value that is out of range can be seen before the cast; a
// conversion error or a value beyond double gives MissingValue.
double ValueOfPiece(std::string_view piece) {
    int err = 0;
    long double v = ConvertExtended(NormaliseNumberText(piece), err);
    if (err != 0) return MissingValue;
    // A value beyond the double range cannot be held in a cell-sized list.
    if (v > std::numeric_limits<double>::max() || v < -std::numeric_limits<double>::max())
        return MissingValue;
    return static_cast<double>(v);
}

}  // namespace

// The pending flag makes the question appear once; later calls return the stored answer until
// something sets the flag again.
bool BlankCommaIsMissing(CommonState& cs) {
    if (cs.BlankCommaQuestionPending) {
        cs.BlankCommasAreMissing =
            cs.messages->Ask("Want blank Commas to indicate missing values?", QuestionButtons::YesNo) == Answer::Yes;
        cs.BlankCommaQuestionPending = false;
    }
    return cs.BlankCommasAreMissing;
}

ValueList ParseValueList(CommonState& cs, std::string_view text) {
    ValueList out;
    // Entries past MaxListEntries are dropped without notice, so texts and values always stay the
    // same length.
    auto add = [&](std::string t, double v) {
        if (static_cast<int>(out.values.size()) >= MaxListEntries) return;
        out.texts.push_back(std::move(t));
        out.values.push_back(v);
    };
    // Starts false, so a comma at the very start (",5") counts as a blank comma.
    bool entrySinceComma = false;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (StartsValue(c)) {
            std::size_t j = i;
            while (j < n && ContinuesValue(text[j])) ++j;
            std::string_view piece = text.substr(i, j - i);
            // A lone "-", ".", "+" or "E" is no entry and leaves entrySinceComma unchanged.
            if (!IsBarePiece(piece)) {
                add(std::string(piece), ValueOfPiece(piece));
                entrySinceComma = true;
            }
            // The character that ends a value is its separator.
            if (j < n && text[j] == ',') entrySinceComma = false;
            // The terminating character is consumed whatever it is, so "1\t2" gives two entries
            // with no empty one between them.
            i = j < n ? j + 1 : j;
        } else if (c == '\t') {
            add(std::string(), MissingValue);
            entrySinceComma = true;
            ++i;
        } else if (c == ',') {
            // For "1,,2" the second comma is blank: the entries are 1, missing, 2 if the answer is
            // Yes, and 1, 2 if it is No.
            if (!entrySinceComma && BlankCommaIsMissing(cs)) add(std::string(), MissingValue);
            entrySinceComma = false;
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

std::vector<double> ParseNumbers(std::string_view text) {
    std::vector<double> out;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && static_cast<int>(out.size()) < MaxListEntries) {
        if (!StartsValue(text[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < n && ContinuesValue(text[j])) ++j;
        std::string_view piece = text.substr(i, j - i);
        if (!IsBarePiece(piece)) out.push_back(ValueOfPiece(piece));
        // The terminator can never start a value, because every start character also continues
        // one, so the next pass just steps over it.
        i = j;
    }
    return out;
}

std::vector<long long> ParseIntegers(std::string_view text) {
    std::vector<long long> out;
    const std::size_t n = text.size();
    std::size_t i = 0;
    constexpr long long top = std::numeric_limits<long long>::max();
    while (i < n) {
        // Signs and points are separators here: "-5" gives 5 and "2.5" gives 2 and 5.
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        long long v = 0;
        for (; i < n && IsDigit(text[i]); ++i) {
            const int d = text[i] - '0';
            // v * 10 + d fits only while v <= (top - d) / 10; beyond that v sticks at top.
            v = v > (top - d) / 10 ? top : v * 10 + d;
        }
        out.push_back(v);
    }
    return out;
}

long long FirstPositiveInteger(std::string_view text) {
    const auto runs = ParseIntegers(text);
    if (runs.empty()) return -1;
    // Runs are never negative, so when no run is 1 or more the returned last run is 0.
    for (long long v : runs)
        if (v >= 1) return v;
    return runs.back();
}

}  // namespace amx
