// Values of statistics-package files and database results as cell text.
// Properties: every cell is valid UTF-8 without control characters or blanks
// at its ends (so it saves and reads back the same); a number's text reads
// back as the very same double; a plain-number cell is given back exactly by
// the text its writer plans for it; the statement check takes only a part of
// the text it was given.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "worksheet/CellText.h"
#include "worksheet/TextEncoding.h"
#include "worksheet/database/QueryBackends.h"
#include "worksheet/database/QueryCellText.h"
#include "worksheet/statfiles/StatDisplay.h"

namespace {

using namespace amx;

double TakeDouble(std::string_view& in) {
    double x = 0;
    char bytes[sizeof x] = {};
    const std::size_t n = std::min(in.size(), sizeof x);
    std::memcpy(bytes, in.data(), n);
    in.remove_prefix(n);
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

void CheckCell(const std::string& cell, const char* what) {
    if (!IsValidUtf8(cell)) fuzz::Fail(what, "not UTF-8: " + cell);
    for (char c : cell)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) fuzz::Fail(what, "control character: " + cell);
    if (!cell.empty() && (cell.front() == ' ' || cell.back() == ' ')) fuzz::Fail(what, "blank at an end: " + cell);
}

void CheckNumber(double x, const std::string& text) {
    if (std::isnan(x)) {
        if (!text.empty()) fuzz::Fail("NaN is an empty cell", text);
        return;
    }
    if (std::isinf(x)) return;
    double back = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
    if (ec != std::errc() || end != text.data() + text.size() || back != x) fuzz::Fail("number text", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const unsigned choice = fuzz::TakeByte(in);
    std::string out;
    switch (choice % 6) {
        case 0: {
            const double x = TakeDouble(in);
            AppendNumberCellText(x, out);
            CheckNumber(x, out);
            out.clear();
            AppendFixedCellText(x, static_cast<int>(fuzz::TakeByte(in) % 20), out);
            CheckNumber(x, out);
            break;
        }
        case 1: {
            const auto package = static_cast<StatPackage>(fuzz::TakeByte(in) % 3);
            const std::string format(fuzz::TakeField(in));
            const double x = TakeDouble(in);
            const StatDisplay display = StatDisplayOfFormat(package, format);
            AppendStatValueText(x, display, out);
            CheckCell(out, "statistics-file value");
            if (display.kind == StatDisplay::Kind::Number) CheckNumber(x, out);
            break;
        }
        case 2: {
            const auto storage = static_cast<SqliteStorage>(fuzz::TakeByte(in) % 4 + 1);
            const double x = TakeDouble(in);
            long long n = 0;
            std::memcpy(&n, &x, sizeof n);
            AppendSqliteCellText(storage, n, x, in, out);
            CheckCell(out, "SQLite value");
            if (storage == SqliteStorage::Real) CheckNumber(x, out);
            break;
        }
        case 3: {
            const unsigned oid = fuzz::TakeByte(in) << 8 | fuzz::TakeByte(in);
            AppendPostgresCellText(oid, in, out);
            CheckCell(out, "PostgreSQL value");
            break;
        }
        case 4: {
            const PlainNumber p = PlainNumberOfCell(in);
            if (p.number) {
                if (p.decimals < 0)
                    AppendNumberCellText(p.value, out);
                else
                    AppendFixedCellText(p.value, p.decimals, out);
                if (out != in) fuzz::Fail("plain number", std::string(in) + " gives " + out);
            }
            AppendCleanCellText(in, out);
            break;
        }
        default: {
            std::string statement, error;
            if (query::PrepareSelect(in, statement, error) && in.find(statement) == std::string_view::npos)
                fuzz::Fail("statement", statement);
            query::OnlyBlanksAndComments(in);
            break;
        }
    }
    return 0;
}
