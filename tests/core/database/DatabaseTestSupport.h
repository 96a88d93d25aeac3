#pragma once
// What the database tests share: a temporary folder and a session per test,
// SQLite files written with the C library, and the throwaway PostgreSQL
// server CTest starts for them (pg-test-server.sh).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "session/Session.h"
#include "worksheet/DataFile.h"
#include "worksheet/DataList.h"
#include "worksheet/database/Database.h"
#include "../worksheet/WorksheetCells.h"
#include "../worksheet/TempFolderTest.h"

namespace amx::test {

namespace fs = std::filesystem;
inline std::string WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Runs SQL on an SQLite file (made when missing).
inline void Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string why = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

// A worksheet a failed query must leave as it was.
inline void LoadKeptSheet(Session& s) {
    s.worksheet.BeginLoad(1);
    const std::vector<std::string_view> one{"1"}, two{"2"};
    s.worksheet.AppendRow(one);
    s.worksheet.AppendRow(two);
    s.worksheet.EndLoad();
    s.worksheet.SetColumnName(1, "Keep");
    UpdateData(s);
    s.DataFilename = "kept.amx";
}
inline void ExpectKeptSheet(const Session& s) {
    EXPECT_EQ(Cells(s.worksheet), (Rows{{"1"}, {"2"}}));
    EXPECT_EQ(s.worksheet.ColumnName(1), "Keep");
    EXPECT_EQ(s.DataFilename, "kept.amx");
}

// The test server's settings, from the file the fixture wrote.
inline std::map<std::string, std::string> PgServer() {
    std::map<std::string, std::string> values;
    std::ifstream in(AMX_PG_INFO_FILE);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

// The rows of the fixture table "shafts", built by the formulas
// pg-test-server.sh gives the server: id, diameter (four decimals), lot.
inline std::string ShaftDiameter(long long id) {
    const long long v = 100000 + (id * 7919) % 1001 - 500;
    std::string fraction = std::to_string(v % 10000);
    return std::to_string(v / 10000) + "." + std::string(4 - fraction.size(), '0') + fraction;
}
inline std::string ShaftLot(long long id) { return "L" + std::to_string(id % 7); }

class DatabaseTest : public test::TempFolderTest {
protected:
    DatabaseTest() : TempFolderTest("amx-db-") {}
};

}  // namespace amx::test
