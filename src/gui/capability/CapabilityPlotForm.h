#pragma once
// "Capability/Performance & Distribution Analysis": for the set chosen in the
// list (or all sets), the statistics list, the histogram with the fitted
// density and the probability plot. Core (capability/CapabilityAnalysis.h)
// loads, fits and computes everything; the window reads its controls, shows
// the results and owns its two secondary windows.
#include <QPointer>

#include "capability/CapabilityAnalysis.h"
#include "capability/DistCalcForm.h"
#include "capability/FixedDistParamForm.h"
#include "procedure/ProcedureForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QTableWidget;
class QToolBar;

#include "help/HelpTopics.h"

namespace amx::gui {

class ChartWindowCommands;

class TForm_CapabilityPlot : public TProcedureForm {
    Q_OBJECT
public:
    static constexpr int HelpTopicNumber = help_topic::CapabilityPlot;

    explicit TForm_CapabilityPlot(Session& session, QWidget* parent = nullptr);

    // "&Action" of the setup window: builds the run layout, lists the sets and
    // shows the first (or "(All)").
    bool ShowAnalysis(const CapabilitySetup& setup);
    // Rebuilds the list, the charts and the report for the current controls.
    void Refresh();

    // The set of the list's current row: -1 for "(All)".
    int CurrentSet() const;
    bool CapabilityMode() const;
    // Capability mode with a distribution: the fit's parameters, its check and
    // the distribution calculations apply.
    bool DistributionChosen() const;
    void SetPerformance(bool on);
    // A choice in the distribution list (cancels fixed parameters).
    void ChooseDistribution(int code);
    void OpenFixedParameters();
    void OpenDistributionCalculations();

    const CapabilityResult& LastResult() const { return result_; }
    const CapabilitySelection& Selection() const { return sel_; }
    TForm_FixedDistParam* FixedWindow() const { return fixed_; }
    TForm_DistCalc* DistCalcWindow() const { return calc_; }
    QCustomPlot* HistogramPlot() const { return histogram_; }
    QCustomPlot* ProbabilityPlot() const { return probability_; }
    // The chart commands of the histogram and the probability plot pages.
    ChartWindowCommands* HistogramCommands() const { return histCommands_; }
    ChartWindowCommands* ProbabilityCommands() const { return probCommands_; }

protected:
    void DataVersionChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    CapabilityOptions Options() const;
    void ShowVisibility();
    void ShowResult();
    // A refused analysis (Box-Cox on values <= 0) leaves the window as it was.
    void RestoreAfterRefusal();
    void PassToDistCalc();
    // The page's tool bar and the chart's context menu with the chart commands.
    ChartWindowCommands* AddChartCommands(QCustomPlot* plot, QWidget* page, QVBoxLayout* layout, const char* name);
    void DrawCharts();

    CapabilitySetup setup_;
    CapabilitySelection sel_;
    CapabilityResult result_;
    bool haveSelection_ = false;
    bool filling_ = false;
    int rememberedDist_ = 0;  // capability mode's choice while in performance mode
    int shownDist_ = 0;       // the list item of the last analysis made

    QListWidget* sets_ = nullptr;
    QComboBox* dist_ = nullptr;
    QCheckBox* stats_ = nullptr;
    QCheckBox* params_ = nullptr;
    QCheckBox* fit_ = nullptr;
    QCheckBox* capability_ = nullptr;
    QButtonGroup* mode_ = nullptr;
    QCheckBox* interpolate_ = nullptr;
    QCheckBox* constantX_ = nullptr;
    QPushButton* calcButton_ = nullptr;
    QPushButton* fixedButton_ = nullptr;
    QWidget* lambdaBox_ = nullptr;  // Box-Cox's choice of lambda
    QButtonGroup* lambdaChoice_ = nullptr;
    QLineEdit* lambda_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QCustomPlot* histogram_ = nullptr;
    QCustomPlot* probability_ = nullptr;
    QCheckBox* useWidth_ = nullptr;
    QLineEdit* width_ = nullptr;
    QCheckBox* useFirst_ = nullptr;
    QLineEdit* first_ = nullptr;
    QLabel* sizeUsed_ = nullptr;
    QLabel* firstUsed_ = nullptr;
    QCheckBox* polygon_ = nullptr;
    QCheckBox* relative_ = nullptr;
    QCheckBox* specs_ = nullptr;
    QCheckBox* limits_ = nullptr;
    QCheckBox* linear_ = nullptr;
    ChartWindowCommands* histCommands_ = nullptr;
    ChartWindowCommands* probCommands_ = nullptr;
    QPointer<TForm_FixedDistParam> fixed_;
    QPointer<TForm_DistCalc> calc_;
};

}  // namespace amx::gui
