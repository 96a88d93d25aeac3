#pragma once
// The "Oneway ANOVA" window: a measure column by the levels of a group
// column, fixed or random effects with the dispersion tests, or
// Kruskal-Wallis. The core (hypothesis/Oneway.h) computes and writes the
// report; "Plots" opens the group plots on the same selection.
#include "hypothesis/Oneway.h"
#include "procedure/ProcedureForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace amx::gui {

class TOnewayForm : public TProcedureForm {
    Q_OBJECT
public:
    explicit TOnewayForm(Session& session, QWidget* parent = nullptr);

    void FormActivate() override;
    void ComboBox_GroupsChange();
    void CalcButtonClick();
    void ToolButton_PlotsClick();
    OnewayRequest Request() const;
    const OnewayRun& LastRun() const { return run_; }

private:
    void BuildCommands();
    void RefreshLevelTexts();
    void TypeChanged();

    OnewayRun run_;
    bool filling_ = false;
    int measurePosition_ = 0, groupPosition_ = 0;
    QComboBox* measure_ = nullptr;
    QComboBox* groups_ = nullptr;
    QSpinBox* low_ = nullptr;
    QSpinBox* high_ = nullptr;
    QLabel* lowText_ = nullptr;
    QLabel* highText_ = nullptr;
    QComboBox* conf_ = nullptr;
    QButtonGroup* type_ = nullptr;
    QCheckBox* dispersion_ = nullptr;
    QPushButton* calc_ = nullptr;
};

}  // namespace amx::gui
