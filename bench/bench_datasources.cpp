// Statistics-package files and database queries on 1,000,000 rows x 10
// numeric columns (four decimals, the text benchmark worksheet's values):
// open a .sav (FileToDataGrid, ending with UpdateData), and the whole result
// of a query on an SQLite file and on a PostgreSQL server into the
// worksheet (QueryToDataGrid). Targets: .sav under 1.5 s, SQLite under 2 s,
// PostgreSQL on the same machine under 3 s.
//
// The .sav and the SQLite file are generated once in the temporary folder.
// The PostgreSQL query runs when AMX_BENCH_PG_URL names a server (the
// password from PGPASSWORD or ~/.pgpass); it makes the table bench_x10 there
// once, from the same worksheet, through the reader's own connection rules.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GenerateWorksheet.h"
#include "session/Session.h"
#include "worksheet/DataFile.h"
#include "worksheet/DataList.h"
#include "worksheet/database/Database.h"

namespace {

namespace fs = std::filesystem;

constexpr long kRows = 1000000;
constexpr int kColumns = 10;

// The benchmark worksheet, loaded once.
const amx::Session& Source() {
    static amx::Session* s = [] {
        const std::string text = (fs::temp_directory_path() / "ambrolux-bench-1m-x10.amx").string();
        std::error_code ec;
        if (fs::file_size(text, ec) < 50'000'000 || ec) amx::bench::GenerateWorksheetFile(text, kRows, kColumns);
        auto* session = new amx::Session;
        if (!amx::FileToDataGrid(*session, text)) std::abort();
        return session;
    }();
    return *s;
}

const std::string& SavFile() {
    static const std::string path = [] {
        const std::string sav = (fs::temp_directory_path() / "ambrolux-bench-1m-x10.sav").string();
        std::error_code ec;
        if (fs::file_size(sav, ec) < 50'000'000 || ec) {
            amx::Session s;
            s.worksheet = Source().worksheet;
            if (!amx::SaveFile(s, sav, true, false, true)) std::abort();
        }
        return sav;
    }();
    return path;
}

const std::string& SqliteFile() {
    static const std::string path = [] {
        const std::string db = (fs::temp_directory_path() / "ambrolux-bench-1m-x10.db").string();
        std::error_code ec;
        if (fs::file_size(db, ec) < 50'000'000 || ec) {
            fs::remove(db, ec);
            sqlite3* h = nullptr;
            if (sqlite3_open(db.c_str(), &h) != SQLITE_OK) std::abort();
            std::string create = "CREATE TABLE x10 (", insert = "INSERT INTO x10 VALUES (";
            for (int c = 1; c <= kColumns; ++c) {
                create += (c > 1 ? ", X" : "X") + std::to_string(c) + " REAL";
                insert += c > 1 ? ", ?" : "?";
            }
            sqlite3_exec(h, (create + "); BEGIN").c_str(), nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, (insert + ")").c_str(), -1, &st, nullptr);
            const amx::Worksheet& ws = Source().worksheet;
            for (int r = 1; r <= ws.RowCount(); ++r) {
                for (int c = 1; c <= kColumns; ++c) sqlite3_bind_double(st, c, std::stod(ws.Cell(c, r)));
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        }
        return db;
    }();
    return path;
}

void ExpectShape(benchmark::State& state, const amx::Session& s) {
    if (s.DataList.Ncount != kRows || s.worksheet.ColumnCount() != kColumns) state.SkipWithError("wrong shape");
}

void BM_OpenSav(benchmark::State& state) {
    const std::string& file = SavFile();
    for (auto _ : state) {
        amx::Session s;
        if (!amx::FileToDataGrid(s, file)) state.SkipWithError("open failed");
        ExpectShape(state, s);
    }
    state.counters["cells"] = double(kRows) * kColumns;
}
BENCHMARK(BM_OpenSav)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SqliteQuery(benchmark::State& state) {
    amx::QueryRequest request;
    request.connection.path = SqliteFile();
    request.sql = "SELECT * FROM x10";
    for (auto _ : state) {
        amx::Session s;
        if (!amx::QueryToDataGrid(s, request)) state.SkipWithError("query failed");
        ExpectShape(state, s);
    }
}
BENCHMARK(BM_SqliteQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

// Copies the worksheet into the server's table bench_x10 when it is not there.
bool PreparePostgres(const std::string& url) {
    PGconn* c = PQconnectdb(url.c_str());
    bool ok = PQstatus(c) == CONNECTION_OK;
    PGresult* r = ok ? PQexec(c, "SELECT count(*) FROM bench_x10") : nullptr;
    const bool present = r && PQresultStatus(r) == PGRES_TUPLES_OK && std::string(PQgetvalue(r, 0, 0)) == "1000000";
    PQclear(r);
    if (ok && !present) {
        std::string create = "DROP TABLE IF EXISTS bench_x10; CREATE TABLE bench_x10 (";
        for (int c = 1; c <= kColumns; ++c) create += (c > 1 ? ", X" : "X") + std::to_string(c) + " float8";
        PQclear(PQexec(c, (create + ")").c_str()));
        r = PQexec(c, "COPY bench_x10 FROM STDIN");
        ok = PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        const amx::Worksheet& ws = Source().worksheet;
        std::string line;
        for (int row = 1; ok && row <= ws.RowCount(); ++row) {
            line.clear();
            for (int col = 1; col <= kColumns; ++col) line += (col > 1 ? "\t" : "") + ws.Cell(col, row);
            line += '\n';
            ok = PQputCopyData(c, line.data(), static_cast<int>(line.size())) == 1;
        }
        ok = PQputCopyEnd(c, nullptr) == 1 && ok;
        r = PQgetResult(c);
        ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    PQfinish(c);
    return ok;
}

void BM_PostgresQuery(benchmark::State& state) {
    const char* url = std::getenv("AMX_BENCH_PG_URL");
    if (!url) {
        state.SkipWithError("set AMX_BENCH_PG_URL to a PostgreSQL server");
        return;
    }
    amx::QueryRequest request;
    std::string error;
    if (!amx::ParseDatabaseUrl(url, request.connection, error) || !PreparePostgres(url)) {
        state.SkipWithError(("server not usable: " + error).c_str());
        return;
    }
    request.sql = "SELECT * FROM bench_x10";
    for (auto _ : state) {
        amx::Session s;
        if (!amx::QueryToDataGrid(s, request)) state.SkipWithError("query failed");
        ExpectShape(state, s);
    }
}
BENCHMARK(BM_PostgresQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
