// ambrolux-cli crosstabs: the Crosstabs window without a desktop. The table is
// counted from two columns of a data file, or typed with --table; removals and
// merges apply in the order the window's buttons apply them.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "../ReportFile.h"
#include "CliMessages.h"
#include "ControlChartFiles.h"
#include "hypothesis/Crosstabs.h"
#include "report/ReportDocument.h"
#include "report/ReportWriters.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

#ifdef AMBROLUX_CLI_CHARTS
#include "charts/CrosstabChartPlot.h"
#endif

namespace amx::cli {
namespace {

int CrosstabsUsage(const std::string& problem) { return UsageError("crosstabs", problem); }

// stderr for messages; the table-size question answered by --yes.
class CrosstabsMessages : public StderrMessages {
public:
    // Set from --yes before the session is made, so the answer holds for every question asked
    // during the run.
    bool yes = false;
    // With --yes every question is answered Yes. Otherwise the question goes to stderr with a
    // note, and the answer comes from the base StderrMessages::Ask.
    Answer Ask(const std::string& text, QuestionButtons buttons) override {
        if (yes) return Answer::Yes;
        std::fprintf(stderr, "%s (answered No; --yes answers Yes)\n", text.c_str());
        return StderrMessages::Ask(text, buttons);
    }
};

struct CrosstabsOptions {
    DataSource source;
    // A typed table's columns and rows default to the names C and R. colsText and rowsText name
    // worksheet columns only for file data.
    std::string colsText, rowsText, tableText, colName = "C", rowName = "R";
    std::string displayText = "count", statsText, confText = "95", rtfPath;
    std::string removeCols, removeRows, mergeCols, mergeRows;
    bool expected = false, yes = false;
    int decimals = 2;
    OutputOptions output;
    // Paths of the chart files; both empty means no chart is written.
    std::string svg, png;  // the window's grouped bar chart
    int width = 1000, height = 700;
    bool blackAndWhite = false;
};

// Writes the grouped bar chart to each path given. Without AMBROLUX_CLI_CHARTS, WriteChartFiles
// receives no drawing function.
int WriteCrosstabFiles(const Session& s, const CrosstabsOptions& o, const CrosstabModel& m) {
#ifdef AMBROLUX_CLI_CHARTS
    const CrosstabChart ch = m.Chart();
    const QString userTitle = QString::fromStdString(s.UserChartTitle);
    // Per the comment, one plot serves every file. It is prepared on the first call only and then
    // redrawn for each file.
    bool prepared = false;  // one plot serves every file
    return WriteChartFiles(o.width, o.height, o.blackAndWhite, {o.svg, o.png}, [&](QCustomPlot& plot, bool) {
        if (!prepared) gui::PrepareCrosstabChart(&plot);
        prepared = true;
        gui::DrawCrosstabChart(&plot, ch, userTitle, 0);
    });
#else
    (void)s, (void)m;
    return WriteChartFiles(o.width, o.height, o.blackAndWhite, {o.svg, o.png}, {});
#endif
}

// A level by its label or, failing that, its 1-based position; 0 when neither.
int FindLevel(const std::vector<std::string>& labels, int count, const std::string& item) {
    // labels is indexed from 1 to count, and index 0 is never read. Labels are tried first, so a
    // level labelled "2" wins over the level at position 2.
    for (int k = 1; k <= count; ++k)
        if (labels[k] == item) return k;
    // Only one to three decimal digits are read as a position, which keeps stoi within range.
    // "1000" or "-1" is never taken as a position.
    bool digits = !item.empty() && item.size() < 4;
    for (char ch : item) digits = digits && ch >= '0' && ch <= '9';
    if (digits) {
        const int k = std::stoi(item);
        // A position outside 1..count, such as "7" in a table of 5 levels, falls through to 0.
        if (k >= 1 && k <= count) return k;
    }
    return 0;
}

// Selects the listed columns (or rows) of the table as it stands.
bool Select(CrosstabModel& m, const std::string& list, bool columns, std::string& bad) {
    // The selection is cleared first, so each editing step selects only its own list.
    m.ClearSelection();
    for (const std::string& item : SplitList(list)) {
        // Levels are looked up in the table as it stands. After removing column 1, the positions
        // "1,2" in --merge-cols mean the columns that were 2 and 3.
        const int k = columns ? FindLevel(m.ColGroupNames, m.Cols(), item) : FindLevel(m.RowGroupNames, m.Rows(), item);
        // The first unknown item stops the step, and bad tells the caller which item it was.
        if (k == 0) {
            bad = item;
            return false;
        }
        // A level is toggled only when not yet selected, so an item listed twice stays selected.
        if (columns && !m.SelCol[k]) m.ToggleColumn(k);
        if (!columns && !m.SelRow[k]) m.ToggleRow(k);
    }
    return true;
}

int RunCrosstabs(const CrosstabsOptions& o) {
    CrosstabSettings st;
    st.decimals = o.decimals;
    st.confText = o.confText;
    st.expected = o.expected;
    // The display word is compared in lower case; "%" also selects percent.
    const std::string display = Lower(o.displayText);
    if (display == "count")
        st.display = CrossDisplay::Count;
    else if (display == "proportion")
        st.display = CrossDisplay::Proportion;
    else if (display == "percent" || display == "%")
        st.display = CrossDisplay::Percent;
    else
        return CrosstabsUsage("--display is count, proportion or percent");
    // Each row holds two accepted words for the statistic at that index of st.stats. The loop
    // reads CrosstabStatCount rows, so the table and the statistic order must match.
    static const char* statWords[][2] = {{"chi", "chi-square"}, {"phi", "v"},        {"lambda", "l"},
                                         {"fisher", "f"},       {"mcnemar", "symmetry"}, {"kappa", "k"}};
    for (const std::string& item : SplitList(o.statsText)) {
        const std::string w = Lower(item);
        bool found = false;
        for (int k = 0; k < CrosstabStatCount; ++k)
            if (w == statWords[k][0] || w == statWords[k][1]) st.stats[k] = found = true;
        // "all" turns on every statistic, whatever else the list names.
        if (w == "all") {
            st.stats.fill(true);
            found = true;
        }
        if (!found) return CrosstabsUsage("Unknown statistic: " + item + " (chi, phi, lambda, fisher, mcnemar, kappa, all)");
    }
    const bool typed = !o.tableText.empty();
    // Exactly one source is allowed. Giving both a typed table and FILE, or neither, is bad usage.
    if (typed == o.source.Given()) return CrosstabsUsage("Give either FILE with --cols and --rows, or --table");
    if (!typed && (o.colsText.empty() || o.rowsText.empty())) return CrosstabsUsage("--cols and --rows choose the two columns");

    Session s;
    CrosstabsMessages messages;
    messages.yes = o.yes;
    s.messages = &messages;
    CrosstabModel m;
    if (typed) {
        // "10,0;0,10": rows of the table separated by ";", counts across by ",".
        std::string clip;
        // The typed text becomes the clipboard form Paste reads: ';' becomes a newline and ',' a
        // tab, so "10,0;0,10" becomes "10\t0\n0\t10".
        for (char ch : o.tableText) clip += ch == ';' ? '\n' : ch == ',' ? '\t' : ch;
        m.manual = true;
        m.colName = o.colName;
        m.rowName = o.rowName;
        // A refused paste has already reported its reason, so it exits with 1.
        if (!m.Paste(s, clip)) return 1;
    } else {
        if (!LoadDataFile(s, o.source)) return 1;
        const int c = FindColumn(s, o.colsText), r = FindColumn(s, o.rowsText);
        if (c == 0) return CrosstabsUsage("No such column: " + o.colsText);
        if (r == 0) return CrosstabsUsage("No such column: " + o.rowsText);
        // Counting can fail without a message, and a generic one is then printed. This is skipped
        // when an error was already shown or StatErrorCode is 99.
        if (!m.CountFromWorksheet(s, c, r)) {
            if (messages.errors == 0 && s.StatErrorCode != 99) std::fputs("No data to count.\n", stderr);
            return 1;
        }
    }
    std::string bad;
    // The steps run in this fixed order whatever the order on the command line: remove columns,
    // remove rows, merge columns, merge rows.
    const struct {
        const std::string& list;
        bool columns, merge;
    } steps[] = {{o.removeCols, true, false}, {o.removeRows, false, false}, {o.mergeCols, true, true},
                 {o.mergeRows, false, true}};
    for (const auto& step : steps) {
        if (step.list.empty()) continue;
        if (!Select(m, step.list, step.columns, bad))
            return CrosstabsUsage(std::string("No such ") + (step.columns ? "column" : "row") + " level: " + bad);
        if (step.merge) {
            // Merging needs at least two selected levels; they are merged into the first.
            if ((step.columns ? m.SelectedColumns() : m.SelectedRows()) < 2) return CrosstabsUsage("Merging needs two levels or more");
            m.MergeSelected();
        } else {
            // Removing every level on one side is refused. For example, in a table of 3 columns,
            // --remove-cols 1,2,3 is bad usage.
            if ((step.columns ? m.SelectedColumns() : m.SelectedRows()) >= (step.columns ? m.Cols() : m.Rows()))
                return CrosstabsUsage("A table keeps at least one level each way");
            m.RemoveSelected();
        }
    }

    ResultOutput out("crosstabs", o.output);
    // Only file data names a source in the output.
    if (!typed) out.SetSource(s, s.DataFilename);
    // The grid comes first, with the display mode and expected counts from st. The report follows
    // only when it has lines and the output is not CSV.
    out.Table("table", m.Grid(s, st));
    ReportDocument pane;
    m.WriteReport(s, st, pane);
    if (!out.Csv() && !pane.Lines().empty()) out.Report(pane);
    // The report file is saved after the table and report have been added to the output and before
    // it is finished. A failed save gives 1 and writes no chart files.
    if (!SaveRtfReport(pane, o.rtfPath, "File Error!")) return 1;
    const int written = out.Finish();
    // Charts are written only when the output finished with 0 and a chart path was given.
    // Otherwise the output's status is returned as it is.
    if (written != 0 || (o.svg.empty() && o.png.empty())) return written;
    return WriteCrosstabFiles(s, o, m);
}

const CliCommandRegistration kCrosstabs{
    "crosstabs", "two-way tables with chi-square, V, lambda, Fisher, McNemar/symmetry and kappa",
    [](CLI::App& app) {
        auto o = std::make_shared<CrosstabsOptions>();
        app.description(
            "The Crosstabs window without a desktop: the table as an aligned grid, then the report of the\n"
            "chosen statistics. Count two columns of FILE, or type the table with --table.");
        AddDataFileArgument(app, o->source, "FILE", nullptr, DataSourceNeed::Optional);
        const char* what = "The table";
        app.add_option("--cols", o->colsText, "the column variable (name or number)")->type_name("COL")->group(what);
        app.add_option("--rows", o->rowsText, "the row variable (name or number)")->type_name("COL")->group(what);
        app.add_option("--table", o->tableText, "a typed table: rows separated by ';', counts by ',' (\"10,0;0,10\")")
            ->type_name("COUNTS")
            ->group(what);
        app.add_option("--col-name", o->colName, "name of a typed table's columns (default C)")->type_name("TEXT")->group(what);
        app.add_option("--row-name", o->rowName, "name of a typed table's rows (default R)")->type_name("TEXT")->group(what);
        // Without --yes, the size question for tables of more than 100 cells is refused, as the
        // help text says.
        app.add_flag("--yes", o->yes, "count a table of more than 100 cells without asking (default: refuse)")->group(what);
        const char* edit = "Editing (applied in this order; levels by label or position)";
        app.add_option("--remove-cols", o->removeCols, "remove these column levels")->type_name("LIST")->group(edit);
        app.add_option("--remove-rows", o->removeRows, "remove these row levels")->type_name("LIST")->group(edit);
        app.add_option("--merge-cols", o->mergeCols, "merge these column levels into the first")->type_name("LIST")->group(edit);
        app.add_option("--merge-rows", o->mergeRows, "merge these row levels into the first")->type_name("LIST")->group(edit);
        const char* settings = "Settings";
        app.add_option("--display", o->displayText, "cells as count, proportion or percent (default count)")
            ->type_name("MODE")
            ->group(settings);
        app.add_flag("--expected", o->expected, "add the expected count to every cell")->group(settings);
        app.add_option("--decimals", o->decimals, "decimals of proportions, percents and expected values, 0-9 (default 2)")
            ->type_name("D")
            ->check(CLI::Range(0, 9))
            ->group(settings);
        // CLI::IsMember limits the kappa level to the three texts while parsing.
        app.add_option("--conf", o->confText, "confidence level of the kappa interval: 90, 95 or 99 (default 95)")
            ->type_name("PCT")
            ->check(CLI::IsMember({"90", "95", "99"}))
            ->group(settings);
        app.add_option("--stats", o->statsText, "statistics to report: chi, phi, lambda, fisher, mcnemar, kappa or all")
            ->type_name("LIST")
            ->group(settings);
        app.add_option("--rtf", o->rtfPath, "also save the report (rich text for .rtf, else text)")
            ->type_name("PATH")
            ->group("Output");
        AddFormatOption(app, o->output, true);
        const char* files = "Chart files (the Crosstabs window's grouped bars)";
        AddChartFileOptions(app, o->svg, o->png, o->width, o->height, files);
        app.add_flag("--bw", o->blackAndWhite, "black and white (grey bars)")->group(files);
        app.footer("Exit status: 0 on success, 1 when the program reported an error (or the table-size question\n"
                   "was answered No), 2 on bad usage.");
        return [o] { return RunCrosstabs(*o); };
    }};

}  // namespace
}  // namespace amx::cli
