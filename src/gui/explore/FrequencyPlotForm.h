#pragma once
// The "Frequency Plots" window, opened from Explore on its selection: every
// selection's frequencies, relative or cumulative relative frequencies over
// common intervals, side by side. The table comes from the core
// (explore/Histogram.h).
#include <QMainWindow>
#include <cstdint>

#include "explore/ExploreWindowParts.h"
#include "explore/Histogram.h"
#include "worksheet/DataList.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace amx {
struct Session;
}

namespace amx::gui {

class ExploreGridModel;

class TFrequencyPlotForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrequencyPlotForm(Session& session, QWidget* parent = nullptr);

    Q_INVOKABLE void ShowFromCaller(QWidget* caller, QString callerName);
    void SetSelection(const TRunInfo& ri);
    // Rebuilds the table, unless the worksheet changed since the window was opened.
    void BuildTable();
    void ReturnClick();
    FrequencyTableOptions Options() const;
    QTableView* Grid() const { return grid_; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();

    Session& s_;
    TRunInfo ri_;
    bool haveSelection_ = false;
    QTableView* grid_ = nullptr;
    ExploreGridModel* model_ = nullptr;
    QRadioButton* types_[3] = {nullptr, nullptr, nullptr};
    QLabel* decimalsLabel_ = nullptr;
    QSpinBox* decimals_ = nullptr;
    IntervalFields intervals_;
    CallerReturn return_;
    std::uint32_t dataVersion_ = 0;
};

}  // namespace amx::gui
