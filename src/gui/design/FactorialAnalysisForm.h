#pragma once
// "Analyse Factorial Design": the analysis of the two-level factorial design
// the worksheet remembers, once its responses are typed. The window reads the
// response and the model's terms (every term up to an order, or a typed
// list), core (design/doe) fits and reports, and the graphs are drawn one to a
// tab. Removing a term keeps the model hierarchical and runs the analysis
// again.
#include <optional>
#include <vector>

#include "charts/FactorialPlots.h"
#include "design/doe/FactorialCharts.h"
#include "help/HelpTopics.h"
#include "procedure/ProcedureForm.h"

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace amx::gui {

class TForm_FactorialAnalysis : public TProcedureForm {
    Q_OBJECT
public:
    static constexpr int HelpTopicNumber = help_topic::FactorialAnalysis;

    explicit TForm_FactorialAnalysis(Session& session, QWidget* parent = nullptr);

    void CalcButtonClick();
    // Takes the term chosen in the list out of the model (with every term
    // that contains it) and analyses again.
    void RemoveTermClick();
    const std::optional<DoeAnalysis>& LastAnalysis() const { return analysis_; }
    QCustomPlot* Plot(FactorialPlotKind kind) const;
    QTabWidget* Pages() const { return pages_; }

protected:
    void FormActivate() override;
    void DataVersionChanged() override;

private:
    void BuildInputs();
    void BuildGraphTabs();
    void BuildGraphMenu();
    void ShowDesign();
    bool ReadTerms(std::vector<DoeTermMask>& terms, int& order);
    void Analyse(const std::vector<DoeTermMask>& terms, int order);
    void ShowResults();
    void DrawGraphs();
    QCustomPlot* CurrentPlot() const;

    std::optional<FactorialDesign> design_;
    std::optional<DoeAnalysis> analysis_;
    DoeChartData charts_;
    int shownFactors_ = 0;
    QLabel* designLabel_ = nullptr;
    QComboBox* response_ = nullptr;
    QRadioButton* byOrder_ = nullptr;
    QRadioButton* picked_ = nullptr;
    QSpinBox* order_ = nullptr;
    QLineEdit* terms_ = nullptr;
    QCheckBox* blocks_ = nullptr;
    QListWidget* fitted_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* calc_ = nullptr;
    QTabWidget* pages_ = nullptr;
    std::vector<QCustomPlot*> plots_;
    std::vector<FactorialPlot*> drawings_;
};

}  // namespace amx::gui
