#include "GaugeOptions.h"

#include "../CliCommand.h"
#include "../ReportFile.h"
#include "../ResultOutput.h"
#include "ControlChartFiles.h"
#include "report/ReportDocument.h"

#ifdef AMBROLUX_CLI_CHARTS
#include <QApplication>
#include <QLayout>

#include "CliMessages.h"
#include "charts/ChartPage.h"
#include "charts/ChartStyle.h"
#endif

namespace amx::cli {

void AddToleranceOptions(CLI::App& app, ToleranceOptions& o, const char* group) {
    auto* tol = app.add_option("--tolerance", o.tolerance, "the tolerance (USL - LSL)")->type_name("T")->group(group);
    auto* usl = app.add_option("--usl", o.usl, "upper specification limit")->type_name("X")->group(group);
    auto* lsl = app.add_option("--lsl", o.lsl, "lower specification limit")->type_name("X")->group(group);
    tol->excludes(usl)->excludes(lsl);
}

GaugeTolerance ToGaugeTolerance(const ToleranceOptions& o) {
    GaugeTolerance t;
    t.haveTolerance = o.tolerance.has_value();
    t.haveUsl = o.usl.has_value();
    t.haveLsl = o.lsl.has_value();
    t.tolerance = o.tolerance.value_or(0);
    t.usl = o.usl.value_or(0);
    t.lsl = o.lsl.value_or(0);
    return t;
}

int WriteGaugeRun(Session& s, const GaugeRunOutput& o, const std::vector<std::pair<std::string, ResultTable>>& tables,
                  const ReportDocument& pane) {
    const std::string& page = o.page;
    if (!page.empty()) {
        std::string names;
        bool known = false;
        for (const auto& entry : tables) {
            known = known || entry.first == page;
            names += (names.empty() ? "" : ", ") + entry.first;
        }
        if (!known) return UsageError(o.command, "--page: this run's tables are " + names);
    }
    ResultOutput out(o.command, o.output);
    out.SetSource(s, o.dataFile);
    const OutputFormat format = o.output.format;
    if (format != OutputFormat::Csv) out.Report(pane);
    // Text output is the report; JSON and CSV carry the tables at full precision.
    if (format != OutputFormat::Text)
        for (const auto& [name, table] : tables)
            if (page.empty() || name == page) out.Table(name, table);
    if (!SaveRtfReport(pane, o.rtfPath, "File Error!")) return 1;
    return out.Finish();
}

void AddPageFileOptions(CLI::App& app, PageFileOptions& o, int width, int height) {
    o.width = width;
    o.height = height;
    const char* group = "Graphs page (as the window's Graphs page draws it)";
    app.add_option("--svg", o.svg, "write the graphs page as SVG (.svg added when missing)")->type_name("FILE")->group(group);
    app.add_option("--png", o.png, "write the graphs page as PNG (.png added when missing)")->type_name("FILE")->group(group);
    AddChartSizeOptions(app, o.width, o.height, group);
    app.add_flag("--bw", o.blackAndWhite, "black and white")->group(group);
}

int WritePageFiles(const PageFileOptions& o, const std::function<void(gui::ChartPage& page)>& draw) {
#ifdef AMBROLUX_CLI_CHARTS
    return WithOffscreenCharts([&] {
        gui::ChartConventions::Instance().SetBlackAndWhite(o.blackAndWhite);
        gui::ChartPage page;
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(o.width, o.height);
        draw(page);
        page.show();
        page.layout()->activate();
        draw(page);
        StderrMessages messages;
        for (const auto& [path, ext] : {std::pair{o.svg, std::string(".svg")}, std::pair{o.png, std::string(".png")}}) {
            if (path.empty()) continue;
            QString file = QString::fromStdString(path);
            if (!file.endsWith(QString::fromStdString(ext), Qt::CaseInsensitive)) file += QString::fromStdString(ext);
            if (!gui::SavePictureToFile(page.Picture(), file, messages)) return 1;
        }
        return 0;
    });
#else
    (void)o, (void)draw;
    return WithOffscreenCharts({});
#endif
}

}  // namespace amx::cli
