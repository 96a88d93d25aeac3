#pragma once
// The "Gauge R&R (ANOVA)" window: the crossed or nested ANOVA study of
// parts, operators and trials, from the stacked or the wide layout.
#include <memory>
#include <optional>

#include "msa/GaugeRRCharts.h"
#include "msa/GaugeRRReport.h"
#include "msa/GaugeStudyForm.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;

namespace amx::gui {

class GaugeRRPageDrawing;

class TForm_GaugeRR : public TGaugeStudyForm {
    Q_OBJECT
public:
    explicit TForm_GaugeRR(Session& session, QWidget* parent = nullptr);
    ~TForm_GaugeRR() override;

    // The main window's two items open this window on their study.
    Q_INVOKABLE void ChooseStudy(bool nested);
    // The request the controls describe; false (with the message shown)
    // when a field does not read.
    bool Request(GaugeRRRequest& rq);
    const GaugeRRRun& LastRun() const { return run_; }

protected:
    bool Run(ReportDocument& doc) override;
    void Redraw() override;
    void ColumnsRefilled() override;

private:
    void LayoutChanged();
    void MeasureChanged();

    QRadioButton* stacked_ = nullptr;
    QRadioButton* wide_ = nullptr;
    QRadioButton* crossed_ = nullptr;
    QRadioButton* nested_ = nullptr;
    QComboBox* part_ = nullptr;
    QComboBox* operator_ = nullptr;
    QComboBox* measure_ = nullptr;
    QListWidget* trials_ = nullptr;
    QSpinBox* trialsPerOperator_ = nullptr;
    QWidget* stackedBox_ = nullptr;
    QWidget* wideBox_ = nullptr;
    QLineEdit* alpha_ = nullptr;
    QLineEdit* tolerance_ = nullptr;
    QLineEdit* usl_ = nullptr;
    QLineEdit* lsl_ = nullptr;
    QLineEdit* histSd_ = nullptr;
    QComboBox* sigmas_ = nullptr;
    QComboBox* intervals_ = nullptr;
    QComboBox* chartType_ = nullptr;
    GaugeRRRun run_;
    std::optional<GaugeRRCharts> chartData_;
    std::unique_ptr<GaugeRRPageDrawing> drawing_;
};

}  // namespace amx::gui
