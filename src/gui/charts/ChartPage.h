#pragma once
// Several charts on one page under one title: what the capability six-pack
// and the attribute capability window show, saved as one picture (.svg and
// .pdf as vectors, .png, .jpg, .bmp), copied as one and printed on one sheet.
// The charts are QCustomPlots in a grid; the page paints each through its own
// vector painter, so a saved page is as sharp as a saved chart.
#include <QString>
#include <QWidget>
#include <vector>

#include "output/ReportOutput.h"

class QAction;
class QCustomPlot;
class QCPPainter;
class QGridLayout;
class QLabel;
class QMenu;
class QPrinter;
class QToolBar;

namespace amx {
class Messages;
}

namespace amx::gui {

class ChartPage : public QWidget {
    Q_OBJECT
public:
    explicit ChartPage(QWidget* parent = nullptr);

    // A new chart in grid cell (row, column), spanning rows and columns; the
    // page owns it. The chart conventions are applied.
    QCustomPlot* AddChart(int row, int column, int rowSpan, int columnSpan, const QString& objectName);
    const std::vector<QCustomPlot*>& Charts() const { return charts_; }
    void SetTitle(const QString& title);
    QString Title() const;

    // The page as it is laid out, scaled to `size` (device units of the
    // painter's device).
    void Paint(QCPPainter& painter, QSizeF size) const;

private:
    QLabel* title_ = nullptr;
    QGridLayout* grid_ = nullptr;
    std::vector<QCustomPlot*> charts_;
};

// By the extension as the single charts are saved; any other gives "File
// Extension Not Valid!" and writes nothing. False when nothing was written.
bool SaveChartPageToFile(const ChartPage* page, const QString& path, Messages& messages, int jpegQuality = 90);
// The picture save dialog, then SaveChartPageToFile.
void SaveChartPage(const ChartPage* page, QWidget* parent, Messages& messages);
// SVG and a bitmap to the clipboard, then the notice "Graph Copied to Clipboard!".
void CopyChartPage(const ChartPage* page, Messages& messages);
// The whole page on one sheet: landscape, 5 % margins, its proportions kept.
bool PrintChartPageOn(QPrinter& printer, const ChartPage* page);
void PrintChartPage(const ChartPage* page, QWidget* parent, Messages& messages);
// The page as the sketch a report is printed or copied with, in its proportions.
SketchPainter ChartPageSketch(const ChartPage* page);
// "Save &Graph..." and "Print &Graph..." for the page, in `menu` (before
// `before`, which may be null) and on `tools` (either may be null).
void AddChartPageCommands(ChartPage* page, QWidget* window, Messages& messages, QMenu* menu, QAction* before,
                          QToolBar* tools);

}  // namespace amx::gui
