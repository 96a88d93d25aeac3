#pragma once
// The "Histogram" window, opened from Explore on its selection: one entry of
// the selection list at a time as a histogram or frequency polygon, with the
// normal curve, specification lines and process limits. Everything it draws
// comes from the core (explore/Histogram.h).
#include <QMainWindow>
#include <cstdint>

#include "explore/ExploreWindowParts.h"
#include "explore/Histogram.h"
#include "worksheet/DataList.h"

class QAction;
class QCheckBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace amx {
struct Session;
}

namespace amx::gui {

class ChartWindowCommands;

class THistForm : public QMainWindow {
    Q_OBJECT
public:
    explicit THistForm(Session& session, QWidget* parent = nullptr);

    // Opened by Explore ("Explore Form"): its selection, list and first entry.
    Q_INVOKABLE void ShowFromCaller(QWidget* caller, QString callerName);
    // Fills the list from a selection (what ShowFromCaller does with Explore's).
    void SetSelection(const TRunInfo& ri);
    void DrawHistogram();
    void SelectEntry(int entry);
    void ReturnClick();

    QCustomPlot* Plot() const { return plot_; }
    QListWidget* List() const { return list_; }
    const HistogramChart& Chart() const { return chart_; }
    HistogramOptions Options() const;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void ClearAll();

    Session& s_;
    TRunInfo ri_;
    HistogramChart chart_;
    QCustomPlot* plot_ = nullptr;
    ChartWindowCommands* commands_ = nullptr;
    QListWidget* list_ = nullptr;
    QRadioButton* barsButton_ = nullptr;
    QRadioButton* polygonButton_ = nullptr;
    QCheckBox* constantX_ = nullptr;
    QCheckBox* normalCurve_ = nullptr;
    IntervalFields intervals_;
    QLabel* sizeUsed_ = nullptr;
    QLabel* firstUsed_ = nullptr;
    QLabel* nLabel_ = nullptr;
    QAction* relative_ = nullptr;
    QAction* specs_ = nullptr;
    QAction* processLimits_ = nullptr;
    QAction* fileMods_ = nullptr;
    CallerReturn return_;
    std::uint32_t dataVersion_ = 0;
    bool filling_ = false;
};

}  // namespace amx::gui
