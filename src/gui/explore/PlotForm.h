#pragma once
// The group plots window ("Plots"): the groups of the selection Explore or
// Oneway ANOVA stored in the session, side by side as box plots, mean and
// deviation intervals, natural tolerances or Tukey and LSD intervals. The
// core (explore/GroupPlotData.h) computes; charts/GroupPlotChart draws.
#include <QMainWindow>
#include <cstdint>

#include "charts/GroupPlotChart.h"
#include "explore/ExploreWindowParts.h"

class QAction;
class QCustomPlot;
class QLabel;
class QListWidget;
class QScrollBar;
class QSpinBox;

namespace amx {
struct Session;
}

namespace amx::gui {

class ChartWindowCommands;

class TPlot_Form : public QMainWindow {
    Q_OBJECT
public:
    explicit TPlot_Form(Session& session, QWidget* parent = nullptr);

    // Opened by Explore ("Explore Form") or Oneway ANOVA ("Oneway ANOVA Form").
    Q_INVOKABLE void ShowFromCaller(QWidget* caller, QString callerName);
    void ShowPlotForm(QWidget* caller, const QString& callerName) { ShowFromCaller(caller, callerName); }
    // Draws the selected plot type (the first when none is selected).
    void DrawPlot();
    GroupPlotChart* Chart() const { return chart_; }
    QListWidget* PlotList() const { return list_; }
    GroupPlotView View() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void FormActivate();
    void ReturnClick();

    Session& s_;
    QCustomPlot* plot_ = nullptr;
    GroupPlotChart* chart_ = nullptr;
    ChartWindowCommands* commands_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* readOut_ = nullptr;
    QScrollBar* width_ = nullptr;
    QSpinBox* thickness_ = nullptr;
    CallerReturn return_;
    QAction* grid_ = nullptr;
    QAction* fileMods_ = nullptr;
    QAction* pooled_ = nullptr;
    QAction* sampleSize_ = nullptr;
    QAction* specs_ = nullptr;
    std::uint32_t openedDataVersion_ = 0;
    bool afterCopy_ = false;
};

}  // namespace amx::gui
