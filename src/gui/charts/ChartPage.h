#pragma once
// Several charts on one page under a common title, each drawn by its own
// chart code: the graphs page of a gauge study. The page saves, copies and
// prints as one picture (ChartCommands.h), every chart in it as vectors.
#include <QStringList>
#include <QWidget>
#include <vector>

#include "charts/ChartCommands.h"

class QCustomPlot;
class QGridLayout;
class QLabel;

namespace amx::gui {

class ChartPage : public QWidget {
    Q_OBJECT
public:
    explicit ChartPage(QWidget* parent = nullptr);

    // A chart in the page's grid, with the chart conventions applied. The
    // rows and columns share the page equally unless stretched.
    QCustomPlot* AddPlot(int row, int column, int rowSpan = 1, int columnSpan = 1);
    const std::vector<QCustomPlot*>& Plots() const { return plots_; }
    QGridLayout* Grid() const { return grid_; }

    void SetTitle(const QStringList& lines);
    QString Title() const;

    // The page as laid out now, at its current size.
    ChartPicture Picture() const;
    // Replots every chart.
    void Replot();

private:
    QLabel* title_;
    QGridLayout* grid_;
    std::vector<QCustomPlot*> plots_;
};

}  // namespace amx::gui
