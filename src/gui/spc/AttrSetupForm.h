#pragma once
// "Attributes Chart Setup": the user describes p, np, c or u charts. The
// window keeps its choices in the core setup state, shows the lists and
// visibility core derives from it, and on "&Action" commits the checked
// settings and hands the chart selections to the chart window.
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "spc/AttrChart.h"
#include "worksheet/ColumnListStamp.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace amx {
struct Session;
}

namespace amx::gui {

// How the setup reaches its chart window, which lives in its own source and
// sets these hooks; the window is created (owned by the setup) on the first
// "&Action".
struct AttrChartHandoff {
    using Show = std::function<void(QWidget* setup, const AttrChartSetup&, std::vector<AttrSelection>,
                                    const QString& callerName)>;
    using Act = std::function<void(QWidget* setup)>;
    static Show& ShowHook();
    static Act& HideHook();
    static Act& ClearLabelsHook();
};

class TForm_AttrSetup : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm_AttrSetup(Session& session, QWidget* parent = nullptr);

    const AttrSetupState& State() const { return st_; }
    const AttrChartSetup& Committed() const { return committed_; }

    void FormActivate();
    void ResetForm();
    void ActionClick();
    Q_INVOKABLE void ShowFromCaller(QWidget* caller, QString callerName);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Widgets of one tab.
    struct TabControls {
        QListWidget* data = nullptr;
        QListWidget* list = nullptr;  // "Measures" or "Grouping Variables"
        std::array<QToolButton*, 4> moves{};  // >, >>, <, <<
        QLabel* sizeCaption = nullptr;
        QToolButton* sizeButton = nullptr;
        QLineEdit* sizeEdit = nullptr;
        QCheckBox* constant = nullptr;
        QLabel* setsCaption = nullptr;
        QToolButton* setsButton = nullptr;
        QLineEdit* setsEdit = nullptr;
        QToolButton* measureButton = nullptr;  // Reference only
        QLineEdit* measureEdit = nullptr;
    };
    QWidget* BuildTab(int tab);
    void BuildControls();
    void BuildMenus();
    void ReadTexts();
    void ShowState();
    // Every change of a list, a field or the tab hides the chart window.
    void Changed();
    void MoveToList(int tab, bool all);
    void MoveFromList(int tab, bool all);
    void FieldButton(int tab, int which);  // 0 size, 1 sets, 2 measure
    void RefreshCaption();
    void OpenDataFile(const QString& callerName);
    void ShowDataEditor(const QString& callerName);
    void UpdateEditMenu();
    QString ColumnItem(int column) const;
    void FillList(QListWidget* list, const std::vector<int>& columns, int select = -1);
    std::vector<int> SelectedOf(const QListWidget* list) const;
    int FirstSelectedRow(const QListWidget* list) const;

    Session& session_;
    AttrSetupState st_;
    AttrChartSetup committed_;
    // The worksheet the lists were built for: they follow it on activation.
    ColumnListStamp listsStamp_;
    bool everReset_ = false;
    bool updating_ = false;
    double scale_ = 1.0;
    QPointer<QWidget> caller_;

    QTabWidget* tabs_ = nullptr;
    std::array<TabControls, 2> tc_;
    std::array<QRadioButton*, 4> typeButtons_{};
    QComboBox* method_ = nullptr;
    QLabel* centreCaption_ = nullptr;
    QComboBox* centre_ = nullptr;
    QLabel* parameterCaption_ = nullptr;
    QLineEdit* parameterEdit_ = nullptr;
    QGroupBox* userGroup_ = nullptr;
    std::array<QCheckBox*, 3> userBox_{};
    std::array<QLineEdit*, 3> userEdit_{};
    QLabel* stdErrCaption_ = nullptr;
    QLineEdit* stdErrEdit_ = nullptr;
    QComboBox* axisLabels_ = nullptr;
    QPushButton* actionButton_ = nullptr;
};

}  // namespace amx::gui
