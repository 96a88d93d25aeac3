// ambrolux-cli pareto: the Pareto chart window without a desktop. The bars'
// counts, percentages and cumulative percentages print as a table (with a By
// column, one table whose first column is the level); --svg/--png PATH draw
// the chart as the window does.
#include <cstdio>
#include <memory>
#include <string>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "CliMessages.h"
#include "ControlChartFiles.h"
#include "explore/Pareto.h"
#include "session/Session.h"

#ifdef AMBROLUX_CLI_CHARTS
#include "charts/ParetoChartPlot.h"
#endif

namespace amx::cli {
namespace {

int ParetoUsage(const std::string& problem) { return UsageError("pareto", problem); }

struct ParetoOptions {
    DataSource source;
    std::string category, count, by;
    double other = 95;
    int decimals = 2;
    std::string svg, png;
    int width = 1000, height = 700;
    OutputOptions output;
};

// Every level's rows in one table, the level first.
ResultTable ByLevelTable(const ParetoResult& r, const std::string& byName) {
    ResultTable t;
    t.caption = r.title;
    t.header = {byName, "Category", "Count", "Percent", "Cum %"};
    for (const ParetoChartData& c : r.charts)
        for (int row = 1; row <= c.table.RowCount(); ++row) {
            std::vector<ResultCell> cells{c.level};
            for (int col = 0; col < c.table.ColumnCount(); ++col) {
                const auto value = c.table.Value(col, row);
                cells.push_back(value ? ResultCell(c.table.Cell(col, row), *value) : ResultCell(c.table.Cell(col, row)));
            }
            t.AddRow(cells);
        }
    return t;
}

int RunPareto(const ParetoOptions& o) {
    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    ParetoRequest req;
    req.categoryColumn = FindColumn(s, o.category);
    if (req.categoryColumn == 0) return ParetoUsage("No such column: " + o.category);
    if (!o.count.empty() && (req.countColumn = FindColumn(s, o.count)) == 0) return ParetoUsage("No such column: " + o.count);
    if (!o.by.empty() && (req.byColumn = FindColumn(s, o.by)) == 0) return ParetoUsage("No such column: " + o.by);
    req.otherThreshold = o.other;
    req.decimals = o.decimals;
    const ParetoResult r = AnalysePareto(s, req);
    if (!r.ok) return 1;
    ResultOutput out("pareto", o.output);
    out.SetSource(s, s.DataFilename);
    if (req.byColumn != 0) {
        out.Table("pareto", ByLevelTable(r, o.by));
    } else {
        ResultTable t = r.charts.front().table;
        t.caption = r.title;
        out.Table("pareto", t);
    }
    if (const int code = out.Finish(); code != 0) return code;
    if (o.svg.empty() && o.png.empty()) return 0;
#ifdef AMBROLUX_CLI_CHARTS
    gui::ParetoChartPlot* chart = nullptr;  // owned by the plot
    return WriteChartFiles(o.width, o.height, false, {o.svg, o.png}, [&](QCustomPlot& plot, bool) {
        if (!chart) chart = new gui::ParetoChartPlot(&plot);
        chart->Draw(r, QString());
    });
#else
    return WriteChartFiles(o.width, o.height, false, {o.svg, o.png}, {});
#endif
}

const CliCommandRegistration kPareto{
    "pareto", "Pareto chart of defect categories", [](CLI::App& app) {
        auto o = std::make_shared<ParetoOptions>();
        app.description(
            "The Pareto Chart window without a desktop: the categories in descending order of their counts\n"
            "with the cumulative percentage; those after the one whose cumulative percentage first reaches\n"
            "--other go together as \"Other\", kept last.");
        AddDataFileArgument(app, o->source);
        app.add_option("--category", o->category, "the defect-category column (text or numbers)")
            ->type_name("COL")
            ->required();
        app.add_option("--count", o->count, "a column of counts (default: every row counts once)")->type_name("COL");
        app.add_option("--by", o->by, "one chart per level of this column, in one category order")->type_name("COL");
        app.add_option("--other", o->other, "cumulative percent after which categories become Other (default 95; 100: none)")
            ->type_name("PCT")
            ->check(CLI::Range(0.0, 100.0));
        app.add_option("--decimals", o->decimals, "decimals of the percentages, 0-9 (default 2)")
            ->type_name("N")
            ->check(CLI::Range(0, 9));
        AddChartFileOptions(app, o->svg, o->png, o->width, o->height, "Chart files");
        AddFormatOption(app, o->output);
        app.footer(
            "Exit status: 0 when the chart was made; 1 when the data were refused (the message goes to stderr);\n"
            "2 on bad usage.");
        return [o] { return RunPareto(*o); };
    }};

}  // namespace
}  // namespace amx::cli
