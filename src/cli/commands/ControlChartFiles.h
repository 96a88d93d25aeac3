#pragma once
// Control chart files from the command line: a drawing description drawn
// with the desktop's chart library on the offscreen platform and saved as
// SVG or PNG (any extension the chart windows save).
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "spc/ControlChartDrawing.h"

class QCustomPlot;

namespace amx::cli {

struct ControlChartFileStyle {
    int width = 1000, height = 700;
    int pointSize = 3, lineWidth = 1;
    int axisDecimals = -1;  // -1 floating
    bool blackAndWhite = false;
};

// The chart-file options both control-chart commands share: the files, their
// size, and the View menu items every control chart window has.
struct ControlChartFileOptions {
    std::string svg, png;
    int width = 1000, height = 700;
    int pointSize = 3, lineWidth = 1;
    bool zones = false, codes = false, noViolations = false, noConnect = false;
    bool limitInfo = false, fileMods = false, blackAndWhite = false;
    std::string axisDecimals = "floating";

    bool Wanted() const { return !svg.empty() || !png.empty(); }
    int AxisDecimals() const { return axisDecimals.size() == 1 ? axisDecimals[0] - '0' : -1; }
    ControlChartFileStyle Style() const;
    // Copies the shared View items into a chart window's view; codes only
    // show with the violations, as in the windows.
    template <class View>
    void ApplyTo(View& v) const {
        v.pointSize = pointSize;
        v.lineWidth = lineWidth;
        v.axisDecimals = AxisDecimals();
        v.blackAndWhite = blackAndWhite;
        v.zones = zones;
        v.violations = !noViolations;
        v.codes = codes && v.violations;
        v.connect = !noConnect;
        v.limitInfo = limitInfo;
        v.fileMods = fileMods;
    }
};

// --width and --height of a chart file, the same for every chart a command draws.
void AddChartSizeOptions(CLI::App& app, int& width, int& height, const char* group);
// --svg and --png for one chart, with its size.
void AddChartFileOptions(CLI::App& app, std::string& svg, std::string& png, int& width, int& height,
                         const char* group);

inline constexpr const char* ControlChartViewGroup = "Chart view (the chart window's View menu)";

// The View items every control chart window has, under ControlChartViewGroup:
// --no-connect, --limit-info, --file-mods, --bw, --point-size, --line-width.
void AddChartViewOptions(CLI::App& app, ControlChartFileOptions& o);

// Declares the options above: the files under `filesGroup`, the View items
// under "Chart view (the chart window's View menu)" (returned, for a
// command's own View items), with `codesItem` the window's name for --codes.
const char* AddControlChartFileOptions(CLI::App& app, ControlChartFileOptions& o, const char* filesGroup,
                                       const char* codesItem);

// Runs `draw` with the desktop's chart library started on the offscreen
// platform. Without the chart library it says so on stderr and returns 1.
int WithOffscreenCharts(const std::function<int()>& draw);

// Any chart window's drawing into files: an offscreen plot of the size, in
// black and white when asked, drawn by `draw` (told whether the file is a
// vector format) for every non-empty path and saved as the windows save. 0 on
// success, 1 when a file could not be written or this build has no chart
// library (the message on stderr).
int WriteChartFiles(int width, int height, bool blackAndWhite, const std::vector<std::string>& paths,
                    const std::function<void(QCustomPlot& plot, bool vectorFile)>& draw);

// Writes `d` into every non-empty path. 0 on success, 1 when a file could not
// be written or this build has no chart library (the message on stderr).
int WriteControlChartFiles(const ControlChartDrawing& d, const ControlChartFileStyle& style,
                           const std::vector<std::string>& paths);

}  // namespace amx::cli
