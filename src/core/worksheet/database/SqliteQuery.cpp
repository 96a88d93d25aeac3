#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include "worksheet/database/QueryBackends.h"
#include "worksheet/database/QueryCellText.h"

namespace amx::query {

namespace {

struct DatabaseClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalize {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};

// Between the rows and inside a long sort or scan before the first row:
// SQLite calls this every few thousand steps of its program, and a
// non-zero answer interrupts the statement.
struct CancelCheck {
    SheetBuilder* builder;
    const QueryProgress* progress;
    bool cancelled = false;
};

int OnProgress(void* ctx) {
    auto& c = *static_cast<CancelCheck*>(ctx);
    if (!c.cancelled && !c.builder->KeepGoing(*c.progress)) c.cancelled = true;
    return c.cancelled ? 1 : 0;
}

void AppendValue(sqlite3_stmt* st, int column, std::string& out) {
    const int type = sqlite3_column_type(st, column);
    switch (type) {
        case SQLITE_INTEGER:
            AppendSqliteCellText(SqliteStorage::Integer, sqlite3_column_int64(st, column), 0, {}, out);
            return;
        case SQLITE_FLOAT:
            AppendSqliteCellText(SqliteStorage::Real, 0, sqlite3_column_double(st, column), {}, out);
            return;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* p = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, column))
                                                : sqlite3_column_blob(st, column);
            const int n = sqlite3_column_bytes(st, column);
            AppendSqliteCellText(type == SQLITE_TEXT ? SqliteStorage::Text : SqliteStorage::Blob, 0, 0,
                                 std::string_view(static_cast<const char*>(p), p ? static_cast<std::size_t>(n) : 0),
                                 out);
            return;
        }
        default: return;  // NULL: an empty cell
    }
}

}  // namespace

QueryResult RunSqliteQuery(const QueryRequest& request, const std::string& statement, const QueryProgress& progress) {
    const std::string& path = request.connection.path;
    std::error_code ec;
    // Opening read-only never creates a file, but a folder or a missing file
    // gets a clearer message here than from SQLite.
    if (!std::filesystem::is_regular_file(path, ec))
        return Failed("The database file " + path + " does not exist or is not a file.");
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, DatabaseClose> db(raw);
    if (opened != SQLITE_OK)
        return Failed("Could not open the database " + path + ": " + (db ? sqlite3_errmsg(db.get()) : "out of memory"));
    // Another program writing the file holds a lock: wait for it as long as
    // for a server.
    sqlite3_busy_timeout(db.get(), request.connection.timeoutSeconds * 1000);
    // SQLite reads the file lazily: a statement that names no table (SELECT 1)
    // would run on any file at all. Reading the schema first refuses a file
    // that is not a database, whatever the statement.
    if (sqlite3_exec(db.get(), "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Failed("Could not open the database " + path + ": " + sqlite3_errmsg(db.get()));

    sqlite3_stmt* rawStatement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db.get(), statement.c_str(), static_cast<int>(statement.size() + 1), &rawStatement,
                           &tail) != SQLITE_OK)
        return Failed("The query failed: " + std::string(sqlite3_errmsg(db.get())));
    std::unique_ptr<sqlite3_stmt, StatementFinalize> st(rawStatement);
    if (!st || !sqlite3_stmt_readonly(st.get()) || (tail && !OnlyBlanksAndComments(tail)))
        return Failed(QueryNotSelectText);

    SheetBuilder builder(request.maxRows);
    const int columns = sqlite3_column_count(st.get());
    std::vector<std::string> names;
    for (int c = 0; c < columns; ++c) {
        const char* name = sqlite3_column_name(st.get(), c);
        names.emplace_back(name ? name : "");
    }
    builder.SetColumns(names);
    const int kept = builder.KeptColumns();

    CancelCheck check{&builder, &progress};
    sqlite3_progress_handler(db.get(), 10000, &OnProgress, &check);
    int rc = SQLITE_ROW;
    while (!builder.Full() && (rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        std::string& text = builder.RowText();
        for (int c = 0; c < kept; ++c) {
            AppendValue(st.get(), c, text);
            builder.EndCell();
        }
        builder.EndRow();
        if (!builder.KeepGoing(progress)) return Cancelled();
    }
    if (check.cancelled) return Cancelled();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return Failed("The query failed: " + std::string(sqlite3_errmsg(db.get())));
    QueryResult r;
    r.outcome = QueryOutcome::Done;
    r.rows = builder.Rows();
    r.sheet = builder.Finish();
    return r;
}

}  // namespace amx::query
