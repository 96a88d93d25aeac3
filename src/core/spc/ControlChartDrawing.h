#pragma once
// What a control chart window draws, without any drawing library: the slots
// along the horizontal axis, each panel's step lines, zone bands, points and
// vertical range, the set separators, test codes, point labels, titles and
// footnote lines. The variables chart fills two panels (location above
// dispersion), the attributes chart one; gui/charts turns the description
// into plot objects, and the tests check the description itself.
#include <cstdint>
#include <string>
#include <vector>

#include "common/Sentinels.h"

namespace amx {

// Roles of the chart's pens and brushes; the palette (colour or black and
// white) gives the colour of each.
enum class ChartInk : std::uint8_t {
    Limit,       // UCL, LCL, USL, LSL
    Centerline,
    Target,
    Point,       // statistic points and their connecting lines
    Flagged,     // points marked by a test
    Individual,  // every value of a subgroup
    Sigma,       // grand mean +/- 3 process sigma
    ZoneInner,   // within one standard error of the centerline
    ZoneMiddle,  // between one and two standard errors
    ZoneOuter,   // from two standard errors to the limit
    Separator,
    Faint,       // the statistics behind a smoothed series (EWMA)
};

enum class ChartStroke : std::uint8_t { Solid, Dash, Dot };

// A value per slot (index 0 unused, 1 .. slotCount), MissingValue where the
// line has a gap, drawn as steps centred on the slots.
struct ChartStepLine {
    std::string title;
    ChartInk ink = ChartInk::Limit;
    ChartStroke stroke = ChartStroke::Solid;
    bool heavy = true;  // limit lines are one pixel heavier than the statistic lines
    std::vector<double> y;
    // The path the steps follow: vertices (x, y), a NaN pair between pieces.
    // Each valued slot gets a horizontal segment from half way to its left
    // neighbour to half way to its right one; neighbouring valued slots are
    // joined by a vertical segment at the halfway position; a gap slot
    // draws nothing and joins nothing. Equal neighbours share one segment.
    std::vector<double> px, py;
};

// A zone band: filled between lower and upper of each slot (MissingValue in
// either leaves the slot out), the slot's width wide.
struct ChartZoneBand {
    ChartInk ink = ChartInk::ZoneInner;
    std::vector<double> lower, upper;
    // Step paths of both edges on common keys, with NaN gaps; slots whose
    // edges both equal their left neighbour's share its vertices.
    std::vector<double> px, pyLower, pyUpper;
};

// A horizontal line across the chart (the specification lines).
struct ChartLevelLine {
    std::string title;
    ChartInk ink = ChartInk::Limit;
    ChartStroke stroke = ChartStroke::Dash;
    double y = 0.0;
    double x0 = 0.0, x1 = 0.0;  // from the first to the last slot
};

// Points of one series, in slot order.
struct ChartPointSeries {
    std::string title;
    ChartInk ink = ChartInk::Point;
    bool small = false;     // individual values: half the point size plus one
    int labelSeries = -1;   // 0 location, 1 dispersion: its points take user labels
    std::vector<double> x;  // slot positions
    std::vector<double> y;
    std::vector<std::uint8_t> flagged;   // drawn in the flagged ink
    std::vector<std::uint8_t> joinPrev;  // a connecting line from the previous point
    std::vector<int> slot;               // the slot of each point
};

struct ChartPanel {
    std::string axisTitle;
    double yMin = 0.0, yMax = 1.0;
    std::vector<ChartZoneBand> bands;
    std::vector<ChartStepLine> steps;
    std::vector<ChartLevelLine> levels;
    std::vector<ChartPointSeries> points;
    // Points that are not drawn but answer the read-out (the zone markers at
    // CL + SE and CL - SE), in slot order.
    std::vector<ChartPointSeries> markers;
};

// A set separator: the black line midway between two slots, and the set's
// label written white on black just right of it at the top of the plot. The
// first set has its label at the left edge and no line.
struct ChartSetMark {
    double x = 0.0;
    bool line = true;
    std::string label;
};

struct ChartCodeText {
    double x = 0.0;
    std::string text;
};

struct ChartPointLabel {
    int panel = 0;
    int series = 0;  // 0 location, 1 dispersion
    int slot = 0;
    double x = 0.0, y = 0.0;
    std::string text;
};

struct ControlChartDrawing {
    std::vector<std::string> title;     // lines, top first
    std::vector<std::string> footnote;  // lines, top first
    std::string xTitle;
    bool xLabelsTurned = false;            // labels at 315 degrees
    int slotCount = 0;
    std::vector<std::string> slotLabel;    // 1 .. slotCount; empty for a break slot
    double xMin = 0.0, xMax = 1.0;
    // One panel, or two stacked on the shared horizontal axis with the top
    // one given `sizing` percent of the height.
    std::vector<ChartPanel> panels;
    int sizing = 60;
    bool connect = true;
    bool blackAndWhite = false;
    // Title and footnote in blue rather than black (the attributes chart's
    // convention; black in black and white either way).
    bool titleInBlue = false;
    std::vector<ChartSetMark> sets;
    std::vector<ChartCodeText> codes;   // in slot order, only non-blank ones
    std::vector<ChartPointLabel> labels;
    // Read-out titles: the leading word "Location" becomes "Dispersion" when
    // only the dispersion chart is shown.
    bool dispersionOnly = false;
};

// The horizontal slot of every point (index 1 .. N) of a point table's break
// column: a break leaves the slot after its point empty (none after the
// last point). slotCount gets the number of slots.
std::vector<int> BreakSlots(const std::vector<double>& breakColumn, int N, int& slotCount);

// A chart's point table columns (index 1 .. N) that its zones are drawn from.
struct ZoneColumns {
    const std::vector<double>& lcl;
    const std::vector<double>& cl;
    const std::vector<double>& ucl;
    const std::vector<double>& se;
};

// The zone bands with their edges by slot, their paths still empty: from
// CL - SE to CL + SE, out to 2 SE on each side, and from there to the
// limits; each edge stops at the limits where they exist (and at zero with
// floorAtZero). Only the bands that some point has; in black and white only
// the two middle ones.
std::vector<ChartZoneBand> ZoneBands(const ZoneColumns& cols, const std::vector<int>& slot, int N, int slotCount,
                                     bool floorAtZero, bool blackAndWhite);

// The zone markers the read-out names, prefix + "Zone 1a" at CL + SE and
// prefix + "Zone 1b" at CL - SE, at the slot of every point (1 .. N) that
// has both CL and SE; nothing when none has.
void AddZoneMarkers(ChartPanel& panel, const std::string& prefix, const std::vector<double>& cl,
                    const std::vector<double>& se, const std::vector<int>& slot, int N);

// The step path of per-slot values (index 0 unused), slot s at x = s.
void StepPath(const std::vector<double>& y, std::vector<double>& px, std::vector<double>& py);

// The vertical range of a panel from its smallest and largest value,
// widened by `fraction` of the span at both ends. A zero span (a single
// value, or several equal ones) is padded, since an axis cannot show an
// empty range; with floorAtZero the lower end is not below 0 and never
// passes the upper end. Nothing valid gives 0 .. 1.
void WidenRange(double lo, double hi, double fraction, bool floorAtZero, double& outLo, double& outHi);

// The "Line Title" of the read-out.
std::string ReadOutTitle(const ControlChartDrawing& d, const std::string& title);

// "X=" + slot label + "  Y=" + value in general format.
std::string ReadOutValue(const ControlChartDrawing& d, double x, double y);

}  // namespace amx
