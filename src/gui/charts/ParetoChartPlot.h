#pragma once
// Draws core's Pareto charts with QCustomPlot: one axis rect per chart (a
// grid of them for the levels of a "By" column), the bars on the count axis,
// the cumulative percentage on a second axis from 0 to 100 %, and under each
// bar its count, percent and cumulative percent. The Pareto window and
// `ambrolux-cli pareto --svg/--png` draw through it.
#include <QObject>
#include <QString>

#include "explore/Pareto.h"

class QCustomPlot;
class QCPLayoutGrid;

namespace amx::gui {

// Up to this many bars carry their counts and percentages beneath them; more
// show only their categories, turned.
inline constexpr int ParetoTableBars = 30;

class ParetoChartPlot : public QObject {
    Q_OBJECT
public:
    explicit ParetoChartPlot(QCustomPlot* plot);
    // Replaces whatever the plot holds, then replots.
    void Draw(const ParetoResult& r, const QString& userTitle);

private:
    void ArrangeCharts(int count, const ParetoResult& r);

    QCustomPlot* plot_;
    QCPLayoutGrid* cells_ = nullptr;  // the grid of several charts, inside the plot's layout
};

}  // namespace amx::gui
