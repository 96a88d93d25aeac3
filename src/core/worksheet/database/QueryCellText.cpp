#include "worksheet/database/QueryCellText.h"

#include <charconv>

#include "worksheet/CellText.h"

namespace amx {

void AppendSqliteCellText(SqliteStorage storage, long long integer, double real, std::string_view bytes,
                          std::string& out) {
    switch (storage) {
        case SqliteStorage::Integer: {
            char buf[24];
            const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, integer);
            if (ec == std::errc()) out.append(buf, end);
            return;
        }
        case SqliteStorage::Real: AppendNumberCellText(real, out); return;
        case SqliteStorage::Text: AppendCleanCellText(bytes, out); return;
        case SqliteStorage::Blob: {
            static constexpr char kHex[] = "0123456789abcdef";
            out.append("\\x");
            for (unsigned char b : bytes) {
                out.push_back(kHex[b >> 4]);
                out.push_back(kHex[b & 15]);
            }
            return;
        }
    }
}

namespace {

// Type OIDs of pg_type (src/include/catalog/pg_type.dat); fixed since the
// types were created.
constexpr unsigned kBool = 16, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

}  // namespace

void AppendPostgresCellText(unsigned typeOid, std::string_view text, std::string& out) {
    switch (typeOid) {
        case kBool:
            if (text == "t") return void(out.append("true"));
            if (text == "f") return void(out.append("false"));
            break;
        case kFloat4:
        case kFloat8:
        case kNumeric:
            if (text == "NaN") return;
            if (text == "Infinity") return void(out.append("Inf"));
            if (text == "-Infinity") return void(out.append("-Inf"));
            break;
        default: break;
    }
    AppendCleanCellText(text, out);
}

}  // namespace amx
