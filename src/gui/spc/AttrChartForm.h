#pragma once
// "Attributes Chart": draws the loaded selection of an attributes chart with
// its limits, zones, test codes, set separators, breaks and point labels,
// lists the selections, and shows the three-line limit summary.
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <vector>

#include "spc/AttrChartDrawing.h"

class QAction;
class QCustomPlot;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QScrollBar;
class QSpinBox;

namespace amx {
struct Session;
}

namespace amx::gui {

class ChartWindowCommands;
class ControlChartPlot;

class TAttrChart_Form : public QMainWindow {
    Q_OBJECT
public:
    TAttrChart_Form(Session& session, QWidget* setup);

    // A new "&Action": the committed setup and its selections; loads and
    // draws the first one and shows the window.
    void ShowChart(const AttrChartSetup& setup, std::vector<AttrSelection> selections, QWidget* caller,
                   const QString& callerName);
    // Loads selection `row` of the list and draws it.
    void LoadSelection(int row);
    void Redraw();
    void ClearLabels();
    void FormActivate();

    const AttrChartData& Data() const { return data_; }
    const AttrChartView& View() const { return view_; }
    AttrChartView& ViewOptions() { return view_; }
    QCustomPlot* Plot() const { return plot_; }
    QString SummaryText() const;
    int CurrentSelection() const { return current_; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void SyncMenu();
    void RefreshCaption();
    void EditLabel(int slot);

    Session& session_;
    QPointer<QWidget> setup_;
    AttrChartSetup setup0_;
    std::vector<AttrSelection> selections_;
    AttrChartData data_;
    std::vector<std::string> labels_;  // by slot, kept between selections
    int current_ = -1;
    std::uint32_t builtVersion_ = 0;
    AttrChartView view_;
    QString callerName_;

    QCustomPlot* plot_ = nullptr;
    ControlChartPlot* chart_ = nullptr;
    ChartWindowCommands* commands_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* lineTitle_ = nullptr;
    QLabel* pointValue_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
    QAction* returnAction_ = nullptr;
    QAction* returnTool_ = nullptr;
    QAction* violations_ = nullptr;
    QAction* codes_ = nullptr;
    QAction* zones_ = nullptr;
    QAction* connect_ = nullptr;
    QAction* breaks_ = nullptr;
    QAction* clearText_ = nullptr;
    QAction* limitInfo_ = nullptr;
    QAction* fileMods_ = nullptr;
    QAction* copyText_ = nullptr;
};

}  // namespace amx::gui
