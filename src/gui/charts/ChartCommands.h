#pragma once
// Saving, copying and printing a chart. Vector formats (.svg, .pdf) stand
// where the desktop once offered metafiles; bitmaps are .png, .jpg and .bmp.
#include <QSize>
#include <QString>
#include <functional>

#include "output/ReportOutput.h"

class QCPPainter;
class QCustomPlot;
class QPrinter;
class QWidget;

namespace amx {
class Messages;
}

namespace amx::gui {

QString ChartSaveFilter();

// Saves the chart by the upper-cased extension of `path`. Any other
// extension gives "File Extension Not Valid!" and writes nothing. False when
// nothing was written.
// jpegQuality (1 to 100) is used for .jpg only.
bool SaveChartToFile(QCustomPlot* plot, const QString& path, Messages& messages, int jpegQuality = 90);
// The picture save dialog (and for .jpg the JPEG options dialog), then
// SaveChartToFile; cancelling either does nothing.
void SaveChart(QCustomPlot* plot, QWidget* parent, Messages& messages);

// The chart to the clipboard, as SVG and as a bitmap, then the notice
// "Graph Copied to Clipboard!" for 2 seconds.
void CopyChart(QCustomPlot* plot, Messages& messages);

// The chart as the sketch a report is printed with, stretched into the
// picture rectangle.
SketchPainter ChartSketch(QCustomPlot* plot);

// The chart on one page with 5 % margins on every side, stretched to fill
// them (its aspect ratio is not kept).

bool PrintChartOn(QPrinter& printer, QCustomPlot* plot);
void PrintChart(QCustomPlot* plot, QWidget* parent, Messages& messages);

// The same commands for a picture that is more than one chart (a page of
// charts under a title): its size and what paints it at that size from the
// top left corner, every chart in it as vectors.
struct ChartPicture {
    QSize size;
    std::function<void(QCPPainter& painter)> paint;
    // A page of charts prints landscape in its proportions; a single chart
    // is stretched to the sheet.
    bool keepProportions = false;
};
bool SavePictureToFile(const ChartPicture& picture, const QString& path, Messages& messages, int jpegQuality = 90);
void SavePicture(const ChartPicture& picture, QWidget* parent, Messages& messages);
void CopyPicture(const ChartPicture& picture, Messages& messages);
bool PrintPictureOn(QPrinter& printer, const ChartPicture& picture);
void PrintPicture(const ChartPicture& picture, QWidget* parent, Messages& messages);
// The picture as laid out when the report is printed or copied, in its
// proportions, through SVG so it stays vector on any device.
SketchPainter PictureSketch(std::function<ChartPicture()> picture);

}  // namespace amx::gui
