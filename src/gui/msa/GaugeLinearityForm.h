#pragma once
// The "Gauge Linearity and Bias" window: reference parts across the range,
// each measured repeatedly; the regression of bias on reference.
#include <optional>

#include "msa/GaugeLinearity.h"
#include "msa/GaugeStudyForm.h"

class QComboBox;
class QCustomPlot;
class QLineEdit;

namespace amx::gui {

class TForm_GaugeLinearity : public TGaugeStudyForm {
    Q_OBJECT
public:
    explicit TForm_GaugeLinearity(Session& session, QWidget* parent = nullptr);

    bool Request(LinearityRequest& rq);
    const LinearityRun& LastRun() const { return run_; }

protected:
    bool Run(ReportDocument& doc) override;
    void Redraw() override;
    void ColumnsRefilled() override;

private:
    QComboBox* part_ = nullptr;
    QComboBox* reference_ = nullptr;
    QComboBox* measure_ = nullptr;
    QLineEdit* processVariation_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    LinearityRun run_;
    std::optional<LinearityChart> chart_;
};

}  // namespace amx::gui
