// ambrolux-cli histogram: the Explore histogram window without a desktop: the
// chosen selection's intervals (midpoint and count), the size and first
// midpoint used, and with --svg/--png the chart as the window draws it.
#include <cstdio>
#include <memory>
#include <string>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "CliMessages.h"
#include "ControlChartFiles.h"
#include "ExploreSelectionOptions.h"
#include "capability/HistogramIntervals.h"
#include "common/NumberText.h"
#include "explore/Explore.h"
#include "explore/Histogram.h"
#include "report/OutputWriter.h"
#include "report/ReportDocument.h"
#include "session/Session.h"

#ifdef AMBROLUX_CLI_CHARTS
#include "charts/HistogramChartPlot.h"
#endif

namespace amx::cli {
namespace {

int HistogramUsage(const std::string& problem) { return UsageError("histogram", problem); }

// Histogram options are kept here. The interval and first-midpoint texts are empty when not given,
// which RunHistogram reads as automatic.
struct HistogramCliOptions {
    DataSource source;
    ExploreSelectionOptions selection;
    std::string entry;  // --selection: list entry by name or 1-based number
    std::string interval, firstMid;
    HistogramOptions view;
    bool noSpecs = false;
    OutputOptions output;
    std::string svg, png;
    int width = 1000, height = 700;
    bool blackAndWhite = false;
};

// Returns the 0-based index of the matching entry, or -1 if there is none. An exact name is tried
// first and then a 1-based number. With the list {"(All)", "A", "B"}, the text "2" gives 1, unless
// some entry is literally named "2", in which case that name wins.
int FindEntry(const std::vector<std::string>& list, const std::string& text) {
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k] == text) return static_cast<int>(k);
    int error = 0;
    const int n = ConvertInteger(text, error);
    return error == 0 && n >= 1 && n <= static_cast<int>(list.size()) ? n - 1 : -1;
}

// The draw lambda ignores its bool argument. In builds without charts, an empty function is
// passed, and the result is whatever WriteChartFiles returns for it.
int WriteHistogramFiles(const Session& s, const HistogramCliOptions& o, const HistogramChart& c) {
#ifdef AMBROLUX_CLI_CHARTS
    const QString userTitle = QString::fromStdString(s.UserChartTitle);
    return WriteChartFiles(o.width, o.height, o.blackAndWhite, {o.svg, o.png},
                           [&](QCustomPlot& plot, bool) { gui::DrawHistogramChart(&plot, c, userTitle); });
#else
    (void)s, (void)c;
    return WriteChartFiles(o.width, o.height, o.blackAndWhite, {o.svg, o.png}, {});
#endif
}

