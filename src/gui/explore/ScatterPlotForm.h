#pragma once
// The "Scatter Plot" window: one column against another, the y = x line and a
// fitted curve whose equation and r² go under the chart. The content comes
// from the core (explore/ScatterPlot.h); this window draws it.
#include <QMainWindow>
#include <cstdint>

#include "explore/ExploreWindowParts.h"
#include "explore/ScatterPlot.h"
#include "worksheet/ColumnListStamp.h"

class QAction;
class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLabel;
class QSpinBox;

namespace amx {
struct Session;
}

namespace amx::gui {

class ChartWindowCommands;

class TForm_ScatterPlot : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm_ScatterPlot(Session& session, QWidget* parent = nullptr);

    // Rebuilds the chart from the window's choices.
    void DrawChart();
    const ScatterResult& Result() const { return result_; }
    QCustomPlot* Plot() const { return plot_; }
    void SetCaller(QWidget* caller, const QString& name);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void RefreshColumns();
    void CheckDataVersion();
    void ModelChanged();
    void RebuildFootnote();
    void ApplyPens();
    void ShowReadout(const QPoint& pos);
    ScatterRequest Request() const;
    void ReturnClick();

    Session& s_;
    QCustomPlot* plot_ = nullptr;
    ChartWindowCommands* commands_ = nullptr;
    QComboBox* xBox_ = nullptr;
    QComboBox* yBox_ = nullptr;
    QCheckBox* lineBox_ = nullptr;
    QComboBox* fitBox_ = nullptr;
    QComboBox* decBox_ = nullptr;
    QLabel* decLabel_ = nullptr;
    QSpinBox* pointSize_ = nullptr;
    QSpinBox* lineWidth_ = nullptr;
    QLabel* nLabel_ = nullptr;
    QLabel* yRead_ = nullptr;
    QLabel* xRead_ = nullptr;
    QAction* fileMods_ = nullptr;
    QAction* addEquation_ = nullptr;
    QAction* copyEquation_ = nullptr;
    CallerReturn return_;
    ScatterResult result_;
    // The worksheet the column lists were built for: they follow it.
    ColumnListStamp listsStamp_;
    bool drawing_ = false;
};

}  // namespace amx::gui
