// ambrolux-cli attrchart: p, np, c and u charts without a desktop. The
// options mirror the setup and tests windows; each chart selection prints its
// title, its points with limits and test codes, and the limit summary.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../ControlTestOptions.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "../ReportFile.h"
#include "AttrChartRender.h"
#include "CliMessages.h"
#include "ControlChartRunOutcome.h"
#include "common/NumberText.h"
#include "report/ReportDocument.h"
#include "report/ReportWriters.h"
#include "session/Session.h"
#include "spc/AttrChartRun.h"
#include "spc/ControlTests.h"
#include "worksheet/DataList.h"

namespace amx::cli {
namespace {

int AttrChartUsage(const std::string& problem) { return UsageError("attrchart", problem); }

struct AttrChartOptions {
    DataSource source;
    std::string type = "p", measures, measure, groups, sizeColumn, size, sets, limits = "exact", centre = "mean",
                parameter, ucl, cl, lcl, stdErr = "3", axis, selection, rtfPath;
    bool breaks = false;
    int decimals = 4;
    ControlTestOptions tests;
    OutputOptions output;
    ControlChartFileOptions render;
};

// A position in a list of names by letter case or by a short form; -1 when none.
int Pick(const std::string& text, const std::vector<std::vector<std::string>>& names) {
    const std::string t = Lower(text);
    for (std::size_t i = 0; i < names.size(); ++i)
        for (const auto& n : names[i])
            if (Lower(n) == t) return static_cast<int>(i);
    return -1;
}

// The setup window's entries from the options. 0, or the exit status: 2 for
// a column that does not exist, 1 when the count or grouping columns are
// missing (where the window only beeps).
int SetupOf(const AttrChartOptions& o, int type, int method, int centre, const Session& s, AttrSetupState& st) {
    ResetAttrSetup(st, HaveData(s) ? MaxCol(s) : 0);
    ChooseAttrType(st, type);
    ChooseAttrMethod(st, method);
    ChooseAttrCentre(st, centre);
    auto column = [&](const std::string& text, int& to) {
        to = FindColumn(s, text);
        return to != 0;
    };
    const bool reference = !o.measure.empty() || !o.groups.empty();
    st.tab = reference ? AttrTab::Reference : AttrTab::Columns;
    AttrSizeFields& f = st.fields[reference ? 1 : 0];
    if (reference) {
        if (!o.measure.empty() && !column(o.measure, st.refMeasure)) return AttrChartUsage("No such column: " + o.measure);
        for (const auto& item : SplitList(o.groups)) {
            int c = 0;
            if (!column(item, c)) return AttrChartUsage("No such column: " + item);
            st.groupColumns.push_back(c);
        }
    } else {
        for (const auto& item : SplitList(o.measures)) {
            int c = 0;
            if (!column(item, c)) return AttrChartUsage("No such column: " + item);
            st.measures.push_back(c);
        }
        if (st.measures.empty() && st.columnCount == 1) st.measures = {1};
    }
    if (!o.sizeColumn.empty()) {
        if (!column(o.sizeColumn, f.sizeColumn)) return AttrChartUsage("No such column: " + o.sizeColumn);
        f.constant = false;
    }
    if (!o.size.empty()) {
        SetAttrConstant(st, st.tab, true);
        f.sizeText = o.size;
    }
    if (!o.sets.empty() && !column(o.sets, f.setsColumn)) return AttrChartUsage("No such column: " + o.sets);
    if (!o.axis.empty() && !column(o.axis, st.axisLabelColumn)) return AttrChartUsage("No such column: " + o.axis);
    st.parameterText = o.parameter;
    st.stdErrText = o.stdErr;
    const std::string* user[3] = {&o.ucl, &o.cl, &o.lcl};
    for (int i = 0; i < 3; ++i) {
        st.userBox[i] = !user[i]->empty();
        st.userText[i] = *user[i];
    }
    ApplyAttrRules(st);
    if (!o.sets.empty() && f.setsColumn == 0)
        std::fputs("Note: --sets is not used with these limits or this centerline.\n", stderr);

    // An empty list only beeps in the window; here it says what is missing.
    if (st.columnCount > 1 && !reference && st.measures.empty()) {
        std::fputs("No count columns: choose them with --measures.\n", stderr);
        return 1;
    }
    if (reference && (st.refMeasure == 0 || st.groupColumns.empty())) {
        std::fputs("No count column or no grouping columns: give --measure and --groups.\n", stderr);
        return 1;
    }
    return 0;
}

// The point table of one loaded selection, as the result table printed.
ResultTable PointsTable(const Session& s, const AttrChartOptions& o, const AttrChartSetup& setup,
                        const AttrSelection& sel, const AttrChartData& d) {
    const TAttrChartSettings& cs = setup.settings;
    auto num = [&](double x) {
        return x == MissingValue ? ResultCell("") : ResultCell(FormatFixed(o.decimals, x, false), x);
    };
    auto plain = [](double x) { return x == MissingValue ? std::string() : FormatGeneral(x); };
    ResultTable t;
    t.caption = AttrChartTitle(s, setup, sel, "").back();
    t.header = {"Point", "Label", "Set", "Count", "Size", "Statistic", "LCL", "CL", "UCL", "SE", "Codes", "Break"};
    const auto& T = d.table;
    for (int p = 1; p <= d.N; ++p) {
        const double set = T.at(AttrCol::Set, p);
        const std::string label = cs.AxisLabelColumn > 0
                                      ? s.worksheet.Cell(cs.AxisLabelColumn, static_cast<int>(T.at(AttrCol::Axis, p)))
                                      : std::to_string(p);
        t.AddRow({std::to_string(p), label,
                  cs.SetsColumn == 0 ? "" : set == MissingValue ? "Missing" : FormatGeneral(set),
                  plain(T.at(AttrCol::Count, p)), plain(T.at(AttrCol::Size, p)), num(T.at(AttrCol::Statistic, p)),
                  num(T.at(AttrCol::LCL, p)), num(T.at(AttrCol::CL, p)), num(T.at(AttrCol::UCL, p)),
                  num(T.at(AttrCol::SE, p)), d.CodesOf(p), T.at(AttrCol::Break, p) == 1 ? "yes" : ""});
    }
    return t;
}

// One file per selection: the first under PATH, the next as PATH with .2,
// .3, ... before the extension.
std::string NumberedPath(std::string path, int index) {
    if (path.empty() || index == 1) return path;
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    const std::string suffix = "." + std::to_string(index);
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix;
    return path.insert(dot, suffix);
}

// Each selection's table and limit summary (text on stdout, or the tables
// with --format json or csv), the --rtf report and the chart files.
int PrintSelections(Session& s, const AttrChartOptions& o, const AttrChartResult& run) {
    ResultOutput out("attrchart", o.output);
    out.SetSource(s, s.DataFilename);
    ReportDocument summaries, rtf;
    TextFont heading{FaceArial, 10, true};
    TextFont body;
    auto rtfLine = [&](const std::string& text, const TextFont& font) {
        rtf.AppendText(text, font);
        rtf.EndLine(font);
    };
    rtfLine("Attributes Control Chart", heading);
    rtfLine("File: " + s.DataFilename, heading);
    const bool text = o.output.format == OutputFormat::Text;
    bool renderFailed = false;
    for (std::size_t i = 0; i < run.selections.size(); ++i) {
        const AttrSelection& sel = run.selections[i];
        const AttrChartData& d = run.charts[i];
        const ResultTable t = PointsTable(s, o, run.setup, sel, d);
        out.Table(sel.name, t);
        const auto summary = AttrLimitSummary(s, run.setup.settings, d);
        ReportDocument one;
        for (ReportDocument* doc : {&one, &summaries}) {
            if (doc == &summaries) {
                doc->AppendText(t.caption, body);
                doc->EndLine(body);
            }
            for (const auto& l : summary) {
                doc->AppendText(l, body);
                doc->EndLine(body);
            }
            doc->EndLine(body);
        }
        if (text) out.Report(one);
        rtfLine("", body);
        rtfLine(t.caption, heading);
        for (const auto& l : ResultTableLines(t)) rtfLine(l, body);
        rtfLine("", body);
        for (const auto& l : summary) rtfLine(l, body);
        const int index = static_cast<int>(i) + 1;
        if (o.render.Wanted() && RenderAttrChart(s, run.setup, sel, d, o.render, NumberedPath(o.render.svg, index),
                                                 NumberedPath(o.render.png, index)))
            renderFailed = true;
    }
    if (!text) out.Report(summaries);
    if (const int code = out.Finish(); code != 0) return code;
    if (!SaveRtfReport(rtf, o.rtfPath)) return 1;
    return renderFailed ? 1 : 0;
}

int AttrChartCommand(const AttrChartOptions& o) {
    const int type = Pick(o.type, {{"p"}, {"np"}, {"c"}, {"u"}});
    if (type < 0) return AttrChartUsage("--type takes p, np, c or u");
    const int method = Pick(o.limits, {{"none"},
                                       {"exact"},
                                       {"normal", "Normal Approximation"},
                                       {"avg-mr", "Average Moving Range"},
                                       {"median-mr", "Median Moving Range"},
                                       {"std-dev", "Standard Deviation"},
                                       {"centerline", "Centerline Only"},
                                       {"user", "User Defined"}});
    if (method < 0)
        return AttrChartUsage("--limits takes none, exact, normal, avg-mr, median-mr, std-dev, centerline or user");
    const int centre = Pick(o.centre, {{"mean"}, {"median"}, {"known", "Known Parameter"}});
    if (centre < 0) return AttrChartUsage("--centerline takes mean, median or known");
    if (!o.sizeColumn.empty() && !o.size.empty()) return AttrChartUsage("Give either --size-column or --size");
    if (!o.measures.empty() && (!o.measure.empty() || !o.groups.empty()))
        return AttrChartUsage("Give either --measures, or --measure with --groups");

    Session s;
    StderrMessages messages;
    s.messages = &messages;
    s.ControlTests = LoadControlTestSettings(s);
    if (!LoadDataFile(s, o.source)) return 1;
    if (const int rc = ApplyControlTestOptions(o.tests, s.ControlTests, "attrchart")) return rc;

    AttrChartRequest rq;
    if (const int rc = SetupOf(o, type, method, centre, s, rq.setup)) return rc;
    rq.selection = o.selection;
    rq.loadCharts = true;
    rq.showBreaks = o.breaks;
    AttrChartResult run;
    const auto runChart = [&](std::string& message) { return RunAttrChart(s, rq, run, message); };
    if (const int rc = ControlChartRunStatus(messages, run, runChart)) return rc;
    return PrintSelections(s, o, run);
}

const CliCommandRegistration kAttrChart{
    "attrchart", "attributes control charts (p, np, c, u): statistics, limits and test codes", [](CLI::App& app) {
        auto o = std::make_shared<AttrChartOptions>();
        app.description(
            "Sets up p, np, c or u charts as the Attributes Chart Setup window does and prints, for each chart\n"
            "selection, its points with limits and test codes and the three-line limit summary.");
        AddDataFileArgument(app, o->source);
        auto text = [&](const char* name, std::string& to, const char* type, const char* help, const char* group) {
            app.add_option(name, to, help)->type_name(type)->group(group);
        };
        const char* data = "Data (names or numbers of columns)";
        text("--measures", o->measures, "A,B", "count columns, one chart each (\"Columns\")", data);
        text("--measure", o->measure, "M", "the count column charted by groups of rows (\"Reference\")", data);
        text("--groups", o->groups, "G1,G2", "grouping columns, one chart per combination (\"Reference\")", data);
        text("--size-column", o->sizeColumn, "COL", "the column of each sample's size", data);
        text("--size", o->size, "N", "constant sample size", data);
        text("--sets", o->sets, "COL", "sets column: limits set by set", data);
        const char* chart = "Chart and limits";
        text("--type", o->type, "TYPE", "p (default), np, c or u", chart);
        text("--limits", o->limits, "METHOD",
             "none, exact (default), normal, avg-mr, median-mr, std-dev, centerline or user (or the item texts)",
             chart);
        text("--centerline", o->centre, "WHICH", "mean (default), median or known", chart);
        text("--parameter", o->parameter, "X", "the known proportion (p, np) or rate per unit (c, u)", chart);
        text("--ucl", o->ucl, "V", "user-defined UCL (with --limits user)", chart);
        text("--cl", o->cl, "V", "user-defined centerline (with --limits user)", chart);
        text("--lcl", o->lcl, "V", "user-defined LCL (with --limits user)", chart);
        text("--std-err", o->stdErr, "K", "standard errors to each limit (default 3)", chart);
        text("--axis-labels", o->axis, "COL", "label points by this column", chart);
        app.add_flag("--show-breaks", o->breaks, "a missing count breaks the chart")->group(chart);
        AddControlTestOptions(app, o->tests);
        const char* output = "Output";
        text("--selection", o->selection, "NAME", "only this chart selection (default: all)", output);
        app.add_option("--decimals", o->decimals, "decimals of the table, 0-9 (default 4)")
            ->type_name("D")
            ->check(CLI::Range(0, 9))
            ->group(output);
        text("--rtf", o->rtfPath, "PATH", "also save the output (rich text for .rtf, else text)", output);
        AddAttrRenderOptions(app, o->render);
        AddFormatOption(app, o->output);
        app.footer(
            "With several selections --svg and --png write one file each: the first under PATH, the next as\n"
            "PATH with .2, .3, ... before the extension.\n"
            "Exit status: 0 on success; 1 when the setup is refused (the message goes to stderr), no selection\n"
            "holds a point, or a file cannot be written; 2 on bad usage.");
        return [o] { return AttrChartCommand(*o); };
    }};

}  // namespace
}  // namespace amx::cli
