#include "DataInput.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "GlobalOptions.h"
#include "session/Session.h"
#include "worksheet/DataFile.h"
#include "worksheet/database/Database.h"

namespace amx::cli {

namespace {

// With --db the positionals shift: what CLI11 took for FILE is the
// command's OUT. Throws CLI11's error for a bad combination (exit code 2).
void CheckSource(DataSource& source, std::string* following) {
    if (source.db.empty()) return;
    if (!source.file.empty()) {
        if (!following || !following->empty())
            throw CLI::ValidationError("Give either a data FILE or --db with --sql, not both.");
        *following = std::move(source.file);
        source.file.clear();
    }
    DatabaseConnection connection;
    std::string error;
    if (!ParseDatabaseUrl(source.db, connection, error)) throw CLI::ValidationError(error);
}

}  // namespace

void AddDataFileArgument(CLI::App& app, DataSource& source, const std::string& name, std::string* following,
                         DataSourceNeed need) {
    CLI::Option* file = app.add_option(
        name, source.file,
        "data file (.amx, .dat, .txt, .csv, .xlsx, .sav, .zsav, .dta, .sas7bdat, .xpt ...); '-' reads standard input");
    // Required, so that an option taking several values leaves FILE alone.
    if (need == DataSourceNeed::Required) file->required();
    app.add_option("--sheet", source.sheet, "the sheet of a workbook to read, by name or number (default: the first)")
        ->type_name("NAME|N");
    app.add_flag("--value-codes", source.valueCodes,
                 "statistics-package files: variables with value labels as their codes, not the labels");
    CLI::Option* db = app.add_option("--db", source.db,
                                     "instead of FILE, a database: sqlite:///path/to.db or "
                                     "postgresql://user@host:port/database (the password from PGPASSWORD or "
                                     "~/.pgpass, never in the URL)")
                          ->type_name("URL");
    CLI::Option* sql = app.add_option("--sql", source.sql, "with --db: the query, one SELECT statement")
                           ->type_name("QUERY");
    // A query stands in for FILE: once --db is seen no positional is owed
    // any more (the command checks its own OUT).
    db->trigger_on_parse()->each([&app](const std::string&) {
        for (CLI::Option* p : app.get_options([](const CLI::Option* o) { return o->get_positional(); }))
            p->required(false);
    });
    db->needs(sql);
    sql->needs(db);
    app.add_option("--db-timeout", source.dbTimeout, "with --db: seconds to wait for the server to answer (10)")
        ->check(CLI::Range(1, 3600))
        ->needs(db)
        ->type_name("SECONDS");
    // The command's own run starts after parsing; this callback runs at its end.
    app.callback([&source, following] { CheckSource(source, following); });
}

namespace {

// Standard input copied to a private temporary file: the readers measure and
// re-read their file (a second pass in another encoding, a workbook's zip
// directory at its end), which a pipe cannot do.
class StdinCopy {
public:
    StdinCopy() {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir && *dir ? dir : "/tmp") + "/ambrolux-stdin-XXXXXX";
        const int fd = ::mkstemp(path_.data());
        if (fd < 0) {
            path_.clear();
            return;
        }
        char buf[1 << 16];
        ok_ = true;
        for (;;) {
            const std::size_t got = std::fread(buf, 1, sizeof buf, stdin);
            if (got > 0 && ::write(fd, buf, got) != static_cast<ssize_t>(got)) ok_ = false;
            if (got < sizeof buf) break;
        }
        if (std::ferror(stdin)) ok_ = false;
        if (::close(fd) != 0) ok_ = false;
    }
    ~StdinCopy() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool ok_ = false;
};

bool LoadQuery(Session& s, const DataSource& source) {
    QueryRequest request;
    std::string error;
    if (!ParseDatabaseUrl(source.db, request.connection, error)) {
        s.messages->Error(error);
        return false;
    }
    request.connection.timeoutSeconds = source.dbTimeout;
    request.sql = source.sql;
    if (!QueryToDataGrid(s, request)) return false;
    // Reports name where the data came from, as they name a file.
    s.DataFilename = DatabaseUrl(request.connection);
    return true;
}

bool LoadFile(Session& s, const DataSource& source, const std::string& path) {
    s.StatValueCodes = source.valueCodes;
    return OpenDataFile(s, path, source.sheet);
}

}  // namespace

bool LoadDataFile(Session& s, const DataSource& source, bool applyGlobals) {
    if (!source.db.empty()) {
        if (!LoadQuery(s, source)) return false;
    } else if (source.file == "-") {
        StdinCopy copy;
        if (!copy.ok()) {
            s.messages->Error(FileErrorText);
            return false;
        }
        if (!LoadFile(s, source, copy.path())) return false;
        s.DataFilename = "-";
    } else if (!LoadFile(s, source, source.file)) {
        return false;
    }
    return !applyGlobals || ApplyGlobalOptions(s);
}

}  // namespace amx::cli
