#pragma once
// A database value as worksheet cell text: the one conversion the query
// reader applies to every value it receives (NULL is an empty cell, and never
// reaches these).
#include <string>
#include <string_view>

namespace amx {

// SQLite's storage classes, numbered as SQLite numbers them.
enum class SqliteStorage { Integer = 1, Real = 2, Text = 3, Blob = 4 };

// Integer: its digits; Real: the shortest text that reads back as the same
// double (NumberCellText); Text: as a cell takes text (AppendCleanCellText);
// Blob: "\x" and its bytes in hexadecimal, as PostgreSQL shows bytea.
void AppendSqliteCellText(SqliteStorage storage, long long integer, double real, std::string_view bytes,
                          std::string& out);

// PostgreSQL sends every value as text (with DateStyle ISO: dates
// "2024-03-01", timestamps "2024-03-01 08:15:30"). Kept as the server wrote
// it, except booleans ("t", "f") as "true", "false", and the special float
// and numeric values: "NaN" an empty cell, "Infinity" "Inf".
void AppendPostgresCellText(unsigned typeOid, std::string_view text, std::string& out);

}  // namespace amx
