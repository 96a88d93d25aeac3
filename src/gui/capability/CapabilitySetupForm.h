#pragma once
// "Capability/Performance Setup": the measures, the group or stream columns
// and the sample variable of a capability analysis, and how several measures
// and groups are to be read. "&Action" hands the setup to the analysis window.
#include <QMainWindow>
#include <QPointer>
#include <vector>

#include "capability/CapabilityAnalysis.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

#include "help/HelpTopics.h"
#include "worksheet/ColumnListStamp.h"

namespace amx {
struct Session;
}

namespace amx::gui {

class TForm_CapabilitySetup : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int HelpTopicNumber = help_topic::CapabilitySetup;

    explicit TForm_CapabilitySetup(Session& session, QWidget* parent = nullptr);

    const CapabilitySetup& Setup() const { return setup_; }
    // Refills the lists when the worksheet changed since they were made.
    void FormActivate();
    void ResetForm();
    // Moves the selected (or all) data variables into a list, or back.
    void MoveToMeasures(bool all);
    void MoveToGroups(bool all);
    void MoveBack(QListWidget* list, bool all);
    void SampleButtonClick();
    void ActionClick();

protected:
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void ShowState();
    std::vector<int> Selected(const QListWidget* list) const;
    std::vector<int> DataVariables() const;
    void Fill(QListWidget* list, const std::vector<int>& columns);

    Session& session_;
    CapabilitySetup setup_;
    // The worksheet the lists were built for: they follow it on activation.
    ColumnListStamp listsStamp_;
    double scale_ = 1.0;
    QPointer<QWidget> caller_;
    QListWidget* data_ = nullptr;
    QListWidget* measures_ = nullptr;
    QListWidget* groups_ = nullptr;
    QToolButton* sampleButton_ = nullptr;
    QLineEdit* sampleEdit_ = nullptr;
    QGroupBox* layoutBox_ = nullptr;
    QButtonGroup* layout_ = nullptr;
    QGroupBox* groupsRepBox_ = nullptr;
    QButtonGroup* groupsRep_ = nullptr;
    QPushButton* action_ = nullptr;
};

}  // namespace amx::gui
