#pragma once
// Database queries as worksheets: one SELECT on an SQLite database file
// (libsqlite3) or a PostgreSQL server (libpq), its result the worksheet. The
// desktop's query window and every command of the command-line tool use this
// one reader, so both give the same cells.
//
// The result: one column per result column, named as the query names it;
// each value as cell text (QueryCellText.h), NULL an empty cell. Columns past
// the 512th are dropped with the truncation warning. Whether a column is
// numeric follows from its cells, as for every worksheet: numbers when every
// filled cell is one, text otherwise.
//
// Only a single SELECT (or WITH ... SELECT, VALUES, TABLE) is run, and never
// with the power to change anything: SQLite files are opened read-only and
// the statement must be read-only; PostgreSQL runs it as a cursor inside a
// READ ONLY transaction, which also keeps a long result from being held in
// memory twice. A password is taken for one connection and never stored: the
// connection's URL (DatabaseUrl) never holds one.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "worksheet/FileState.h"

namespace amx {

inline constexpr const char* QueryNotSelectText = "Only a single SELECT statement can be run as a query.";
inline constexpr const char* QueryNoRowsText = "The query returned no rows. The worksheet is unchanged.";
inline constexpr int DefaultConnectTimeoutSeconds = 10;
inline constexpr int QueryPreviewRows = 100;

enum class DatabaseKind { SQLite, PostgreSQL };

struct DatabaseConnection {
    DatabaseKind kind = DatabaseKind::SQLite;
    std::string path;  // SQLite: the database file
    // PostgreSQL; an empty field takes libpq's default (PGHOST, PGPORT,
    // PGDATABASE, PGUSER, the local socket). A host that starts with "/" is
    // the folder of the server's socket.
    std::string host, port, database, user;
    // Further connection parameters of a URL ("sslmode" = "require" ...).
    std::vector<std::pair<std::string, std::string>> options;
    // Typed for this connection only; when empty, libpq looks in PGPASSWORD
    // and ~/.pgpass.
    std::string password;
    // How long to wait for the server to answer a connection attempt.
    int timeoutSeconds = DefaultConnectTimeoutSeconds;
};

// "sqlite:///abs/path.db" (or "sqlite:relative.db"), or
// "postgresql://user@host:port/database?sslmode=require" ("postgres://" too;
// "?host=/socket/folder" for a local socket). A URL holding a password is
// refused: it would show in process lists and shell histories.
bool ParseDatabaseUrl(const std::string& url, DatabaseConnection& out, std::string& error);
// The connection as such a URL, never with the password: what the
// recent-queries list keeps and reports name.
std::string DatabaseUrl(const DatabaseConnection& c);

struct QueryRequest {
    DatabaseConnection connection;
    std::string sql;
    long long maxRows = 0;  // 0: every row; the preview asks for QueryPreviewRows
};

// Called every tenth of a second or so while a query connects and runs,
// with the rows read so far; returning false cancels it.
using QueryProgress = std::function<bool(long long rows)>;

enum class QueryOutcome { Done, Failed, Cancelled };

struct QueryResult {
    QueryOutcome outcome = QueryOutcome::Failed;
    std::string error;   // Failed: the message, with the server's own words
    ReadSheet sheet;     // Done: the rows (maybe none)
    long long rows = 0;  // Done: rows read
};

// Runs the query. Nothing is shown; the session is not touched.
QueryResult RunQuery(const QueryRequest& request, const QueryProgress& progress = {});

// The whole result becomes the worksheet (in no file: DataFilename empty),
// after NewWorksheet's question. A failure shows its message, and a result
// without rows QueryNoRowsText; either way, and when cancelled, the
// worksheet is left as it was.
bool QueryToDataGrid(Session& s, const QueryRequest& request, const QueryProgress& progress = {},
                     const SaveAsFn& saveAs = {});

}  // namespace amx
