#include "worksheet/database/RecentQueries.h"

#include <algorithm>

namespace amx {

namespace {

std::string ConnectionName(int i) { return "Connection" + std::to_string(i); }
std::string QueryName(int i) { return "Query" + std::to_string(i); }

}  // namespace

std::vector<RecentQuery> RecentQueries::Read(CommonState& cs) const {
    std::vector<RecentQuery> list;
    SettingsStore& store = *cs.settings;
    if (!store.OpenKey(RecentQueriesKey, false)) return list;
    for (int i = 1; i <= Size; ++i) {
        auto connection = store.ReadString(RecentQueriesKey, ConnectionName(i));
        auto sql = store.ReadString(RecentQueriesKey, QueryName(i));
        if (connection && sql && !connection->empty() && !sql->empty()) list.push_back({*connection, *sql});
    }
    return list;
}

void RecentQueries::Add(CommonState& cs, const DatabaseConnection& connection, const std::string& sql) const {
    // Read afresh under the store's lock: another copy of the program may
    // have changed the list.
    const std::shared_ptr<void> lock = cs.settings->LockForUpdate();
    std::vector<RecentQuery> list = Read(cs);
    const RecentQuery entry{DatabaseUrl(connection), sql};
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const RecentQuery& q) { return q.connection == entry.connection && q.sql == sql; }),
               list.end());
    list.insert(list.begin(), entry);
    if (list.size() > static_cast<std::size_t>(Size)) list.resize(Size);
    SettingsStore& store = *cs.settings;
    if (!store.OpenKey(RecentQueriesKey, true)) return;
    for (int i = 1; i <= Size; ++i) {
        const bool used = i <= static_cast<int>(list.size());
        store.WriteString(RecentQueriesKey, ConnectionName(i), used ? list[i - 1].connection : "");
        store.WriteString(RecentQueriesKey, QueryName(i), used ? list[i - 1].sql : "");
    }
}

}  // namespace amx
