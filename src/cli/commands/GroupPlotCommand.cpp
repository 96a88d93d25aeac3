// ambrolux-cli groupplot: the group plots window without a desktop. The
// per-group table on stdout and, with --svg/--png, the chart drawn offscreen
// by the window's own drawing code.
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "CliMessages.h"
#include "ControlChartFiles.h"
#include "engine/EngineState.h"
#include "explore/GroupPlotData.h"
#include "session/Session.h"
#include "worksheet/DataList.h"
#include "worksheet/MeasureColumns.h"

#ifdef AMBROLUX_CLI_CHARTS
#include <qcustomplot.h>

#include "charts/ChartCommands.h"
#include "charts/ChartStyle.h"
#include "charts/GroupPlotChart.h"
#endif

namespace amx::cli {
namespace {

// Every groupplot option lands in one field of this struct. The registration below binds each
// option to one shared instance, and the run closure reads it after parsing. The defaults here are
// the ones the help texts quote.
struct GroupPlotOptionsCli {
    DataSource source;
    // The columns text selects side-by-side mode, and the measure and groups texts select
    // split-by-group mode. RunGroupPlot refuses both together, and it refuses neither. The
    // confidence level stays text until SetConfText parses it.
    std::string columns, measure, groups, plot = "bw-outliers", confText = "95", svg, png;
    // These are optional so that an absent --low or --high can be told apart from a code of 0.
    // When absent, the group column's own lowest and highest values are used.
    std::optional<int> low, high;
    bool pooled = false, sampleSize = false, noSpecs = false, grid = false, bw = false, fileMods = false;
    // The width is a percentage of the group spacing. The chart's size in pixels is set separately
    // by pixelWidth and pixelHeight.
    int width = 50, thickness = 2, decimals = 4, pixelWidth = 1000, pixelHeight = 700;
    OutputOptions output;
};

int GroupPlotUsage(const std::string& problem) { return UsageError("groupplot", problem); }

// Returns 0 when every requested file was saved, and 1 at the first save that fails. Without
// AMBROLUX_CLI_CHARTS, nothing is drawn, and the result is whatever WithOffscreenCharts makes of a
// lambda that returns 0.
int WriteFiles(const GroupPlotData& d, const GroupPlotOptionsCli& o) {
#ifdef AMBROLUX_CLI_CHARTS
    return WithOffscreenCharts([&] {
        // The colour choice is set on the shared conventions instance before the plot is styled
        // and drawn. Everything drawn later in this call therefore sees it.
        gui::ChartConventions::Instance().SetBlackAndWhite(o.bw);
        QCustomPlot plot;
        plot.resize(o.pixelWidth, o.pixelHeight);
        gui::ApplyChartConventions(&plot);
        gui::GroupPlotChart chart(&plot);
        gui::GroupPlotView view;
        view.widthPercent = o.width;
        view.thickness = o.thickness;
        view.grid = o.grid;
        view.sampleSize = o.sampleSize;
        // The specifications are shown unless --no-specs is given.
        view.specs = !o.noSpecs;
        view.fileMods = o.fileMods;
        // The layout settles on the first replot: draw twice so the pixel
        // geometry (box width from the axis rect) is the final one.
        chart.Draw(d, view);
        chart.Draw(d, view);
        StderrMessages messages;
        // The SVG is saved before the PNG, and an empty path is skipped. A failed SVG returns 1 at
        // once, so the PNG is then not attempted.
        for (const std::string& path : {o.svg, o.png})
            if (!path.empty() && !gui::SaveChartToFile(&plot, QString::fromStdString(path), messages)) return 1;
        return 0;
    });
#else
    (void)d, (void)o;
    return WithOffscreenCharts([] { return 0; });
#endif
}

// The steps run in this order: check the usage, load the file, fill the session's run info, set
// the confidence level, compute the groups, queue the table, write the files, then Finish. A chart
// file that fails returns 1 before out.Finish runs.
int RunGroupPlot(const GroupPlotOptionsCli& o) {
    // Position k in this list is cast to GroupPlotType below, so the order must follow that
    // enumeration. The match is case-insensitive. For example, "--plot Tukey" lowers to "tukey",
    // which matches k = 6.
    static const char* words[] = {"bw-outliers", "box", "mean-ci", "mean-bar", "sd", "nat-tol", "tukey", "lsd"};
    int type = -1;
    for (int k = 0; k < GroupPlotTypeCount; ++k)
        if (Lower(o.plot) == words[k]) type = k;
    if (type < 0) return GroupPlotUsage("--plot is bw-outliers, box, mean-ci, mean-bar, sd, nat-tol, tukey or lsd");
    // Exactly one mode must be given. --columns together with --measure or --groups is refused,
    // and so is a run with none of the three.
    const bool byColumns = !o.columns.empty();
    if (byColumns == (!o.measure.empty() || !o.groups.empty()))
        return GroupPlotUsage("Give either --columns or --measure with --groups");
    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    EnsureDataCurrent(s);
    TRunInfo& ri = s.GroupPlotRunInfo;
    // The run info belongs to the session, and it is reset here before either mode fills it.
    ri.InitRunInfo();
    std::vector<int> measured;
    if (byColumns) {
        // All columns are first excluded, so only the listed ones end up included.
        s.DataList.IncludeCol.fill(false);
        int first = 0, last = 0;
        for (const std::string& item : SplitList(o.columns)) {
            const int c = FindColumn(s, item);
            // FindColumn reports an unknown name or number as 0, because columns are numbered from
            // 1.
            if (c == 0) return GroupPlotUsage("No such column: " + item);
            s.DataList.IncludeCol[static_cast<std::size_t>(c)] = true;
            measured.push_back(c);
            // A first value of 0 means no column has been seen yet. The list "5,2,7" gives first 2
            // and last 7. IncludeCol records which columns in that span were actually listed.
            first = first == 0 ? c : std::min(first, c);
            last = std::max(last, c);
        }
        ri.ColRefRun = SelectionMode::Columns;
        ri.Afirst = first;
        ri.Alast = last;
        ri.MeasureName = "Value";
    } else {
        const int m = FindColumn(s, o.measure), g = FindColumn(s, o.groups);
        if (m == 0) return GroupPlotUsage("No such column: " + o.measure);
        if (g == 0) return GroupPlotUsage("No such column: " + o.groups);
        measured.push_back(m);
        ri.ColRefRun = SelectionMode::Groups;
        ri.measure = m;
        ri.index = g;
        // Group codes are whole numbers, and the column's low and high values are rounded to the
        // nearest one. For example, a low of 0.6 becomes 1.
        ri.Afirst = o.low ? *o.low : static_cast<int>(std::lround(s.DataList.ColumnLow[static_cast<std::size_t>(g)]));
        ri.Alast = o.high ? *o.high : static_cast<int>(std::lround(s.DataList.ColumnHigh[static_cast<std::size_t>(g)]));
        ri.MeasureName = ColumnTitleOrName(s, m);
        ri.GroupName = ColumnTitleOrName(s, g);
    }
    // A true result means at least one measure column holds text, so the run stops with 1.
    if (RefuseTextMeasures(s, measured)) return 1;
    // A non-zero StatErrorCode after parsing means the --conf text was refused, and this is
    // reported as bad usage.
    s.confI.SetConfText(s, o.confText);
    if (s.StatErrorCode != 0) return GroupPlotUsage("--conf is a confidence level in percent");
    GroupPlotOptions opt;
    opt.pooled = o.pooled;
    const GroupPlotData d = ComputeGroupPlot(s, ri, static_cast<GroupPlotType>(type), opt);
    // If no group has data, nothing is written and the exit code is 1.
    if (d.groups.empty()) {
        std::fputs("No data to plot.\n", stderr);
        return 1;
    }
    ResultOutput out("groupplot", o.output);
    out.SetSource(s, s.DataFilename);
    out.Table("groups", GroupPlotTable(s, d, o.decimals));
    // Chart files are attempted only when a path was given.
    if (!o.svg.empty() || !o.png.empty())
        if (WriteFiles(d, o) != 0) return 1;
    return out.Finish();
}

// The setup lambda owns the options through a shared_ptr. The closure it returns therefore keeps
// them alive after setup has finished.
const CliCommandRegistration kGroupPlot{
    "groupplot", "box plots, mean and deviation intervals, natural tolerances, Tukey and LSD intervals by group",
    [](CLI::App& app) {
        auto o = std::make_shared<GroupPlotOptionsCli>();
        app.description("The group plots window without a desktop: the per-group table, and the chart with --svg/--png.");
        AddDataFileArgument(app, o->source);
        app.add_option("--columns", o->columns, "columns side by side (names or numbers)")->type_name("LIST");
        app.add_option("--measure", o->measure, "the measure column, split by --groups")->type_name("COL");
        app.add_option("--groups", o->groups, "the group column")->type_name("COL");
        app.add_option("--low", o->low, "lowest group code (default: the column's lowest)")->type_name("CODE");
        app.add_option("--high", o->high, "highest group code (default: the column's highest)")->type_name("CODE");
        app.add_option("--plot", o->plot, "bw-outliers (default), box, mean-ci, mean-bar, sd, nat-tol, tukey or lsd")
            ->type_name("PLOT");
        app.add_option("--conf", o->confText, "confidence level in percent (default 95)")->type_name("PCT");
        app.add_option("--decimals", o->decimals, "decimals of the table, 0-9 (default 4)")
            ->type_name("D")
            ->check(CLI::Range(0, 9));
        const char* view = "Chart view (the window's View menu and tool bar)";
        app.add_flag("--pooled", o->pooled, "Use Pooled Variances")->group(view);
        app.add_flag("--sample-size", o->sampleSize, "Display Sample Size")->group(view);
        app.add_flag("--no-specs", o->noSpecs, "do not display the specifications")->group(view);
        app.add_flag("--grid", o->grid, "Display Grid Lines")->group(view);
        app.add_flag("--file-mods", o->fileMods, "Add File Modifications to Chart")->group(view);
        app.add_flag("--bw", o->bw, "black and white")->group(view);
        app.add_option("--width", o->width, "plot width, 1-100 % of the group spacing (default 50)")
            ->type_name("PCT")
            ->check(CLI::Range(1, 100))
            ->group(view);
        app.add_option("--thickness", o->thickness, "line thickness, 1-10 (default 2)")
            ->type_name("N")
            ->check(CLI::Range(1, 10))
            ->group(view);
        const char* files = "Chart files";
        app.add_option("--svg", o->svg, "draw the chart into this SVG file")->type_name("PATH")->group(files);
        app.add_option("--png", o->png, "draw the chart into this PNG file")->type_name("PATH")->group(files);
        // The pixel sizes are range-checked at parse time, so the drawing code never receives a
        // size below 200 by 150.
        app.add_option("--chart-width", o->pixelWidth, "chart width in pixels (default 1000)")
            ->type_name("PX")
            ->check(CLI::Range(200, 20000))
            ->group(files);
        app.add_option("--chart-height", o->pixelHeight, "chart height in pixels (default 700)")
            ->type_name("PX")
            ->check(CLI::Range(150, 20000))
            ->group(files);
        AddFormatOption(app, o->output);
        app.footer("Exit status: 0 on success, 1 when the program reported an error, 2 on bad usage.");
        return [o] { return RunGroupPlot(*o); };
    }};

}  // namespace
}  // namespace amx::cli
