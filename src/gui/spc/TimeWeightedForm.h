#pragma once
// The setup windows of the time-weighted charts ("Time-Weighted Control
// Charts": CUSUM or EWMA) and of the run chart: the measure and its
// subgroups, the target and sigma, the chart's parameters, "&Action", and the
// report. The computing is the core's (spc/TimeWeighted*.h, spc/Cusum.h,
// spc/Ewma.h, spc/RunChartReport.h); the chart goes to the chart window.
#include <memory>

#include "procedure/ProcedureForm.h"
#include "spc/Cusum.h"
#include "spc/Ewma.h"
#include "spc/RunChartReport.h"

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace amx::gui {

class TTimeWeightedChart_Form;

enum class TimeWeightedKind { CusumOrEwma, RunChart };

class TForm_TimeWeighted : public TProcedureForm {
    Q_OBJECT
public:
    TForm_TimeWeighted(Session& session, TimeWeightedKind kind, QWidget* parent = nullptr);

    // "&Action": checks, loads, computes, reports and shows the chart. A
    // refused input shows its message and changes nothing.
    void CalcButtonClick();
    bool IsCusum() const;

    // The chart window (null before the first successful "&Action").
    TTimeWeightedChart_Form* ChartWindow() const { return chart_; }
    const TimeWeightedSeries& Series() const { return *series_; }

protected:
    void FormActivate() override;
    void DataVersionChanged() override;

private:
    void BuildInputs();
    void BuildChartBoxes(QBoxLayout* row);
    void BuildCommands();
    void RefreshColumns();
    void RefreshSigmaMethods();
    void RefreshChartBoxes();
    TimeWeightedSetup ReadSetup() const;
    // The chart's parameter check; the message and the field to focus.
    std::string CheckParameters(QWidget*& focus) const;
    void ShowChart(const std::string& summary);

    TimeWeightedKind kind_;
    // The last computed chart: replaced whole by a successful "&Action".
    std::shared_ptr<TimeWeightedSeries> series_ = std::make_shared<TimeWeightedSeries>();
    CusumOptions cusumOptions_;
    EwmaOptions ewmaOptions_;
    std::shared_ptr<CusumResult> cusum_;
    std::shared_ptr<EwmaResult> ewma_;
    std::shared_ptr<RunChartResult> runs_;
    TTimeWeightedChart_Form* chart_ = nullptr;

    QComboBox* measure_ = nullptr;
    QSpinBox* size_ = nullptr;
    QComboBox* sampleColumn_ = nullptr;
    QLineEdit* target_ = nullptr;
    QLineEdit* sigma_ = nullptr;
    QComboBox* sigmaMethod_ = nullptr;
    QSpinBox* mrSpan_ = nullptr;
    QComboBox* statistic_ = nullptr;
    QButtonGroup* chartType_ = nullptr;
    QGroupBox* cusumBox_ = nullptr;
    QGroupBox* ewmaBox_ = nullptr;
    QLineEdit* k_ = nullptr;
    QLineEdit* h_ = nullptr;
    QCheckBox* fir_ = nullptr;
    QCheckBox* reset_ = nullptr;
    QLineEdit* lambda_ = nullptr;
    QLineEdit* L_ = nullptr;
    QCheckBox* asymptotic_ = nullptr;
    QPushButton* calc_ = nullptr;
};

}  // namespace amx::gui
