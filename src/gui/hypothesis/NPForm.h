#pragma once
// The "Nonparametric Tests" window: sign, Wilcoxon, Mann-Whitney, median and
// Spearman tests on worksheet columns. The core (hypothesis/NPCalcUnit.h)
// loads, computes and writes the report.
#include "hypothesis/NPCalcUnit.h"
#include "procedure/ProcedureForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace amx::gui {

class TNPForm : public TProcedureForm {
    Q_OBJECT
public:
    explicit TNPForm(Session& session, QWidget* parent = nullptr);

    void FormActivate() override;
    void RadioGroup_TestClick();
    void RadioGroup_HypClick();
    void ComboBox_GroupsChange();
    void CalcButtonClick();
    NPRequest Request() const;
    const NPResult& LastResult() const { return result_; }

private:
    void BuildCommands();
    void RefreshLevelTexts();
    int Column(const QComboBox* box) const;

    NPResult result_;
    std::uint32_t filledVersion_ = ~0u;
    QButtonGroup* test_ = nullptr;
    QComboBox* conf_ = nullptr;
    QComboBox* hyp_ = nullptr;
    QLineEdit* location_ = nullptr;
    QLabel* locationLabel_ = nullptr;
    QCheckBox* includeEqual_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QComboBox* group1_ = nullptr;
    QComboBox* group2_ = nullptr;
    QLabel* group2Label_ = nullptr;
    QComboBox* measure_ = nullptr;
    QComboBox* groups_ = nullptr;
    QSpinBox* code1_ = nullptr;
    QSpinBox* code2_ = nullptr;
    QLabel* code1Text_ = nullptr;
    QLabel* code2Text_ = nullptr;
    QPushButton* calc_ = nullptr;
};

}  // namespace amx::gui
