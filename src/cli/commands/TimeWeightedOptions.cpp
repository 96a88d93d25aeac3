#include "TimeWeightedOptions.h"

#include <cstdio>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../ReportFile.h"
#include "CliMessages.h"
#include "report/ReportDocument.h"
#include "session/Session.h"
#include "worksheet/DataList.h"
#include "worksheet/modifications/FileModText.h"

namespace amx::cli {

namespace {

bool TimeWeightedSigmaMethodOf(const std::string& text, TimeWeightedSigma& out) {
    const std::string t = Lower(text);
    if (t == "mr") out = TimeWeightedSigma::MovingRange;
    else if (t == "range") out = TimeWeightedSigma::Range;
    else if (t == "sd") out = TimeWeightedSigma::StdDev;
    else if (t == "pooled") out = TimeWeightedSigma::Pooled;
    else return false;
    return true;
}

// The setup from the options; 0, or the usage error's exit code.
int TimeWeightedSetupFrom(const Session& s, const SeriesOptions& o, const TimeWeightedRun& run, TimeWeightedSetup& t) {
    auto usage = [&](const std::string& text) { return UsageError(run.command, text); };
    t.measure = FindColumn(s, o.measure);
    if (t.measure == 0) return usage("No such column: " + o.measure);
    if (!o.sample.empty()) {
        t.sampleColumn = FindColumn(s, o.sample);
        if (t.sampleColumn == 0) return usage("No such column: " + o.sample);
    }
    t.subgroupSize = o.size > 0 ? o.size : 1;
    t.needSigma = run.needSigma;
    t.targetText = o.target;
    t.sigmaText = o.sigma;
    t.mrSpan = o.mrSpan;
    // Without a method: the moving range for individual values, R-bar for
    // subgroups, as the setup window starts.
    t.sigmaMethod = t.Individual() ? TimeWeightedSigma::MovingRange : TimeWeightedSigma::Range;
    if (!o.sigmaMethod.empty() && !TimeWeightedSigmaMethodOf(o.sigmaMethod, t.sigmaMethod))
        return usage("--sigma-method takes mr, range, sd or pooled");
    t.statistic = Lower(o.statistic) == "median" ? SubgroupStatistic::Median : SubgroupStatistic::Mean;
    return 0;
}

TimeWeightedView TimeWeightedViewFrom(const SeriesOptions& o) {
    const ControlChartFileOptions& c = o.chart;
    TimeWeightedView v;
    v.pointSize = c.pointSize;
    v.lineWidth = c.lineWidth;
    v.blackAndWhite = c.blackAndWhite;
    v.violations = !c.noViolations;
    v.connect = !c.noConnect;
    v.limitInfo = c.limitInfo;
    v.fileMods = c.fileMods;
    v.showRaw = !o.noRaw;
    return v;
}

}  // namespace

void AddSeriesOptions(CLI::App& app, SeriesOptions& o, bool withSigma) {
    AddDataFileArgument(app, o.source);
    const char* data = "Data (names or numbers of columns)";
    app.add_option("--measure", o.measure, "the measure column")->type_name("COL")->required()->group(data);
    auto* size = app.add_option("--size", o.size, "constant subgroup size (default: individual values)")
                     ->type_name("N")
                     ->check(CLI::Range(1, 999))
                     ->group(data);
    app.add_option("--sample", o.sample, "subgroups by this column's values")
        ->type_name("COL")
        ->excludes(size)
        ->group(data);
    if (withSigma) {
        const char* centre = "Target and sigma";
        app.add_option("--target", o.target, "the in-control mean mu0 (default: the grand mean)")
            ->type_name("X")
            ->group(centre);
        auto* sigma = app.add_option("--sigma", o.sigma, "historical sigma of one value (default: estimated)")
                          ->type_name("S")
                          ->group(centre);
        app.add_option("--sigma-method", o.sigmaMethod,
                       "mr (individuals: average moving range / d2, the default), range (R-bar/d2, the default "
                       "for subgroups), sd (s-bar/c4) or pooled")
            ->type_name("METHOD")
            ->excludes(sigma)
            ->group(centre);
        app.add_option("--mr-span", o.mrSpan, "moving-range span, 2-30 (default 2)")
            ->type_name("W")
            ->check(CLI::Range(2, 30))
            ->group(centre);
    } else {
        app.add_option("--statistic", o.statistic, "subgroups plotted by their mean (default) or median")
            ->type_name("mean|median")
            ->check(CLI::IsMember({"mean", "median"}, CLI::ignore_case))
            ->group(data);
    }
    const char* output = "Output";
    app.add_option("--decimals", o.decimals, "decimals of the report and table, 0-9 (default 4)")
        ->type_name("D")
        ->check(CLI::Range(0, 9))
        ->group(output);
    app.add_option("--rtf", o.rtfPath, "also save the report (rich text for .rtf, else text)")
        ->type_name("PATH")
        ->group(output);
    AddFormatOption(app, o.output);
    AddChartFileOptions(app, o.chart.svg, o.chart.png, o.chart.width, o.chart.height, "Chart files");
    AddChartViewOptions(app, o.chart);
    if (withSigma)
        app.add_flag("--no-signals", o.chart.noViolations, "do not colour signalling points")
            ->group(ControlChartViewGroup);
}

int RunTimeWeighted(const SeriesOptions& o, const TimeWeightedRun& run) {
    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (run.check) {
        const std::string problem = run.check();
        if (!problem.empty()) {
            messages.Error(problem);
            return 1;
        }
    }
    if (!LoadDataFile(s, o.source)) return 1;
    TimeWeightedSetup setup;
    if (const int rc = TimeWeightedSetupFrom(s, o, run, setup)) return rc;
    TimeWeightedSeries series;
    std::string message;
    if (!LoadTimeWeightedSeries(s, setup, series, message)) {
        messages.Error(message);
        return 1;
    }
    message = run.compute(s, series);
    if (!message.empty()) {
        messages.Error(message);
        return 1;
    }

    ReportDocument pane;
    OutputWriter writer;
    writer.SetOutputPane(&pane);
    ReportPreamble preamble;
    preamble.title = run.title;
    preamble.clearBeforeDisplay = true;
    preamble.fileName = s.DataFilename;
    preamble.selectionLines = {TimeWeightedSelectionLine(series)};
    if (GetFileModString(s)) preamble.fileModText = s.FileModString;
    WriteReportPreamble(writer, preamble);
    run.writeBody(s, writer, o.decimals);

    ResultOutput out(run.command, o.output);
    out.SetSource(s, s.DataFilename);
    if (!out.Csv()) out.Report(pane);
    LazyResultTable points = run.points(s, o.decimals);
    points.caption = run.title + ": " + series.measureName;
    out.Table("points", points);
    if (run.extraTables && o.output.format == OutputFormat::Json)
        for (const auto& [name, table] : run.extraTables(s, o.decimals)) out.Table(name, table);
    if (const int rc = out.Finish()) return rc;
    if (!SaveRtfReport(pane, o.rtfPath, "File Error!")) return 1;

    if (!o.chart.Wanted()) return 0;
    return WriteControlChartFiles(run.drawing(s, TimeWeightedViewFrom(o)), o.chart.Style(), {o.chart.svg, o.chart.png});
}

}  // namespace amx::cli
