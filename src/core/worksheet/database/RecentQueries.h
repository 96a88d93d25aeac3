#pragma once
// The recent-queries list of the query window: the last ten connections and
// their statements, most recent first, kept in the settings store. A
// connection is kept as its URL (DatabaseUrl), which never holds a password.
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "worksheet/database/Database.h"

namespace amx {

inline const std::string RecentQueriesKey = "\\Software\\Helmridge\\Ambrolux\\Recent Queries";

struct RecentQuery {
    std::string connection;  // DatabaseUrl of the connection
    std::string sql;
};

class RecentQueries {
public:
    static constexpr int Size = 10;

    // Re-reads the list; empty when the store cannot be opened.
    std::vector<RecentQuery> Read(CommonState& cs) const;
    // Puts the query at the top (once: an equal entry further down goes).
    void Add(CommonState& cs, const DatabaseConnection& connection, const std::string& sql) const;
};

}  // namespace amx
