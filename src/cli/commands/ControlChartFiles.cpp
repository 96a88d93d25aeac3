#include "ControlChartFiles.h"

#include <cstdio>

#include "CliMessages.h"

#ifdef AMBROLUX_CLI_CHARTS
#include <QApplication>
#include <QtGlobal>
#include <memory>
#include <qcustomplot.h>

#include "charts/ChartCommands.h"
#include "charts/ChartStyle.h"
#include "charts/ControlChartPlot.h"
#endif

namespace amx::cli {

#ifdef AMBROLUX_CLI_CHARTS
namespace {

// Qt's start-up notices (no runtime folder outside a desktop session, and the
// like) are not the program's messages: scripts read stderr for errors, so
// only warnings about the drawing itself get through.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    if (text.startsWith("QStandardPaths:")) return;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace
#endif

void AddChartSizeOptions(CLI::App& app, int& width, int& height, const char* group) {
    app.add_option("--width", width, "chart width in pixels (default 1000)")
        ->type_name("PX")
        ->check(CLI::Range(200, 20000))
        ->group(group);
    app.add_option("--height", height, "chart height in pixels (default 700)")
        ->type_name("PX")
        ->check(CLI::Range(150, 20000))
        ->group(group);
}

void AddChartFileOptions(CLI::App& app, std::string& svg, std::string& png, int& width, int& height,
                         const char* group) {
    app.add_option("--svg", svg, "draw the chart into this SVG file")->type_name("PATH")->group(group);
    app.add_option("--png", png, "draw the chart into this PNG file")->type_name("PATH")->group(group);
    AddChartSizeOptions(app, width, height, group);
}

const char* AddControlChartFileOptions(CLI::App& app, ControlChartFileOptions& o, const char* filesGroup,
                                       const char* codesItem) {
    AddChartFileOptions(app, o.svg, o.png, o.width, o.height, filesGroup);
    const char* view = ControlChartViewGroup;
    app.add_flag("--zones", o.zones, "Display Zones")->group(view);
    app.add_flag("--codes", o.codes, codesItem)->group(view);
    app.add_flag("--no-violations", o.noViolations, "do not colour points flagged by the tests")->group(view);
    AddChartViewOptions(app, o);
    app.add_option("--axis-decimals", o.axisDecimals, "vertical axis decimals, 0-9 or floating (default)")
        ->type_name("N|floating")
        ->check(CLI::IsMember({"floating", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, CLI::ignore_case))
        ->group(view);
    return view;
}

void AddChartViewOptions(CLI::App& app, ControlChartFileOptions& o) {
    const char* view = ControlChartViewGroup;
    app.add_flag("--no-connect", o.noConnect, "do not connect the points")->group(view);
    app.add_flag("--limit-info", o.limitInfo, "Add Limit Information to Chart")->group(view);
    app.add_flag("--file-mods", o.fileMods, "Add File Modifications to Chart")->group(view);
    app.add_flag("--bw", o.blackAndWhite, "black and white")->group(view);
    app.add_option("--point-size", o.pointSize, "point size, 1-25 (default 3)")
        ->type_name("N")
        ->check(CLI::Range(1, 25))
        ->group(view);
    app.add_option("--line-width", o.lineWidth, "line thickness, 1-10 (default 1)")
        ->type_name("N")
        ->check(CLI::Range(1, 10))
        ->group(view);
}

ControlChartFileStyle ControlChartFileOptions::Style() const {
    ControlChartFileStyle style;
    style.width = width;
    style.height = height;
    style.pointSize = pointSize;
    style.lineWidth = lineWidth;
    style.axisDecimals = AxisDecimals();
    style.blackAndWhite = blackAndWhite;
    return style;
}

int WithOffscreenCharts(const std::function<int()>& draw) {
#ifdef AMBROLUX_CLI_CHARTS
    // Headless: the offscreen platform, whatever the environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQtMessages);
    static int argc = 1;
    static char name[] = "ambrolux-cli";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    if (!QApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
    return draw();
#else
    (void)draw;
    std::fputs("Chart files need the desktop build of Ambrolux (its chart library).\n", stderr);
    return 1;
#endif
}

int WriteChartFiles(int width, int height, bool blackAndWhite, const std::vector<std::string>& paths,
                    const std::function<void(QCustomPlot& plot, bool vectorFile)>& draw) {
#ifdef AMBROLUX_CLI_CHARTS
    return WithOffscreenCharts([&] {
        gui::ChartConventions::Instance().SetBlackAndWhite(blackAndWhite);
        QCustomPlot plot;
        plot.resize(width, height);
        gui::ApplyChartConventions(&plot);
        StderrMessages messages;
        for (const std::string& path : paths) {
            if (path.empty()) continue;
            const QString file = QString::fromStdString(path);
            draw(plot, file.endsWith(".svg", Qt::CaseInsensitive) || file.endsWith(".pdf", Qt::CaseInsensitive));
            if (!gui::SaveChartToFile(&plot, file, messages)) return 1;
        }
        return 0;
    });
#else
    (void)width, (void)height, (void)blackAndWhite, (void)paths, (void)draw;
    return WithOffscreenCharts({});
#endif
}

int WriteControlChartFiles(const ControlChartDrawing& d, const ControlChartFileStyle& style,
                           const std::vector<std::string>& paths) {
#ifdef AMBROLUX_CLI_CHARTS
    gui::ControlChartPlot* chart = nullptr;  // owned by the plot
    gui::ControlChartStyle s;
    s.pointSize = style.pointSize;
    s.lineWidth = style.lineWidth;
    s.axisDecimals = style.axisDecimals;
    return WriteChartFiles(style.width, style.height, style.blackAndWhite, paths, [&](QCustomPlot& plot, bool vector) {
        if (!chart) chart = new gui::ControlChartPlot(&plot);
        // A vector file keeps its points as circles, not as pictures of circles.
        s.vectorPoints = vector;
        chart->Draw(d, s);
    });
#else
    (void)d;
    return WriteChartFiles(style.width, style.height, style.blackAndWhite, paths, {});
#endif
}

}  // namespace amx::cli
