#pragma once
// The "Type-1 Gauge Study" window: one reference part measured repeatedly,
// Cg and Cgk against a share of the tolerance.
#include <memory>
#include <optional>

#include "msa/GaugeStudyForm.h"
#include "msa/Type1Gauge.h"

class QComboBox;
class QLineEdit;

namespace amx::gui {

class Type1PageDrawing;

class TForm_Type1Gauge : public TGaugeStudyForm {
    Q_OBJECT
public:
    explicit TForm_Type1Gauge(Session& session, QWidget* parent = nullptr);
    ~TForm_Type1Gauge() override;

    bool Request(Type1Request& rq);
    const Type1Run& LastRun() const { return run_; }

protected:
    bool Run(ReportDocument& doc) override;
    void Redraw() override;
    void ColumnsRefilled() override { MeasureChanged(); }

private:
    void MeasureChanged();

    QComboBox* measure_ = nullptr;
    QLineEdit* reference_ = nullptr;
    QLineEdit* tolerance_ = nullptr;
    QLineEdit* usl_ = nullptr;
    QLineEdit* lsl_ = nullptr;
    QLineEdit* kPercent_ = nullptr;
    QLineEdit* L_ = nullptr;
    Type1Request request_;
    Type1Run run_;
    std::optional<ControlChartDrawing> runChart_;
    std::optional<HistogramChart> histogram_;
    std::unique_ptr<Type1PageDrawing> drawing_;
};

}  // namespace amx::gui
