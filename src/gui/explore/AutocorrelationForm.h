#pragma once
// The Autocorrelation window: one column's lag-k autocorrelations for a range
// of lags, written as a report with a text bar chart. The core
// (explore/Autocorrelation.h) loads, computes and writes; the window reads its
// controls and keeps the lag fields within what the column allows.
#include "explore/Autocorrelation.h"
#include "procedure/ProcedureForm.h"
#include "worksheet/DataList.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace amx::gui {

class TForm_AutoCorrelation : public TProcedureForm {
    Q_OBJECT
public:
    explicit TForm_AutoCorrelation(Session& session, QWidget* parent = nullptr);

    // Activation: refill "&Measure:" with the columns, keep the chosen one and
    // load it.
    void FormActivate() override;
    // Loads the chosen column and sets the lag fields to 1 … L
    // (L = min(100, n − 10)); "&Action" is enabled only when L >= 1.
    void LoadMeasure();
    // "&Action": computes the lags and writes the report.
    void CalcButtonClick();

    int ValueCount() const { return n_; }
    int LagLimit() const { return AutocorrLagLimit(n_); }
    const AutocorrResult& LastResult() const { return result_; }

private:
    void BuildCommands();
    int ChosenColumn() const;

    TRunInfo runInfo_;
    AutocorrResult result_;
    int measurePosition_ = 0;  // remembered position in "&Measure:"
    int n_ = 0;
    bool filling_ = false;
    QComboBox* measure_ = nullptr;
    QSpinBox* lagLow_ = nullptr;
    QSpinBox* lagHigh_ = nullptr;
    QLabel* info_ = nullptr;
    QPushButton* calc_ = nullptr;
};

}  // namespace amx::gui