int RunHistogram(HistogramCliOptions o) {
    // The selection options are checked before the file is loaded, so bad usage costs no read.
    if (const std::string problem = ExploreSelectionProblem(o.selection); !problem.empty()) return HistogramUsage(problem);
    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    TRunInfo ri;
    // Any non-zero code from the selection step is passed through unchanged.
    if (const int code = SelectExploreRun(s, o.selection, "histogram", "draw", messages, ri); code != 0)
        return code;
    const std::vector<std::string> list = SetupHistogramList(s, ri);
    if (list.empty()) {
        std::fputs("No data to draw.\n", stderr);
        return 1;
    }
    int entry = 0;
    // Without --selection, the entry stays 0 and LoadHistogramEntry is not called, so the list's
    // first entry is drawn as it was set up.
    if (!o.entry.empty()) {
        entry = FindEntry(list, o.entry);
        if (entry < 0) return HistogramUsage("No such selection: " + o.entry);
        LoadHistogramEntry(s, ri, entry);
    }
    HistogramOptions view = o.view;
    view.specs = !o.noSpecs;
    // An empty --interval leaves useWidth false, and the same applies to --first-mid and useFirst.
    view.useWidth = !o.interval.empty();
    if (view.useWidth) view.widthText = o.interval;
    view.useFirst = !o.firstMid.empty();
    if (view.useFirst) view.firstText = o.firstMid;
    // The last argument is true exactly when the first entry is drawn from a list of several. The
    // help text calls this case "(All)".
    const HistogramChart c = BuildHistogram(s, ri, view, entry == 0 && list.size() > 1);
    if (c.empty) {
        std::fputs("No data to draw.\n", stderr);
        return 1;
    }
    // A message is printed as a warning, and drawing still goes on.
    if (!c.message.empty()) std::fprintf(stderr, "%s\n", c.message.c_str());

    ResultOutput out("histogram", o.output);
    out.SetSource(s, s.DataFilename);
    ResultTable t;
    t.caption = "Intervals";
    t.header = {"Midpoint", view.relative ? "Relative Frequency" : "Count"};
    // The midpoint decimals come from the interval text the user typed, when there is one.
    // Otherwise they come from the computed width.
    const int midDecimals = DisplayDecimals(view.useWidth ? view.widthText : std::string(), c.width);
    for (std::size_t i = 0; i < c.counts.size(); ++i) {
        // Each midpoint is the first midpoint plus i widths. For example, first 10 and width 2.5
        // give 10, 12.5, 15 and so on.
        const long double mid = c.first + static_cast<long double>(i) * c.width;
        // A relative frequency is the count over n, shown to 4 decimals. The count is widened to
        // long double first, so 3 of 40 gives 0.0750 rather than an integer quotient.
        t.AddRow({NumberCell(s, midDecimals, mid),
                  view.relative ? NumberCell(s, 4, static_cast<long double>(c.counts[i]) / c.n)
                                : ResultCell(std::to_string(c.counts[i]))});
    }
    // The text report is built in a pane through OutputWriter: the title, then the n, size and
    // first-midpoint line, then the footnote if there is one.
    ReportDocument pane;
    OutputWriter w;
    w.SetOutputPane(&pane);
    w.BodyFont(9);
    w.WriteLine(c.title);
    w.WriteLine(c.nLabel + "    " + c.sizeUsed + "    " + c.firstUsed);
    if (!c.footnote.empty()) w.WriteLine(c.footnote);
    // CSV output gets no report, only the intervals table.
    if (!out.Csv()) out.Report(pane);
    out.Table("intervals", t);
    const int written = out.Finish();
    // Chart files are drawn only after the table output succeeded and a path was given. A failed
    // Finish is returned as it stands.
    if (written != 0 || (o.svg.empty() && o.png.empty())) return written;
    return WriteHistogramFiles(s, o, c);
}

const CliCommandRegistration kHistogram{
    "histogram", "Explore's histogram: intervals and counts of one selection, chart files", [](CLI::App& app) {
        auto o = std::make_shared<HistogramCliOptions>();
        app.description("The Explore histogram window without a desktop: the intervals of one selection (the first,\n"
                        "\"(All)\" when there are several, unless --selection) with their counts.");
        AddDataFileArgument(app, o->source);
        const char* what = "What to draw (a one-column file needs neither)";
        AddExploreSelectionOptions(app, o->selection, what);
        app.add_option("--selection", o->entry, "the list entry: its name, or its number (1 = the first)")
            ->type_name("NAME|N")
            ->group(what);
        const char* view = "Histogram settings (the window's controls and View menu)";
        app.add_flag("--polygon", o->view.polygon, "a frequency polygon instead of bars")->group(view);
        app.add_flag("--constant-x", o->view.constantX, "the axis of all the data for every selection")->group(view);
        app.add_flag("--normal", o->view.normalCurve, "the normal curve")->group(view);
        app.add_option("--interval", o->interval, "the interval size (0: automatic)")->type_name("W")->group(view);
        app.add_option("--first-mid", o->firstMid, "the first midpoint")->type_name("F")->group(view);
        app.add_flag("--relative", o->view.relative, "relative frequencies")->group(view);
        app.add_flag("--no-specs", o->noSpecs, "leave out the specification lines")->group(view);
        app.add_flag("--process-limits", o->view.processLimits, "Mean, LPL and UPL lines")->group(view);
        app.add_flag("--file-mods", o->view.fileMods, "the file modifications as the footnote")->group(view);
        AddFormatOption(app, o->output, true);
        const char* files = "Chart files (the histogram window's drawing)";
        AddChartFileOptions(app, o->svg, o->png, o->width, o->height, files);
        app.add_flag("--bw", o->blackAndWhite, "black and white")->group(files);
        app.footer("Exit status: 0 on success, 1 when the program reported an error, 2 on bad usage.");
        return [o] { return RunHistogram(*o); };
    }};

}  // namespace
}  // namespace amx::cli
