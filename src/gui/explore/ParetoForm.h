#pragma once
// "Pareto Chart": a defect-category column with an optional count column and
// an optional By column, the threshold after which categories go into
// "Other", the chart and the table of counts and percentages. Core
// (explore/Pareto.h) computes it; the window reads its controls and shows
// the result.
#include "explore/Pareto.h"
#include "help/HelpTopics.h"
#include "procedure/ProcedureForm.h"

class QComboBox;
class QCustomPlot;
class QDoubleSpinBox;
class QPushButton;

namespace amx::gui {

class ChartWindowCommands;
class ParetoChartPlot;

class TForm_Pareto : public TProcedureForm {
    Q_OBJECT
public:
    static constexpr int HelpTopicNumber = help_topic::Pareto;

    explicit TForm_Pareto(Session& session, QWidget* parent = nullptr);

    void CalcButtonClick();
    QCustomPlot* Plot() const { return plot_; }
    const ParetoResult& LastResult() const { return result_; }

protected:
    void FormActivate() override;
    void DataVersionChanged() override;

private:
    void DrawChart();

    ParetoResult result_;
    QCustomPlot* plot_ = nullptr;
    ParetoChartPlot* chart_ = nullptr;
    ChartWindowCommands* commands_ = nullptr;
    QComboBox* category_ = nullptr;
    QComboBox* count_ = nullptr;
    QComboBox* by_ = nullptr;
    QDoubleSpinBox* other_ = nullptr;
    QPushButton* calc_ = nullptr;
};

}  // namespace amx::gui
