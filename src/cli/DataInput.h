#pragma once
// Where every worksheet command reads its data: a path, or "-" for standard
// input (any format the program reads, a workbook or a statistics-package
// file included, and for a workbook the sheet), or a database query
// (--db URL --sql "SELECT ...") in place of the file.
#include <string>

#include <CLI/CLI.hpp>

namespace amx {
struct Session;
}

namespace amx::cli {

struct DataSource {
    std::string file;
    std::string sheet;  // a workbook's sheet by name or number; empty: the first
    bool valueCodes = false;  // statistics-package files: codes instead of value labels
    std::string db;     // a database URL (sqlite:///path, postgresql://user@host:port/db)
    std::string sql;    // the query with --db
    int dbTimeout = 10;  // seconds to wait for a database server to answer

    // A file or a query was named.
    bool Given() const { return !file.empty() || !db.empty(); }
};

// Whether a command runs without data (on typed numbers) when none is named.
enum class DataSourceNeed { Required, Optional };

// Declares the positional FILE (named `name`), --sheet, --value-codes, --db,
// --sql and --db-timeout, and checks them once the command line is parsed:
// a FILE, or --db (a valid URL) with --sql, not both; with --db the
// positional given is `following` (the command's OUT), when it has one.
void AddDataFileArgument(CLI::App& app, DataSource& source, const std::string& name = "FILE",
                         std::string* following = nullptr, DataSourceNeed need = DataSourceNeed::Required);

// Loads the file ("-": standard input) or runs the query into the session's
// worksheet and applies the global file modifications. Messages go to the
// session; false on error.
bool LoadDataFile(Session& s, const DataSource& source, bool applyGlobals = true);

}  // namespace amx::cli
