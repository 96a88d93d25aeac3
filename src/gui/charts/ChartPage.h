#pragma once
// Several charts on one page under one title, each drawn by its own chart
// code: the capability six-pack, attribute capability and the gauge studies'
// graphs. The page saves, copies and prints as one picture (ChartCommands.h),
// every chart in it as vectors.
#include <QString>
#include <QWidget>
#include <vector>

#include "charts/ChartCommands.h"

class QAction;
class QCustomPlot;
class QGridLayout;
class QLabel;
class QMenu;
class QToolBar;

namespace amx {
class Messages;
}

namespace amx::gui {

class ChartPage : public QWidget {
    Q_OBJECT
public:
    explicit ChartPage(QWidget* parent = nullptr);

    // A new chart in grid cell (row, column), spanning rows and columns, with
    // the chart conventions applied; the page owns it. The rows and columns
    // share the page equally unless stretched.
    QCustomPlot* AddChart(int row, int column, int rowSpan = 1, int columnSpan = 1, const QString& objectName = {});
    const std::vector<QCustomPlot*>& Charts() const { return charts_; }
    QGridLayout* Grid() const { return grid_; }

    // Lines separated by '\n'; no title line at all when empty.
    void SetTitle(const QString& title);
    QString Title() const;

    // The page as laid out now, at its current size.
    ChartPicture Picture() const;
    void Replot();

private:
    QLabel* title_ = nullptr;
    QGridLayout* grid_ = nullptr;
    std::vector<QCustomPlot*> charts_;
};

// The page as the sketch a report is printed or copied with.
SketchPainter ChartPageSketch(const ChartPage* page);
// "Save &Graph..." and "Print &Graph..." for the page, in `menu` (before
// `before`, which may be null) and on `tools` (either may be null).
void AddChartPageCommands(ChartPage* page, QWidget* window, Messages& messages, QMenu* menu, QAction* before,
                          QToolBar* tools);

}  // namespace amx::gui
