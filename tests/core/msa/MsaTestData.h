#pragma once
// The gauge studies the tests share: the published average-and-range example
// (3 appraisers x 3 trials x 10 parts, examples/gauge-study-wide.amx) and the
// attribute study (examples/attribute-agreement.amx).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../worksheet/TestSheets.h"
#include "common/Messages.h"
#include "msa/MsaSetup.h"
#include "report/ReportDocument.h"
#include "session/Session.h"
#include "worksheet/DataFile.h"

namespace amx::test {

inline void LoadExample(Session& s, const std::string& name) {
    ASSERT_TRUE(FileToDataGrid(s, std::string(AMX_TEST_DATA_DIR) + "/../../examples/" + name));
    EnsureDataCurrent(s);
}

// Assigns columns first..first+trials-1 to each of `appraisers` rows, in order.
inline MsaSetup Assign(Session& s, MsaSettings& st, const std::vector<std::vector<int>>& rows, int standard = 0) {
    MsaSetup setup;
    setup.Reset(s);
    setup.SetAppraiserCount(static_cast<int>(rows.size()) + (standard ? 1 : 0));
    for (std::size_t r = 0; r < rows.size(); ++r) setup.Include(s, static_cast<int>(r), rows[r], st);
    if (standard) {
        const int row = static_cast<int>(rows.size());
        setup.ToggleStandard(s, row);
        setup.Include(s, row, {standard}, st);
    }
    return setup;
}

// Runs `study` (a procedure's run, given the session) on a sheet of `rows`
// and expects a refusal: false, one error message holding `message`, and
// nothing written into `pane`.
template <class Study>
void ExpectRefused(const std::vector<std::string>& names, const Rows& rows, const std::string& message,
                   Study study) {
    Session s;
    RecordingMessages messages;
    s.messages = &messages;
    LoadSheet(s, names, rows);
    ReportDocument pane;
    EXPECT_FALSE(study(s, pane));
    const auto errors = messages.TextsOf(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find(message), std::string::npos) << errors.front();
    EXPECT_TRUE(pane.Lines().empty());
}

inline std::string ReportText(const ReportDocument& pane) {
    std::string text;
    for (const Paragraph& p : pane.Lines()) text += p.Text() + "\n";
    return text;
}

// A golden report of tests/core/msa/data; AMX_WRITE_GOLDEN=1 rewrites it
// from `actual` (review the diff before committing).
inline std::string Golden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(AMX_TEST_DATA_DIR) + "/../core/msa/data/" + name;
    if (std::getenv("AMX_WRITE_GOLDEN")) std::ofstream(path) << actual;
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace amx::test
