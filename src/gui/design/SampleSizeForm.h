#pragma once
// The Sample Size window: six tab pages (means, variances, proportions,
// rates, ANOVA, correlations), each with its fields, "&Power", "&Sample",
// "Tai&ls" and its own report. The core computes; the window switches the
// report shown with the page, so every page keeps its last report.
#include <array>

#include "design/SampleSize.h"
#include "procedure/ProcedureForm.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace amx::gui {

class TSampleSizeForm : public TProcedureForm {
    Q_OBJECT
public:
    static constexpr int HelpTopicNumber = 2000;

    explicit TSampleSizeForm(Session& session, QWidget* parent = nullptr);

    // "&Action" on the active page.
    void Calc_ButtonClick();
    SampleSizeRequest Request() const;
    const SampleSizeResult& LastResult() const { return last_; }
    void SetPage(SampleSizePage page);

    struct PageControls {
        QWidget* page = nullptr;
        QLineEdit *alpha = nullptr, *beta = nullptr, *first = nullptr, *second = nullptr, *third = nullptr,
                  *n = nullptr;
        QLabel *betaLabel = nullptr, *nLabel = nullptr, *firstLabel = nullptr, *secondLabel = nullptr;
        QCheckBox* power = nullptr;
        QGroupBox *sampleBox = nullptr, *tailsBox = nullptr;
        QButtonGroup *sample = nullptr, *tails = nullptr;
        ReportDocument report;  // the page's pane while another page shows
    };

private:
    void BuildPage(int index);
    void UpdateVisibility(int index);
    void RelabelForSample(int index);
    void PageChanged(int index);
    bool CorrelationExitCheck(QLineEdit* edit);
    PageControls& Active() { return pages_[current_]; }
    const PageControls& Active() const { return pages_[current_]; }

    QTabWidget* tabs_ = nullptr;
    std::array<PageControls, 6> pages_;
    int current_ = 0;
    QPushButton* calcButton_ = nullptr;
    SampleSizeResult last_;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // All six pages' reports grow and shrink with the window, not only the
    // one in view.
    void ScaleReportText(double ratio) override;
};

}  // namespace amx::gui
