// ambrolux-cli scatter: the Scatter Plot window's curve fit without a desktop:
// the number of plotted points, the model, its coefficients and the footnote
// the chart would carry (equation and r²).
#include <cstdio>
#include <memory>
#include <string>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "CliMessages.h"
#include "ControlChartFiles.h"
#include "common/NumberText.h"
#include "engine/fitting/CurveFit.h"
#include "explore/ScatterPlot.h"
#include "report/OutputWriter.h"
#include "report/ReportDocument.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

#ifdef AMBROLUX_CLI_CHARTS
#include "charts/ScatterChartPlot.h"
#endif

namespace amx::cli {
namespace {

int ScatterUsage(const std::string& problem) { return UsageError("scatter", problem); }

struct ScatterOptions {
    DataSource source;
    std::string xText, yText, fitText = "none", decText = "4";
    bool line = false, fileMods = false, noEquation = false;
    OutputOptions output;
    // Chart files: the window's drawing.
    std::string svg, png;
    int width = 1000, height = 700, pointSize = 4, lineWidth = 2;
    bool blackAndWhite = false;
};

// The chart as the window draws it, into --svg and --png.
int WriteScatterFiles(Session& s, const ScatterOptions& o, const ScatterRequest& rq, const ScatterResult& r) {
#ifdef AMBROLUX_CLI_CHARTS
    gui::ScatterChartText text;
    text.userTitle = QString::fromStdString(s.UserChartTitle);
    text.xTitle = QString::fromStdString(ColumnTitleOrName(s, rq.xcol));
    text.yTitle = QString::fromStdString(ColumnTitleOrName(s, rq.ycol));
    return WriteChartFiles(o.width, o.height, o.blackAndWhite, {o.svg, o.png}, [&](QCustomPlot& plot, bool) {
        gui::DrawScatterChart(&plot, r, text, {o.pointSize, o.lineWidth});
    });
#else
    (void)s, (void)rq, (void)r;
    return WriteChartFiles(o.width, o.height, o.blackAndWhite, {o.svg, o.png}, {});
#endif
}

int FindModel(const std::string& text) {
    const std::string t = Lower(text);
    static const char* words[CurveModel::Count] = {"none",     "linear", "exponential", "logarithmic", "power",
                                                   "inverse",  "compound", "growth",    "s",           "quadratic",
                                                   "cubic",    "4th",      "5th",       "proportional"};
    for (int m = 0; m < CurveModel::Count; ++m)
        if (t == words[m] || t == Lower(CurveModelName(m))) return m;
    return -1;
}

int RunScatter(const ScatterOptions& o) {
    ScatterRequest rq;
    rq.model = FindModel(o.fitText);
    if (rq.model < 0) return ScatterUsage("Unknown --fit: " + o.fitText);
    const std::string dec = Lower(o.decText);
    if (dec == "float") {
        rq.eqnDecimals = -1;
    } else if (dec.size() == 1 && dec[0] >= '0' && dec[0] <= '9') {
        rq.eqnDecimals = dec[0] - '0';
    } else {
        return ScatterUsage("--eqn-dec is float or 0-9");
    }
    rq.line = o.line;
    rq.addFileMods = o.fileMods;
    rq.addEquation = !o.noEquation;

    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    rq.xcol = FindColumn(s, o.xText);
    rq.ycol = FindColumn(s, o.yText);
    if (rq.xcol == 0) return ScatterUsage("No such column: " + o.xText);
    if (rq.ycol == 0) return ScatterUsage("No such column: " + o.yText);

    const ScatterResult r = ComputeScatter(s, rq);
    if (!r.haveData) {
        if (messages.errors == 0) std::fputs("No data to plot.\n", stderr);
        return 1;
    }
    // Refusals and "Regression Error" are already on stderr.
    if (!r.refusal.empty() || r.regressionError) return 1;

    ResultOutput out("scatter", o.output);
    out.SetSource(s, s.DataFilename);
    ResultTable t;
    t.caption = "Coefficients";
    t.header = {"Coefficient", "Value"};
    if (r.fitted) {
        const int count = rq.model >= CurveModel::Quadratic && rq.model <= CurveModel::Fifth
                              ? rq.model - CurveModel::Quadratic + 3
                              : 2;
        static const char* names[] = {"A", "B", "C", "D", "E", "F"};
        for (int k = 0; k < count; ++k) t.AddRow({names[k], {FormatGeneral(r.coef[k]), r.coef[k]}});
    }
    ReportDocument pane;
    OutputWriter w;
    w.SetOutputPane(&pane);
    w.BodyFont(9);
    w.WriteLine("n = " + std::to_string(r.x.size()));
    w.WriteLine(std::string("Model: ") + CurveModelName(r.model));
    if (r.fitted) {
        w.WriteLine("Equation: " + r.equation);
        const std::string r2 = rq.eqnDecimals < 0 ? FormatGeneral(r.r2) : FormatNumber(s, rq.eqnDecimals, r.r2);
        w.WriteLine("r\u00b2 = " + r2);
    }
    if (r.haveLine) w.WriteLine("y = x line: " + FormatGeneral(r.xmin) + " to " + FormatGeneral(r.xmax));
    // The footnote adds something only when it is not the equation already shown.
    if (!r.footnote.empty() && !(r.fitted && rq.addEquation)) {
        w.WriteBlankLine();
        w.WriteLine("Footnote:");
        for (const std::string& line : r.footnote) w.WriteLine("  " + line);
    }
    if (!out.Csv()) out.Report(pane);
    out.Table("coefficients", t);
    const int written = out.Finish();
    if (written != 0 || (o.svg.empty() && o.png.empty())) return written;
    return WriteScatterFiles(s, o, rq, r);
}

const CliCommandRegistration kScatter{
    "scatter", "scatter plot curve fits: 13 models with equation and r\u00b2", [](CLI::App& app) {
        auto o = std::make_shared<ScatterOptions>();
        app.description("The Scatter Plot window's curve fit without a desktop: n, the model, its coefficients and\n"
                        "the equation and r\u00b2 of the chart's footnote.");
        AddDataFileArgument(app, o->source);
        app.add_option("--x", o->xText, "the X column (name or number)")->type_name("COL")->required();
        app.add_option("--y", o->yText, "the Y column (name or number)")->type_name("COL")->required();
        app.add_option("--fit", o->fitText,
                       "none, linear, exponential, logarithmic, power, inverse, compound, growth, s, quadratic, "
                       "cubic, 4th, 5th or proportional (default none)")
            ->type_name("MODEL");
        app.add_option("--eqn-dec", o->decText, "decimals of the equation: float or 0-9 (default 4)")->type_name("D");
        app.add_flag("--line", o->line, "draw the y = x line");
        app.add_flag("--file-mods", o->fileMods, "the file modifications as the footnote (when no equation shows)");
        app.add_flag("--no-equation", o->noEquation, "leave the equation out of the footnote");
        AddFormatOption(app, o->output, true);
        const char* files = "Chart files (the Scatter Plot window's drawing)";
        AddChartFileOptions(app, o->svg, o->png, o->width, o->height, files);
        app.add_option("--point-size", o->pointSize, "point size, 1-25 (default 4)")
            ->type_name("N")
            ->check(CLI::Range(1, 25))
            ->group(files);
        app.add_option("--line-width", o->lineWidth, "line thickness, 1-10 (default 2)")
            ->type_name("N")
            ->check(CLI::Range(1, 10))
            ->group(files);
        app.add_flag("--bw", o->blackAndWhite, "black and white")->group(files);
        app.footer("Logarithmic and Power need x > 0, Inverse and S need x other than 0; Exponential, Power, Compound,\n"
                   "Growth and S need y > 0. Polynomials and Proportional take any x.\n"
                   "\n"
                   "Exit status: 0 on success, 1 when the program reported an error (a refused model, a\n"
                   "\"Regression Error\"), 2 on bad usage.");
        return [o] { return RunScatter(*o); };
    }};

}  // namespace
}  // namespace amx::cli
