#pragma once
// "Variables Chart": the chart selections of the setup, one drawn at a time
// as a location chart above a dispersion chart, with the display options of
// the View menu, the mouse read-out, point labels and the hand-over to the
// point information window.
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <vector>

#include "spc/VarChartDrawing.h"
#include "spc/VarChartEngine.h"
#include "spc/VarChartSetup.h"
#include "spc/VarChartInfoHandoff.h"

class QAction;
class QCustomPlot;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;
class QSlider;
class QSpinBox;

namespace amx {
struct Session;
}

namespace amx::gui {

class ChartWindowCommands;
class ControlChartPlot;

class TVARchart_Form : public QMainWindow {
    Q_OBJECT
public:
    explicit TVARchart_Form(Session& session, QWidget* parent = nullptr);

    // Takes the setup's committed chart and its selections, draws the first
    // selection and shows the window on behalf of `caller`.
    void SetChart(QWidget* caller, const VarChartSetup& setup, const std::vector<ChartSelection>& selections);
    // Loads the selection at `row` of the list and draws it.
    void LoadSelection(int row);
    // Draws the loaded selection with the current options.
    void Redraw();
    // Loads the current selection again, then draws it.
    void Reload();
    // Puts the chart away when the setup's selection changes or it resets:
    // hidden, no selections, no labels; the display options stay.
    void Discard();
    // Discards a chart built for older worksheet data: clears the list,
    // closes and shows the setup. True when it did.
    bool FormActivate();

    const VarChartView& View() const { return view_; }
    const VarChartData& Data() const { return data_; }
    const ControlChartDrawing& Drawing() const;
    int ChartVersion() const { return chartVersion_; }
    QCustomPlot* Plot() const { return plot_; }
    ControlChartPlot* ChartPlot() const { return chart_; }
    void SetSizing(int position);
    // What "&Chart &Information" hands over for the chart as drawn now
    // (no table once the selection list has been cleared).
    VarChartInfoRequest InfoRequest() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    QAction* Option(QMenu* menu, const QString& caption, const char* name, bool on, bool reload = false);
    void ReadOptions();
    void UpdateMenuStates();
    void RefreshCaption();
    void PointClicked(int series, int slot);
    void OpenChartInformation();
    void ApplySizeHints();

    Session& session_;
    VarChartSetup setup_;
    std::vector<ChartSelection> selections_;
    int current_ = -1;
    VarChartData data_;
    VarChartView view_;
    int chartVersion_ = 0;
    std::uint32_t builtVersion_ = 0;
    bool loaded_ = false;
    QPointer<QWidget> caller_;
    QString callerName_ = "Setup Form";

    QCustomPlot* plot_ = nullptr;
    ControlChartPlot* chart_ = nullptr;
    ChartWindowCommands* commands_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* lineTitle_ = nullptr;
    QLabel* pointValue_ = nullptr;
    QPushButton* infoButton_ = nullptr;
    QScrollBar* pointSize_ = nullptr;
    QSpinBox* lineWidth_ = nullptr;
    QSlider* sizing_ = nullptr;
    QAction* returnAction_ = nullptr;
    QAction* returnTool_ = nullptr;
    QAction* info_ = nullptr;
};

}  // namespace amx::gui
