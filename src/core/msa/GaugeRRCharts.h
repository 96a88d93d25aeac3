#pragma once
// What the graphs page of a gauge R&R study shows, without a drawing
// library: the components of variation as grouped bars, the X-bar and R (or
// s) charts by operator (parts as slots, operators as sets, limits from the
// control-chart constants), the measurements by part and by operator as box
// plots, and for a crossed study the operator × part interaction.
#include <string>
#include <vector>

#include "explore/GroupPlotData.h"
#include "spc/ControlChartDrawing.h"

namespace amx {

struct Session;
struct GaugeRRRun;

struct GaugeBarsChart {
    std::vector<std::string> title;
    std::vector<std::string> categories;  // "Gauge R&R", "Repeat", "Reprod", "Part-to-Part"
    struct Series {
        std::string name;  // "% Contribution", "% Study Var", "% Tolerance", "% Process"
        std::vector<double> values;
    };
    std::vector<Series> series;
};

struct GaugeInteractionChart {
    std::vector<std::string> title;
    std::vector<std::string> parts;
    struct Line {
        std::string name;           // the operator
        std::vector<double> means;  // per part
    };
    std::vector<Line> lines;
    double yMin = 0, yMax = 1;
};

struct GaugeRRCharts {
    std::vector<std::string> title;
    GaugeBarsChart components;
    ControlChartDrawing controlCharts;
    GroupPlotData byPart, byOperator;
    bool haveInteraction = false;
    GaugeInteractionChart interaction;
};

// `useStdDev` draws s charts in place of R charts.
GaugeRRCharts BuildGaugeRRCharts(Session& s, const GaugeRRRun& run, bool useStdDev);

}  // namespace amx
