// Queries on the real PostgreSQL server CTest starts for these tests
// (pg-test-server.sh): value conversion, the server's own refusals, wrong
// passwords, a server that never answers, cancelling, and a million rows.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "DatabaseTestSupport.h"

namespace amx {
namespace {

using test::Cells;
using test::Rows;

class PostgresQueryTest : public test::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        server_ = test::PgServer();
        ASSERT_FALSE(server_["AMX_PG_SOCKET_URL"].empty()) << "the test server is not running: " AMX_PG_INFO_FILE;
        ::unsetenv("PGPASSWORD");
    }
    // Over the local socket, where the test server trusts its users.
    QueryRequest Request(const std::string& sql, const char* url = "AMX_PG_SOCKET_URL") {
        QueryRequest r;
        std::string error;
        EXPECT_TRUE(ParseDatabaseUrl(server_[url], r.connection, error)) << error;
        r.sql = sql;
        return r;
    }
    std::map<std::string, std::string> server_;
};

TEST_F(PostgresQueryTest, ValuesBecomeCellsAsTheServerWritesThem) {
    ASSERT_TRUE(QueryToDataGrid(s_, Request("SELECT * FROM typed ORDER BY n"))) << LastMessage();
    EXPECT_EQ(test::Names(s_.worksheet), (std::vector<std::string>{"n", "big", "x", "r", "d", "ok", "day", "stamp",
                                                                   "label", "raw", "special"}));
    EXPECT_EQ(Cells(s_.worksheet),
              (Rows{{"7", "9007199254740993", "0.1", "0.5", "12.340", "true", "2024-03-01", "2024-03-01 08:15:30.25",
                     "tab here \xC3\xA4", "\\x00ff", ""},
                    {"", "", "", "", "", "", "", "", "", "", "Inf"}}));
    EXPECT_TRUE(s_.DataFilename.empty());
}

TEST_F(PostgresQueryTest, RefusalsAndErrorsCarryTheServersWords) {
    struct Case {
        const char* sql;
        const char* message;
    };
    std::string wide = "SELECT 1 AS c1";
    for (int c = 2; c <= 600; ++c) wide += ", " + std::to_string(c) + " AS c" + std::to_string(c);
    const Case cases[] = {
        {"SELECT * FROM nothing", "The query failed: ERROR:  relation \"nothing\" does not exist"},
        {"SELECT nextval('counter')", "cannot execute nextval() in a read-only transaction"},
        {"WITH d AS (DELETE FROM typed RETURNING *) SELECT * FROM d", "The query failed: ERROR:"},
        {"SELECT 1; DELETE FROM typed", QueryNotSelectText},
        {"UPDATE typed SET n = 0", QueryNotSelectText},
        {"SELECT * FROM typed WHERE n > 99", QueryNoRowsText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        test::LoadKeptSheet(s_);
        messages_.entries.clear();
        EXPECT_FALSE(QueryToDataGrid(s_, Request(c.sql)));
        ASSERT_EQ(messages_.entries.size(), 1u);
        EXPECT_NE(LastMessage().find(c.message), std::string::npos) << LastMessage();
        test::ExpectKeptSheet(s_);
    }
    ASSERT_TRUE(QueryToDataGrid(s_, Request("SELECT count(*) AS n FROM typed")));
    EXPECT_EQ(s_.worksheet.Cell(1, 1), "2") << "no statement changed the table";

    ASSERT_TRUE(QueryToDataGrid(s_, Request(wide))) << LastMessage();
    EXPECT_EQ(messages_.TextsOf(MessageKind::Warning), std::vector<std::string>{ColumnsTruncatedText});
    EXPECT_EQ(s_.worksheet.ColumnCount(), 512);
}

TEST_F(PostgresQueryTest, PasswordsFromTheWindowOrTheEnvironmentNeverTheUrl) {
    test::LoadKeptSheet(s_);
    EXPECT_FALSE(QueryToDataGrid(s_, Request("SELECT 1 AS one", "AMX_PG_TCP_URL")));
    EXPECT_NE(LastMessage().find("Could not connect to the database:"), std::string::npos) << LastMessage();
    QueryRequest wrong = Request("SELECT 1 AS one", "AMX_PG_TCP_URL");
    wrong.connection.password = "not-the-password";
    EXPECT_FALSE(QueryToDataGrid(s_, wrong));
    EXPECT_NE(LastMessage().find("password authentication failed for user \"inspector\""), std::string::npos)
        << LastMessage();
    test::ExpectKeptSheet(s_);

    QueryRequest typed = Request("SELECT 1 AS one", "AMX_PG_TCP_URL");
    typed.connection.password = server_["AMX_PG_PASSWORD"];
    EXPECT_TRUE(QueryToDataGrid(s_, typed)) << LastMessage();
    ::setenv("PGPASSWORD", server_["AMX_PG_PASSWORD"].c_str(), 1);
    EXPECT_TRUE(QueryToDataGrid(s_, Request("SELECT 2 AS two", "AMX_PG_TCP_URL"))) << LastMessage();
    ::unsetenv("PGPASSWORD");
}

// A port that takes connections and never says a word: what a server hung
// behind a firewall looks like to the client.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() {
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(PostgresQueryTest, ServersThatRefuseOrNeverAnswerFailWithinTheTimeout) {
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    struct Case {
        std::string url;
        const char* message;
    };
    // A port nobody listens on: the silent server's own, once it is closed.
    int closedPort = 0;
    {
        SilentServer once;
        closedPort = once.port();
    }
    const Case cases[] = {
        {"postgresql://inspector@127.0.0.1:" + std::to_string(silent.port()) + "/plant?connect_timeout=2",
         "no answer from the server within 2 seconds"},
        {"postgresql://inspector@127.0.0.1:" + std::to_string(closedPort) + "/plant?connect_timeout=2",
         "Connection refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        QueryRequest r;
        std::string error;
        ASSERT_TRUE(ParseDatabaseUrl(c.url, r.connection, error)) << error;
        r.sql = "SELECT 1";
        const auto start = std::chrono::steady_clock::now();
        const QueryResult result = RunQuery(r);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(result.outcome, QueryOutcome::Failed);
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    }
}

TEST_F(PostgresQueryTest, CancelStopsARunningStatement) {
    const auto start = std::chrono::steady_clock::now();
    const QueryResult r = RunQuery(Request("SELECT pg_sleep(60) AS nap"), [&](long long) {
        return std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300);
    });
    EXPECT_EQ(r.outcome, QueryOutcome::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(PostgresQueryTest, AMillionRowsLoadAsTheSameNumbersAsTheirDataFile) {
    ASSERT_TRUE(QueryToDataGrid(s_, Request("SELECT id, diameter, lot FROM shafts ORDER BY id"))) << LastMessage();
    ASSERT_EQ(s_.DataList.Ncount, 1000000);
    // The same rows as a data file, from the formulas that made the table.
    std::string text = "id\tdiameter\tlot\r\n";
    for (long long id = 1; id <= 1000000; ++id)
        text += std::to_string(id) + "\t" + test::ShaftDiameter(id) + "\t" + test::ShaftLot(id) + "\r\n";
    Session file;
    ASSERT_TRUE(FileToDataGrid(file, test::WriteFile(Path("shafts.amx"), text)));
    // Analyses read DataList alone: equal values there are equal results.
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 1000000; ++r)
            ASSERT_EQ(s_.DataList.Value(c, r), file.DataList.Value(c, r)) << c << "," << r;
    EXPECT_EQ(s_.worksheet.Cell(2, 1), test::ShaftDiameter(1));
}

}  // namespace
}  // namespace amx
