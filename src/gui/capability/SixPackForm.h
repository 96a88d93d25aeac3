#pragma once
// "Capability Six-Pack": one measure, its subgroups (a constant size, a
// sample variable, or individual values) and one page that shows whether the
// process is stable and capable. Core (capability/SixPack.h) computes it; the
// window reads its controls, draws the page and writes the indices.
#include "capability/SixPack.h"
#include "help/HelpTopics.h"
#include "procedure/ProcedureForm.h"

class QComboBox;
class QPushButton;
class QSpinBox;

namespace amx::gui {

class SixPackPage;

class TForm_SixPack : public TProcedureForm {
    Q_OBJECT
public:
    static constexpr int HelpTopicNumber = help_topic::SixPack;

    explicit TForm_SixPack(Session& session, QWidget* parent = nullptr);

    // "&Action": the page and the indices for the chosen measure.
    void CalcButtonClick();
    SixPackPage* Page() const { return page_; }
    const SixPackResult& LastResult() const { return result_; }

protected:
    void FormActivate() override;
    void DataVersionChanged() override;

private:
    SixPackResult result_;
    SixPackPage* page_ = nullptr;
    QComboBox* measure_ = nullptr;
    QSpinBox* size_ = nullptr;
    QComboBox* sample_ = nullptr;
    QPushButton* calc_ = nullptr;
};

}  // namespace amx::gui
