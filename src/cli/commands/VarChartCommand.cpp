// ambrolux-cli varchart: the variables chart setup and engine without a
// desktop. The options mirror the setup and test windows; each chart
// selection prints its points with limits and test codes, then each set's
// centerlines and limits per subgroup size.
#include <algorithm>
#include <array>
#include <cstring>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ArgumentText.h"
#include "../ControlTestOptions.h"
#include "../ResultOutput.h"
#include "../ReportFile.h"
#include "CliMessages.h"
#include "ControlChartRunOutcome.h"
#include "VarChartFiles.h"
#include "VarChartInfoOutput.h"
#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "report/ReportDocument.h"
#include "report/ReportWriters.h"
#include "session/Session.h"
#include "spc/ControlTests.h"
#include "spc/VarChartRun.h"
#include "worksheet/DataFile.h"
#include "worksheet/DataList.h"

namespace amx::cli {
namespace {

int VarChartUsage(const std::string& problem) { return UsageError("varchart", problem); }

// Position of `text` in a list, by letter case and by prefix ("std dev" finds
// "Std Dev (s)"); -1 when none.
int FindItem(const std::vector<std::string>& list, const std::string& text) {
    const std::string t = Lower(text);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (Lower(list[i]) == t) return static_cast<int>(i);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (Lower(list[i]).rfind(t, 0) == 0) return static_cast<int>(i);
    return -1;
}

struct Table {
    std::vector<std::string> head;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> Lines() const {
        std::vector<std::size_t> w(head.size());
        for (std::size_t c = 0; c < head.size(); ++c) w[c] = static_cast<std::size_t>(TextWidth(head[c]));
        for (const auto& r : rows)
            for (std::size_t c = 0; c < r.size(); ++c) w[c] = std::max(w[c], static_cast<std::size_t>(TextWidth(r[c])));
        auto line = [&](const std::vector<std::string>& r) {
            std::string out;
            for (std::size_t c = 0; c < r.size(); ++c) {
                if (c) out += "  ";
                const std::string pad = Spaces(static_cast<int>(w[c]) - TextWidth(r[c]));
                out += c < 2 || c == r.size() - 1 ? r[c] + pad : pad + r[c];
            }
            while (!out.empty() && out.back() == ' ') out.pop_back();
            return out;
        };
        std::vector<std::string> out{line(head)};
        for (const auto& r : rows) out.push_back(line(r));
        return out;
    }
};

struct VarChartOptions {
    DataSource source;
    std::string measures, sample, size, sets, groups, loc, disp, locLimits, dispLimits, locCentre, dispCentre, axis,
        selection, rtfPath;
    std::string mu, sigma, stdErr = "3", mrCount = "2";
    std::array<std::string, 3> locUser, dispUser;
    bool rows = false, positive = false, breaks = false;
    int decimals = 4;
    ControlTestOptions tests;
    VarChartFileOptions files;
    VarChartInfoOptions info;
    // --format, and --page: which tables JSON and CSV hold.
    OutputOptions output;
    std::string page;
};

// --format json|csv: each selection's points and each set's limits as result
// tables, the headings made unique (the text repeats "LCL", "CL", ...).
// The chart-table entries behind a point's columns from the fifth on, in
// order; 0 marks a column of test codes (location, then dispersion).
constexpr int kPointEntries[] = {1, 3, 4, 5, 13, 0, 2, 6, 7, 8, 14, 0, 15};
constexpr int kFirstPointEntryColumn = 4;

ResultTable PointsTable(const std::string& caption, const std::vector<std::vector<std::string>>& rows,
                        const std::string& locName, const std::string& dispName, const VarChartData& d) {
    ResultTable t;
    t.caption = caption;
    t.header = {"Point",    "Label",    "Set",      "n",         locName,      "Loc LCL",   "Loc CL",
                "Loc UCL",  "Loc SE",   "Loc Codes", dispName,   "Disp LCL",   "Disp CL",   "Disp UCL",
                "Disp SE",  "Disp Codes", "Sigma Est", "Break"};
    t.rows = rows;
    // Every digit behind the rounded texts.
    for (int p = 1; p <= t.RowCount(); ++p) {
        int col = kFirstPointEntryColumn;
        for (int entry : kPointEntries) {
            const double x = entry ? d.table.at(entry, p) : MissingValue;
            if (x != MissingValue) t.SetValue(col, p, x);
            ++col;
        }
    }
    return t;
}

ResultTable LimitsTable(const std::string& caption, std::vector<std::vector<std::string>> rows,
                        const std::vector<VarChartSizeLimits>& sizes) {
    ResultTable t;
    t.caption = caption;
    t.header = {"n", "Loc LCL", "Loc CL", "Loc UCL", "Disp LCL", "Disp CL", "Disp UCL", "Sigma"};
    for (auto& r : rows) r.erase(r.begin() + 1);  // the text's blank spacer column
    t.rows = std::move(rows);
    for (std::size_t i = 0; i < sizes.size() && i < t.rows.size(); ++i) {
        const VarChartSizeLimits& z = sizes[i];
        const double values[] = {z.locLCL, z.locCL, z.locUCL, z.dispLCL, z.dispCL, z.dispUCL, z.sigma};
        for (int c = 0; c < 7; ++c)
            if (values[c] != MissingValue) t.SetValue(c + 1, static_cast<int>(i) + 1, values[c]);
    }
    return t;
}

// --format json|csv: the text lines become the report (and the --rtf file),
// then the collected tables are printed.
int FinishTables(ResultOutput& results, const std::vector<std::string>& lines, const std::string& rtfPath) {
    ReportDocument doc;
    TextFont body;
    for (const auto& l : lines) {
        doc.AppendText(l, body);
        doc.EndLine(body);
    }
    if (!SaveRtfReport(doc, rtfPath, "File Error!")) return 1;
    results.Report(doc);
    return results.Finish();
}

// The setup window's entries from the options, in the order a user sets
// them (each choice applies the window's linked defaults). 0, or the exit
// status of bad usage.
int SetupOf(const VarChartOptions& o, const Session& s, VarSetupState& st) {
    st.columnCount = MaxCol(s);
    std::vector<int> measureCols;
    if (o.measures.empty() && MaxCol(s) == 1) measureCols = {1};
    for (const auto& item : SplitList(o.measures)) {
        const int c = FindColumn(s, item);
        if (c == 0) return VarChartUsage("No such column: " + item);
        measureCols.push_back(c);
    }
    if (measureCols.empty()) return VarChartUsage("Choose the measures with --measures");
    SetMeasures(st, measureCols);
    if (o.rows) SetLayoutRows(st, true);
    if (!o.sample.empty()) {
        const int c = FindColumn(s, o.sample);
        if (c == 0) return VarChartUsage("No such column: " + o.sample);
        SetSampleColumn(st, c);
    }
    if (!o.size.empty()) {
        int err = 0;
        const int n = ConvertInteger(o.size, err);
        if (err != 0 || n < 2 || n > 999) return VarChartUsage("--size takes a whole number from 2 to 999");
        SetConstantSize(st, true);
        st.sampleSize = n;
    }
    if (!o.sets.empty()) {
        st.setsColumn = FindColumn(s, o.sets);
        if (st.setsColumn == 0) return VarChartUsage("No such column: " + o.sets);
    }
    for (const auto& item : SplitList(o.groups)) {
        const int c = FindColumn(s, item);
        if (c == 0) return VarChartUsage("No such column: " + item);
        st.groupColumns.push_back(c);
    }
    RefreshMode(st);
    auto choose = [&](const std::string& text, const std::vector<std::string>& list, auto apply,
                      const char* what) {
        if (text.empty()) return true;
        const int pos = FindItem(list, text);
        if (pos < 0) {
            std::string items;
            for (const auto& l : list) items += (items.empty() ? "" : ", ") + l;
            VarChartUsage(std::string("Unknown ") + what + ": " + text + " (choose from " + items + ")");
            return false;
        }
        apply(pos);
        return true;
    };
    if (!choose(o.loc, ListsOf(st).locType, [&](int p) { ChooseLocType(st, p); }, "location chart")) return 2;
    if (!choose(o.disp, ListsOf(st).dispType, [&](int p) { ChooseDispType(st, p); }, "dispersion chart")) return 2;
    if (!choose(o.dispLimits, ListsOf(st).dispLimit, [&](int p) { ChooseDispLimit(st, p); }, "dispersion limits"))
        return 2;
    if (!choose(o.locLimits, ListsOf(st).locLimit, [&](int p) { ChooseLocLimit(st, p); }, "location limits"))
        return 2;
    auto centre = [](const std::string& t) {
        const std::string l = Lower(t);
        return l == "average" ? 0 : l == "median" ? 1 : l == "known" ? 2 : -1;
    };
    if (!o.locCentre.empty() && (st.locCenter = centre(o.locCentre)) < 0)
        return VarChartUsage("--loc-centerline: average, median or known");
    if (!o.dispCentre.empty() && (st.dispCenter = centre(o.dispCentre)) < 0)
        return VarChartUsage("--disp-centerline: average, median or known");
    st.muText = o.mu;
    st.sigmaText = o.sigma;
    st.stdErrText = o.stdErr;
    st.mrCountText = o.mrCount;
    st.locUserText = o.locUser;
    st.dispUserText = o.dispUser;
    for (std::size_t i = 0; i < 3; ++i) {
        st.locUserBox[i] = !o.locUser[i].empty();
        st.dispUserBox[i] = !o.dispUser[i].empty();
    }
    st.positiveLimitsOnly = o.positive;
    if (!o.axis.empty()) {
        st.axisLabelColumn = FindColumn(s, o.axis);
        if (st.axisLabelColumn == 0) return VarChartUsage("No such column: " + o.axis);
    }
    return 0;
}

// The lines of one selection: its points with limits and codes, then each
// set's centerlines and limits per subgroup size; with --format json or csv
// the same as result tables.
void AddSelectionLines(const Session& s, const VarChartOptions& o, const TVarChartSettings& cs,
                       const ChartSelection& sel, const VarChartData& d, std::vector<std::string>& out,
                       ResultOutput* results) {
    const std::string locName = cs.LocChartType ? ChartTypeName(cs.LocChartType) : "Location";
    const std::string dispName = cs.DispChartType ? ChartTypeName(cs.DispChartType) : "Dispersion";
    auto num = [&](double x) { return x == MissingValue ? std::string() : FormatFixed(o.decimals, x, false); };
    out.push_back("Variables Control Chart: " + sel.name);
    out.push_back("File: " + s.DataFilename);
    out.push_back("");
    Table t;
    t.head = {"Point", "Label", "Set", "n", locName, "LCL", "CL", "UCL", "SE", "Codes (Loc)", dispName, "LCL",
              "CL", "UCL", "SE", "Codes (Disp)", "Sigma Est", "Break"};
    const auto& T = d.table;
    for (int p = 1; p <= d.N; ++p) {
        const double set = T.at(VarCol::Set, p);
        std::string label = std::to_string(p);
        if (cs.AxisLabelColumn > 0)
            label = s.worksheet.Cell(cs.AxisLabelColumn, static_cast<int>(T.at(VarCol::Axis, p)));
        std::vector<std::string> row{std::to_string(p), label, set == MissingValue ? "Missing" : FormatGeneral(set),
                                    FormatGeneral(T.at(VarCol::N, p))};
        int codes = 0;
        for (int entry : kPointEntries) row.push_back(entry ? num(T.at(entry, p)) : d.CodesOf(codes++, p));
        row.push_back(T.at(VarCol::Break, p) == 1 ? "yes" : "");
        t.rows.push_back(std::move(row));
    }
    for (auto& l : t.Lines()) out.push_back(std::move(l));
    if (results && o.page != "limits")
        results->Table("points", PointsTable("Variables Control Chart: " + sel.name, t.rows, locName, dispName, d));
    const std::string method = MethodTableName(d.SigmaMethod, cs.LocChartType, cs.DispChartType);
    for (const auto& set : d.sets) {
        out.push_back("");
        out.push_back("Set " + set.name + ": " + std::to_string(set.points) + " points, grand mean " +
                      (set.grandMean == MissingValue ? std::string("none") : num(set.grandMean)));
        Table lim;
        lim.head = {"n", "", "Loc LCL", "Loc CL", "Loc UCL", "Disp LCL", "Disp CL", "Disp UCL", "Sigma"};
        for (const auto& z : set.sizes)
            lim.rows.push_back({std::to_string(z.n), "", num(z.locLCL), num(z.locCL), num(z.locUCL),
                                num(z.dispLCL), num(z.dispCL), num(z.dispUCL), num(z.sigma)});
        out.push_back("Sigma method: " + (d.SigmaMethod ? method : std::string("none")));
        for (auto& l : lim.Lines()) out.push_back(std::move(l));
        if (results && o.page != "points") results->Table("limits", LimitsTable(sel.name + ", set " + set.name, lim.rows, set.sizes));
    }
    out.push_back("");
}

// Every selection's lines to stdout (and --rtf), or with --format json or
// csv its tables.
int PrintSelections(const Session& s, const VarChartOptions& o, const VarChartResult& run, ResultOutput& results) {
    const bool tables = o.output.format != OutputFormat::Text;
    std::vector<std::string> out;
    for (std::size_t i = 0; i < run.selections.size(); ++i)
        AddSelectionLines(s, o, run.setup.settings, run.selections[i], run.charts[i], out, tables ? &results : nullptr);
    if (tables) return FinishTables(results, out, o.rtfPath);
    for (const auto& l : out) std::printf("%s\n", l.c_str());
    if (!o.rtfPath.empty()) {
        ReportDocument doc;
        TextFont body;
        for (const auto& l : out) {
            doc.AppendText(l, body);
            doc.EndLine(body);
        }
        if (!SaveReport(doc, o.rtfPath)) {
            std::fprintf(stderr, "File Error!\n");
            return 1;
        }
    }
    return 0;
}

int VarChartCommand(const VarChartOptions& o) {
    if (!o.sample.empty() && !o.size.empty()) return VarChartUsage("Give either --sample or --size");
    ResultOutput results("varchart", o.output);
    Session s;
    StderrMessages messages;
    s.messages = &messages;
    s.ControlTests = LoadControlTestSettings(s);
    if (!LoadDataFile(s, o.source)) return 1;
    results.SetSource(s, s.DataFilename);
    if (const int rc = ApplyControlTestOptions(o.tests, s.ControlTests, "varchart")) return rc;

    VarChartRequest rq;
    if (const int rc = SetupOf(o, s, rq.setup)) return rc;
    rq.selection = o.selection;
    rq.loadCharts = true;
    rq.showBreaks = o.breaks;
    rq.showAllPoints = o.files.Wanted() && o.files.view.allPoints;
    VarChartResult run;
    const auto runChart = [&](std::string& message) { return RunVarChart(s, rq, run, message); };
    if (const int rc = ControlChartRunStatus(messages, run, runChart)) return rc;
    if (o.files.Wanted())
        if (const int rc = WriteVarChartFiles(s, run.setup, run.selections.front(), run.charts.front(), o.files))
            return rc;
    if (o.info.Wanted()) return WriteVarChartInfo(s, run, o.decimals, o.rtfPath, o.info);
    return PrintSelections(s, o, run, results);
}

const CliCommandRegistration kVarChart{
    "varchart", "variables control charts: subgroup statistics, limits and test codes", [](CLI::App& app) {
        auto o = std::make_shared<VarChartOptions>();
        AddDataFileArgument(app, o->source);
        auto text = [&](const char* name, std::string& to, const char* type, const char* help, const char* group) {
            app.add_option(name, to, help)->type_name(type)->group(group);
        };
        const char* data = "Data (names or numbers of columns)";
        text("--measures", o->measures, "A,B", "measure columns (a one-column file needs none)", data);
        app.add_flag("--rows", o->rows, "subgroups in rows (each row one subgroup)")->group(data);
        text("--sample", o->sample, "COL", "subgroups by the sample variable COL", data);
        text("--size", o->size, "N", "constant sample size N (2-999)", data);
        text("--sets", o->sets, "COL", "sets column", data);
        text("--groups", o->groups, "G1,G2", "chart-group columns", data);
        const char* charts = "Charts and limits (texts of the setup window's lists)";
        text("--loc", o->loc, "TYPE", "X, Mean, Median or None", charts);
        text("--disp", o->disp, "TYPE", "\"Moving Range\", Range, \"Std Dev (s)\", \"Variance (s²)\" or None", charts);
        text("--loc-limits", o->locLimits, "TEXT", "for example \"Average Range\", \"Known Std Dev\"", charts);
        text("--disp-limits", o->dispLimits, "TEXT", "the dispersion chart's limits", charts);
        text("--loc-centerline", o->locCentre, "WHICH", "average, median or known", charts);
        text("--disp-centerline", o->dispCentre, "WHICH", "average, median or known", charts);
        text("--mu", o->mu, "X", "known mean", charts);
        text("--sigma", o->sigma, "S", "known standard deviation", charts);
        const char* limitNames[3][2] = {{"--loc-ucl", "--disp-ucl"}, {"--loc-cl", "--disp-cl"}, {"--loc-lcl", "--disp-lcl"}};
        for (std::size_t i = 0; i < 3; ++i) {
            text(limitNames[i][0], o->locUser[i], "V", "user-defined location limit (with \"User Defined\")", charts);
            text(limitNames[i][1], o->dispUser[i], "V", "user-defined dispersion limit (with \"User Defined\")", charts);
        }
        text("--std-err", o->stdErr, "K", "standard errors to each limit (default 3)", charts);
        text("--mr-count", o->mrCount, "W", "moving-range span, 2-30 (default 2)", charts);
        text("--axis-labels", o->axis, "COL", "label points by this column", charts);
        app.add_flag("--positive-limits-only", o->positive, "leave out negative location LCLs")->group(charts);
        app.add_flag("--show-breaks", o->breaks, "a subgroup without values breaks the chart")->group(charts);
        AddControlTestOptions(app, o->tests);
        const char* output = "Output";
        text("--selection", o->selection, "NAME", "only this chart selection (default: all)", output);
        app.add_option("--decimals", o->decimals, "decimals, 0-9 (default 4)")
            ->type_name("D")
            ->check(CLI::Range(0, 9))
            ->group(output);
        text("--rtf", o->rtfPath, "PATH", "also save the output (rich text for .rtf, else text)", output);
        AddVarChartFileOptions(app, o->files);
        AddFormatOption(app, o->output);
        app.add_option("--page", o->page, "the tables --format json or csv writes: points or limits (default both)")
            ->type_name("PAGE")
            ->check(CLI::IsMember({"points", "limits"}))
            ->group(output);
        app.footer("Exit status: 0 on success, 1 when the setup is refused (the message goes to stderr), 2 on bad\n"
                   "usage.");
        AddVarChartInfoOptions(app, o->info);
        return [o] { return VarChartCommand(*o); };
    }};

}  // namespace
}  // namespace amx::cli
