#pragma once
// The Explore histograms and frequency tables: one selection drawn as a
// histogram or frequency polygon (with the normal curve, specification lines
// and process limits), or every selection tabulated over common intervals.
// The intervals and the counting are the capability module's
// (capability/HistogramIntervals.h); the windows and the command line only
// draw or print what these routines return.
#include <string>
#include <utility>
#include <vector>

#include "report/ResultTable.h"

namespace amx {

struct Session;
struct TRunInfo;

// ---- the selection list -------------------------------------------------------

// The histogram window's list: every item of the run (SetupVarList), with
// "(All)" first when there are several. Loads the first entry, and sets
// GrandLow/GrandHigh from all the data. Empty when there is nothing to draw.
std::vector<std::string> SetupHistogramList(Session& s, TRunInfo& ri);
// Loads list entry `entry` (0-based; "(All)" is entry 0 when the list has
// it) into the current sample and names it.
void LoadHistogramEntry(Session& s, TRunInfo& ri, int entry);

// ---- the histogram --------------------------------------------------------------

struct HistogramOptions {
    bool polygon = false;        // "&Type": "Frequency Polygons"
    bool constantX = false;      // "&Constant &X Axis"
    bool normalCurve = false;    // "&Normal Curve"
    bool useWidth = false;       // "&Interval Size" box and its text
    std::string widthText = "0";
    bool useFirst = false;       // "First Midpoint" box and its text
    std::string firstText = "0";
    bool relative = false;       // "&Relative Frequencies"
    bool specs = true;           // "&Display Specifications"
    bool processLimits = false;  // "Display Process &Limits"
    bool fileMods = false;       // "Add File &Modifications to Chart"
    // Further labelled lines a caller draws (a gauge study's reference and
    // its window), kept on the axis like the specifications.
    std::vector<std::pair<double, std::string>> markers;
};

struct HistogramLine {
    double x = 0, top = 0;  // from 0 up to top
    std::string label;      // "LSL", "USL", "Target", "Mean", "LPL", "UPL"
    bool processLimit = false;
};

struct HistogramChart {
    bool empty = true;     // nothing drawn (no list entry or no values)
    long long n = 0;
    std::string title;     // "Histogram: …" or "Frequency Polygon: …"
    std::string xTitle;    // MeasureName
    std::string yTitle;    // "Frequency" or "Relative Frequency"
    std::string footnote;  // the file modifications on one line, or empty
    std::string nLabel;    // "n=" + n
    std::string sizeUsed;  // "Size Used: (…)"
    std::string firstUsed; // "First Used: (…)"
    std::string message;   // why a typed interval size or first midpoint was not used
    bool polygon = false, relative = false;
    long double width = 1, first = 0;
    // Bars (or polygon points): midpoints and heights, the closing empty bar
    // and the extension's empty bars included.
    std::vector<double> mids, heights;
    std::vector<long long> counts;  // counts of the drawn intervals, first midpoint on
    double yTop = 1;                // 1.2·c_max·r, sets the vertical range
    std::vector<HistogramLine> lines;
    std::vector<double> curveX, curveY;  // the normal curve
    double axisMin = 0, axisMax = 1, axisStep = 1;
};

// Draws the current sample (sorted here). `allEntry` is true when "(All)" of
// several entries is shown.
HistogramChart BuildHistogram(Session& s, const TRunInfo& ri, const HistogramOptions& o, bool allEntry);

// ---- the frequency table ----------------------------------------------------------

enum class FrequencyType { Frequencies = 0, Relative, Cumulative };

struct FrequencyTableOptions {
    FrequencyType type = FrequencyType::Frequencies;
    int decimals = 4;  // 0..9, the two relative types
    bool useWidth = false;
    std::string widthText = "0";
    bool useFirst = false;
    std::string firstText = "0";
};

struct FrequencyTable : ResultTable {
    long double width = 1, first = 0;
    std::string message;  // why a typed value was not used
};

// Column 0 the midpoints, then one column per selection of the run; empty
// cells for intervals without values. No rows when there are no values.
FrequencyTable BuildFrequencyTable(Session& s, TRunInfo& ri, const FrequencyTableOptions& o);

}  // namespace amx
