#pragma once
// Inside the query reader: what the SQLite and PostgreSQL backends share.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/database/Database.h"

namespace amx::query {

// The statement as the backends run it: leading and trailing blanks,
// comments and semicolons removed. False, with `error` QueryNotSelectText,
// unless it starts with SELECT, WITH, VALUES or TABLE (after any opening
// parentheses).
bool PrepareSelect(std::string_view sql, std::string& statement, std::string& error);
// Whether nothing but blanks, comments and semicolons is left of a text.
bool OnlyBlanksAndComments(std::string_view rest);

// Builds the worksheet row by row. A row's cells are written back to back
// into RowText() by the backend, each one closed by EndCell().
class SheetBuilder {
public:
    explicit SheetBuilder(long long maxRows) : maxRows_(maxRows) {}

    // The result's column names; past the 512th they are counted, not kept.
    void SetColumns(const std::vector<std::string>& names);
    int KeptColumns() const { return kept_; }
    bool Full() const { return maxRows_ > 0 && rows_ >= maxRows_; }

    std::string& RowText() { return text_; }
    void EndCell() { ends_.push_back(text_.size()); }
    void EndRow();
    long long Rows() const { return rows_; }

    // Every tenth of a second: the progress callback (false: cancel).
    bool KeepGoing(const QueryProgress& progress);

    ReadSheet Finish();

private:
    long long maxRows_;
    int kept_ = 0, total_ = 0;
    long long rows_ = 0;
    Worksheet sheet_;
    std::string text_;
    std::vector<std::size_t> ends_;
    std::vector<std::string_view> views_;
    std::chrono::steady_clock::time_point lastCall_{};
};

QueryResult RunSqliteQuery(const QueryRequest& request, const std::string& statement, const QueryProgress& progress);
QueryResult RunPostgresQuery(const QueryRequest& request, const std::string& statement,
                             const QueryProgress& progress);

QueryResult Failed(std::string error);
QueryResult Cancelled();

}  // namespace amx::query
