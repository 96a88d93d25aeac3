#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <memory>

#include "worksheet/database/Database.h"

namespace amx {

namespace {

bool StartsWith(std::string_view t, std::string_view prefix) { return t.substr(0, prefix.size()) == prefix; }

std::string PercentDecoded(std::string_view t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        int v = 0;
        if (t[i] == '%' && i + 2 < t.size() &&
            std::from_chars(t.data() + i + 1, t.data() + i + 3, v, 16).ptr == t.data() + i + 3) {
            out.push_back(static_cast<char>(v));
            i += 2;
        } else {
            out.push_back(t[i]);
        }
    }
    return out;
}

// Percent-encodes everything but the characters a URL carries as they are.
std::string PercentEncoded(std::string_view t) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : t) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

struct ConninfoFree {
    void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};

bool ParsePostgresUrl(const std::string& url, DatabaseConnection& out, std::string& error) {
    char* message = nullptr;
    std::unique_ptr<PQconninfoOption, ConninfoFree> options(PQconninfoParse(url.c_str(), &message));
    if (!options) {
        std::string why = message ? message : "out of memory";
        PQfreemem(message);
        while (!why.empty() && why.back() == '\n') why.pop_back();
        error = "The database URL " + url + " is not valid: " + why;
        return false;
    }
    DatabaseConnection c;
    c.kind = DatabaseKind::PostgreSQL;
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
        if (!o->val) continue;
        const std::string key = o->keyword, value = o->val;
        if (key == "password") {
            error = "A password does not belong in the database URL, where others may read it: put it in the "
                    "PGPASSWORD environment variable or in ~/.pgpass.";
            return false;
        }
        if (key == "host") c.host = value;
        else if (key == "port") c.port = value;
        else if (key == "dbname") c.database = value;
        else if (key == "user") c.user = value;
        else if (key == "connect_timeout") {
            int seconds = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            if (ec == std::errc() && end == value.data() + value.size() && seconds > 0) c.timeoutSeconds = seconds;
        } else {
            c.options.emplace_back(key, value);
        }
    }
    out = std::move(c);
    return true;
}

}  // namespace

bool ParseDatabaseUrl(const std::string& url, DatabaseConnection& out, std::string& error) {
    if (StartsWith(url, "sqlite:")) {
        std::string_view path = std::string_view(url).substr(7);
        if (StartsWith(path, "//")) path.remove_prefix(2);  // sqlite:///abs/path, sqlite://rel/path
        if (path.empty()) {
            error = "The database URL " + url + " names no database file.";
            return false;
        }
        DatabaseConnection c;
        c.kind = DatabaseKind::SQLite;
        c.path = PercentDecoded(path);
        out = std::move(c);
        return true;
    }
    if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://")) return ParsePostgresUrl(url, out, error);
    error = "The database URL " + url +
            " is not understood: it starts with sqlite:// (a database file) or postgresql:// (a server).";
    return false;
}

std::string DatabaseUrl(const DatabaseConnection& c) {
    if (c.kind == DatabaseKind::SQLite) {
        std::string url = "sqlite://";
        for (char ch : c.path) url += ch == '%' ? std::string("%25") : std::string(1, ch);
        return url;
    }
    std::string url = "postgresql://";
    if (!c.user.empty()) url += PercentEncoded(c.user) + "@";
    std::vector<std::pair<std::string, std::string>> query;
    // A socket folder is no host name: it goes with the parameters.
    if (!c.host.empty() && c.host.front() == '/') {
        query.emplace_back("host", c.host);
    } else if (c.host.find(':') != std::string::npos) {
        url += "[" + c.host + "]";  // an IPv6 address
    } else {
        url += PercentEncoded(c.host);
    }
    if (!c.port.empty()) url += ":" + PercentEncoded(c.port);
    url += "/" + PercentEncoded(c.database);
    if (c.timeoutSeconds != DefaultConnectTimeoutSeconds)
        query.emplace_back("connect_timeout", std::to_string(c.timeoutSeconds));
    for (const auto& o : c.options) query.push_back(o);
    for (std::size_t i = 0; i < query.size(); ++i)
        url += (i ? "&" : "?") + PercentEncoded(query[i].first) + "=" + PercentEncoded(query[i].second);
    return url;
}

}  // namespace amx
