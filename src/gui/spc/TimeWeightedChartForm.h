#pragma once
// The chart window of the CUSUM, EWMA and run charts: the chart with the
// shared chart commands and read-out, and beneath it the summary of the
// report and the table of points. The setup window that computed the chart
// hands over what to draw and show; this window only presents it.
#include <QAbstractTableModel>
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "help/HelpTopics.h"
#include "spc/TimeWeightedDrawing.h"
#include "spc/TimeWeightedReport.h"

class QAction;
class QCustomPlot;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QToolBar;

namespace amx {
struct Session;
}

namespace amx::gui {

class ChartWindowCommands;
class ControlChartPlot;

// A point table shown a screenful at a time: cells are made as they are drawn.
class PointTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetTable(LazyResultTable table);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    LazyResultTable table_;
};

// What a setup hands to the chart window after a successful "&Action".
struct TimeWeightedChartContent {
    QString chartName;  // "CUSUM", "EWMA", "Run": the caption "CUSUM Chart - file"
    std::function<ControlChartDrawing(const TimeWeightedView&)> drawing;
    LazyResultTable table;
    QString summary;
    bool rawPointsItem = false;  // the EWMA's "Show &Statistics" item
    int helpTopic = help_topic::TimeWeighted;
    // The results the drawing and the table read, kept while they are shown.
    std::vector<std::shared_ptr<const void>> keep;
};

class TTimeWeightedChart_Form : public QMainWindow {
    Q_OBJECT
public:
    TTimeWeightedChart_Form(Session& session, QWidget* setup);

    void ShowContent(TimeWeightedChartContent content, const QString& callerName);
    void Redraw();
    void FormActivate();

    QCustomPlot* Plot() const { return plot_; }
    QTableView* Grid() const { return grid_; }
    const TimeWeightedView& View() const { return view_; }
    QString SummaryText() const;
    const ControlChartPlot* Chart() const { return chart_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void SyncMenu();
    void RefreshCaption();
    void Clear();

    Session& session_;
    QPointer<QWidget> setup_;
    TimeWeightedChartContent content_;
    TimeWeightedView view_;
    std::uint32_t builtVersion_ = 0;

    QCustomPlot* plot_ = nullptr;
    ControlChartPlot* chart_ = nullptr;
    ChartWindowCommands* commands_ = nullptr;
    QLabel* lineTitle_ = nullptr;
    QLabel* pointValue_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
    QTableView* grid_ = nullptr;
    PointTableModel* model_ = nullptr;
    QAction* returnAction_ = nullptr;
    QAction* returnTool_ = nullptr;
    QAction* signals_ = nullptr;
    QAction* connect_ = nullptr;
    QAction* raw_ = nullptr;
    QAction* limitInfo_ = nullptr;
    QAction* fileMods_ = nullptr;
    QAction* help_ = nullptr;
};

}  // namespace amx::gui
