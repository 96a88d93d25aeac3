#pragma once
// "Attribute Capability": capability of defectives (binomial) or defects
// (Poisson) from a count column and a sample-size (units) column or a
// constant size. Core (capability/AttributeCapability.h) computes it; the
// window reads its controls, draws the four charts on one page and writes
// the summary.
#include "capability/AttributeCapability.h"
#include "help/HelpTopics.h"
#include "procedure/ProcedureForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace amx::gui {

class AttrCapabilityPage;

class TForm_AttrCapability : public TProcedureForm {
    Q_OBJECT
public:
    static constexpr int HelpTopicNumber = help_topic::AttributeCapability;

    explicit TForm_AttrCapability(Session& session, QWidget* parent = nullptr);

    void CalcButtonClick();
    AttrCapabilityPage* Page() const { return page_; }
    const AttrCapabilityResult& LastResult() const { return result_; }

protected:
    void FormActivate() override;
    void DataVersionChanged() override;

private:
    void ShowState();

    AttrCapabilityResult result_;
    AttrCapabilityPage* page_ = nullptr;
    QButtonGroup* type_ = nullptr;
    QComboBox* count_ = nullptr;
    QComboBox* size_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QLineEdit* constant_ = nullptr;
    QCheckBox* useTarget_ = nullptr;
    QLineEdit* target_ = nullptr;
    QPushButton* calc_ = nullptr;
};

}  // namespace amx::gui
