#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "worksheet/database/QueryBackends.h"
#include "worksheet/database/QueryCellText.h"

namespace amx::query {

namespace {

using Clock = std::chrono::steady_clock;

struct ConnFinish {
    void operator()(PGconn* c) const { PQfinish(c); }
};
struct ResultClear {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultClear>;

// libpq's messages end in a line break (and may hold a second line of hints).
std::string ServerMessage(const char* text) {
    std::string m = text ? text : "";
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    return m;
}

// One connection, driven without blocking so that a connection attempt is
// bounded by the timeout and a running statement can be cancelled from the
// progress callback.
class PgSession {
public:
    PgSession(SheetBuilder& builder, const QueryProgress& progress) : builder_(builder), progress_(progress) {}

    // False with `error` set, or with cancelled_.
    bool Connect(const DatabaseConnection& c, std::string& error);
    // Sends `sql` (extended protocol when `single`: exactly one statement)
    // and waits for its result. Null with `error` set, or with cancelled_.
    Result Run(const std::string& sql, bool single, std::string& error);

    bool cancelled() const { return cancelled_; }

private:
    // Waits up to `ms` for the socket; false when the wait ran out.
    bool WaitSocket(bool forWrite, int ms) {
        pollfd p{PQsocket(conn_.get()), static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
        if (p.fd < 0) return true;  // let libpq report the broken connection
        return ::poll(&p, 1, ms) > 0;
    }
    bool AskToGoOn() {
        if (!cancelled_ && !builder_.KeepGoing(progress_)) cancelled_ = true;
        return !cancelled_;
    }
    void CancelStatement() {
        if (PGcancel* cancel = PQgetCancel(conn_.get())) {
            char buf[256];
            PQcancel(cancel, buf, sizeof buf);
            PQfreeCancel(cancel);
        }
    }

    SheetBuilder& builder_;
    const QueryProgress& progress_;
    std::unique_ptr<PGconn, ConnFinish> conn_;
    bool cancelled_ = false;
};

bool PgSession::Connect(const DatabaseConnection& c, std::string& error) {
    std::vector<std::pair<std::string, std::string>> params;
    auto add = [&](const char* key, const std::string& value) {
        if (!value.empty()) params.emplace_back(key, value);
    };
    add("host", c.host);
    add("port", c.port);
    add("dbname", c.database);
    add("user", c.user);
    add("password", c.password);
    for (const auto& [key, value] : c.options) add(key.c_str(), value);
    add("client_encoding", "UTF8");
    add("application_name", "Ambrolux");
    // A peer that vanishes mid-result is noticed within a minute or so.
    add("keepalives", "1");
    add("keepalives_idle", "30");
    add("keepalives_interval", "10");
    add("keepalives_count", "3");
    std::vector<const char*> keys, values;
    for (const auto& [key, value] : params) {
        keys.push_back(key.c_str());
        values.push_back(value.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    const auto deadline = Clock::now() + std::chrono::seconds(std::max(1, c.timeoutSeconds));
    conn_.reset(PQconnectStartParams(keys.data(), values.data(), 0));
    if (!conn_) {
        error = "Could not connect to the database: out of memory.";
        return false;
    }
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (PQstatus(conn_.get()) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            error = "Could not connect to the database: no answer from the server within " +
                    std::to_string(c.timeoutSeconds) + " seconds.";
            return false;
        }
        if (!AskToGoOn()) return false;
        if (WaitSocket(state == PGRES_POLLING_WRITING, static_cast<int>(std::min<long long>(left, 100))))
            state = PQconnectPoll(conn_.get());
    }
    if (PQstatus(conn_.get()) != CONNECTION_OK) {
        error = "Could not connect to the database: " + ServerMessage(PQerrorMessage(conn_.get()));
        return false;
    }
    if (PQsetnonblocking(conn_.get(), 1) != 0) {
        error = "Could not connect to the database: " + ServerMessage(PQerrorMessage(conn_.get()));
        return false;
    }
    return true;
}

Result PgSession::Run(const std::string& sql, bool single, std::string& error) {
    PGconn* c = conn_.get();
    const int sent = single ? PQsendQueryParams(c, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0)
                            : PQsendQuery(c, sql.c_str());
    if (!sent) {
        error = "The query failed: " + ServerMessage(PQerrorMessage(c));
        return nullptr;
    }
    for (int flushed = PQflush(c); flushed == 1; flushed = PQflush(c)) WaitSocket(true, 100);
    bool cancelSent = false;
    while (PQisBusy(c)) {
        if (!WaitSocket(false, 100)) {
            if (!cancelSent && !AskToGoOn()) {
                CancelStatement();
                cancelSent = true;
            }
            continue;
        }
        if (!PQconsumeInput(c)) {
            error = "The query failed: " + ServerMessage(PQerrorMessage(c));
            return nullptr;
        }
    }
    // Each statement's result, then the null that ends them: the last one
    // answers, unless one of them failed.
    Result last;
    std::string failure;
    while (Result r{PQgetResult(c)}) {
        const ExecStatusType status = PQresultStatus(r.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && failure.empty())
            failure = ServerMessage(PQresultErrorMessage(r.get()));
        last = std::move(r);
    }
    if (cancelled_) return nullptr;
    if (!last && failure.empty()) failure = ServerMessage(PQerrorMessage(c));
    if (!failure.empty()) {
        error = "The query failed: " + failure;
        return nullptr;
    }
    return last;
}

// Rows are fetched from the cursor this many at a time: large enough that
// the round trips cost little, small enough that libpq's copy of a batch
// stays small beside the worksheet.
constexpr long long kFetchRows = 20000;

}  // namespace

QueryResult RunPostgresQuery(const QueryRequest& request, const std::string& statement,
                             const QueryProgress& progress) {
    SheetBuilder builder(request.maxRows);
    PgSession session(builder, progress);
    std::string error;
    auto outcome = [&]() { return session.cancelled() ? Cancelled() : Failed(error); };
    if (!session.Connect(request.connection, error)) return outcome();
    // Read only, whatever the statement calls; ISO dates and times, and
    // floats to their last digit (every server since version 12 sends the
    // shortest exact text once extra_float_digits is positive).
    if (!session.Run("BEGIN TRANSACTION READ ONLY; SET LOCAL DateStyle = 'ISO, YMD'; "
                     "SET LOCAL IntervalStyle = 'iso_8601'; SET LOCAL extra_float_digits = 3",
                     false, error))
        return outcome();
    // DECLARE takes one query, and the extended protocol one statement.
    if (!session.Run("DECLARE ambrolux_rows NO SCROLL CURSOR FOR " + statement, true, error)) return outcome();

    std::vector<unsigned> types;
    for (bool first = true;; first = false) {
        long long want = kFetchRows;
        if (request.maxRows > 0) want = std::min(want, request.maxRows - builder.Rows());
        if (want <= 0) break;
        Result batch = session.Run("FETCH FORWARD " + std::to_string(want) + " FROM ambrolux_rows", false, error);
        if (!batch) return outcome();
        PGresult* r = batch.get();
        if (first) {
            std::vector<std::string> names;
            for (int c = 0; c < PQnfields(r); ++c) {
                names.emplace_back(PQfname(r, c));
                types.push_back(static_cast<unsigned>(PQftype(r, c)));
            }
            builder.SetColumns(names);
        }
        const int rows = PQntuples(r);
        const int kept = builder.KeptColumns();
        for (int row = 0; row < rows; ++row) {
            std::string& text = builder.RowText();
            for (int c = 0; c < kept; ++c) {
                if (!PQgetisnull(r, row, c))
                    AppendPostgresCellText(types[static_cast<std::size_t>(c)],
                                           std::string_view(PQgetvalue(r, row, c),
                                                            static_cast<std::size_t>(PQgetlength(r, row, c))),
                                           text);
                builder.EndCell();
            }
            builder.EndRow();
        }
        if (!builder.KeepGoing(progress)) return Cancelled();
        if (rows < want) break;
    }
    QueryResult r;
    r.outcome = QueryOutcome::Done;
    r.rows = builder.Rows();
    r.sheet = builder.Finish();
    return r;
}

}  // namespace amx::query
