#pragma once
// The Create Factorial Design window: factors with their levels, the fraction
// (by number of runs from the standard table, or typed generators),
// replicates, center points, blocks and randomization. "&Create" writes the
// design as a new worksheet (asking first about unsaved changes of the
// current one) and shows the design report below the inputs.
#include <optional>

#include "design/doe/FactorialDesign.h"
#include "procedure/ProcedureForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace amx::gui {

class TFactorialDesignForm : public TProcedureForm {
    Q_OBJECT
public:
    static constexpr int HelpTopicNumber = 8300;

    explicit TFactorialDesignForm(Session& session, QWidget* parent = nullptr);

    void FactorsChange();
    void ResetClick();
    // Builds the design and, when the user lets the worksheet go, writes it.
    // False when the inputs are refused (with the message) or cancelled.
    bool CreateClick();
    // The design the inputs describe; nothing, with the message shown, when
    // a level or the fraction is refused.
    std::optional<FactorialDesign> DesignFromInputs();

private:
    void BuildTopRow();
    void BuildCountsRow();
    void BuildFactorTable();
    void BuildButtons();
    void FillRunChoices();
    bool Refuse(const std::string& message);

    QSpinBox *factors_ = nullptr, *replicates_ = nullptr, *centerPoints_ = nullptr, *seed_ = nullptr;
    QComboBox *runs_ = nullptr, *blocks_ = nullptr;
    QLineEdit *generators_ = nullptr, *blockGenerators_ = nullptr, *response_ = nullptr;
    QCheckBox* randomize_ = nullptr;
    QTableWidget* table_ = nullptr;
};

}  // namespace amx::gui
