#pragma once
// The data editor's tool windows: find and replace (modeless, kept on top),
// weight cases and the run-number/auto-recode window (modal), the
// compute-variables window and its two questions. Each works out its change
// with the core tools (worksheet/tools) and hands it to the data editor,
// which applies it as one step to undo.
#include <QDialog>
#include <QPointer>

#include "procedure/ProcedureForm.h"
#include "worksheet/tools/ComputeVariables.h"
#include "worksheet/tools/FindReplace.h"
#include "worksheet/ColumnListStamp.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QAction;
class QButtonGroup;
class QGroupBox;

class QTableView;

namespace amx::gui {

class TDataForm;
class TWorksheetView;

// An open cell editor of the grid ends keeping what was typed (as Enter does).
void CommitGridEditing(TWorksheetView* grid);
GridCell EditorCurrentCell(TDataForm* form);
// A tool's change applied in the data editor: open editors committed, one
// undo step named `name`, one reset of the grids, the outcome's rows and
// flags set. False when the change writes nothing.
bool ApplyTool(TDataForm* form, const ToolChange& change, const QString& name);

// A source list, a destination list and the ">", ">>", "<", "<<" buttons.
// Items are worksheet columns (their number as item data) in column order;
// after a move the nearest remaining source item is selected.
class ColumnMover : public QObject {
    Q_OBJECT
public:
    ColumnMover(QListWidget* src, QListWidget* dst, QPushButton* add, QPushButton* addAll, QPushButton* remove,
                QPushButton* removeAll, QObject* parent);
    void Fill(const Session& s);       // every column into the source, the destination emptied
    std::vector<int> Chosen() const;  // destination columns in list order
    void UpdateButtons();
signals:
    void Changed();

private:
    void Move(QListWidget* from, QListWidget* to, bool all);
    QListWidget* src_;
    QListWidget* dst_;
    QPushButton *add_, *addAll_, *remove_, *removeAll_;
};

// Inserts an item for `column` keeping the list in column order.
void InsertColumnItem(QListWidget* list, int column, const QString& name);

class TForm_Find : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Find(Session& s, QWidget* parent = nullptr);
    // Press of OKBtn: find, replace or replace all on the data editor.
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void UpdateControls();
    Session& s_;
    QButtonGroup* rel1_;
    QButtonGroup* rel2_;
    QLineEdit* edit1_;
    QLineEdit* edit2_;
    QLabel* label1_;
    QLabel* label2_;
    QCheckBox* replace_;
    QLineEdit* replaceText_;
    QCheckBox* replaceAll_;
    QCheckBox* selection_;
    QPushButton* ok_;
    GridCell lastReplaced_{0, 0};
    GridCell lastFound_{0, 0};
};

class TForm_WeightCases : public QDialog {
    Q_OBJECT
public:
    explicit TForm_WeightCases(Session& s, QWidget* parent = nullptr);
    void OKBtnClick();

private:
    Session& s_;
    QListWidget* list_;
    QLineEdit* weight_;
    QPushButton* select_;
    QPushButton* ok_;
    int column_ = 0;
};

class TAddFileVariable : public QDialog {
    Q_OBJECT
public:
    explicit TAddFileVariable(Session& s, QWidget* parent = nullptr);
    // 1 run numbers, 2 auto recode: captions, labels and help topic.
    void SetAType(int type);
    int AType() const { return type_; }
    void OKBtnClick();

protected:
    bool event(QEvent* e) override;

private:
    Session& s_;
    int type_ = 1;
    QLabel* title_;
    QLabel* dstLabel_;
    QListWidget* src_;
    QListWidget* dst_;
    QPushButton* ok_;
    ColumnMover* mover_;
};

class TGetSubgroups_Form : public QDialog {
    Q_OBJECT
public:
    TGetSubgroups_Form(double average, int smallest, int largest, int maximum, int proposed, QWidget* parent = nullptr);
    int Subgroups() const;
    bool OKclose = false;

private:
    QSpinBox* spin_;
};

class TMinVar_Form : public QDialog {
    Q_OBJECT
public:
    TMinVar_Form(Session& s, const std::string& runName, QWidget* parent = nullptr);
    double MinVar = 0;

private:
    QLineEdit* edit_;
    QPushButton* ok_;
};

class TBkbox_Form : public TProcedureForm {
    Q_OBJECT
public:
    explicit TBkbox_Form(Session& s, QWidget* parent = nullptr);
    void CalcButtonClick();
    // The default name for the page, option and columns chosen.
    void RefreshDefaultName();

protected:
    void DataVersionChanged() override;
    void changeEvent(QEvent* e) override;

private:
    void BuildCommands();
    // The Copy and Paste tool buttons follow the focus.
    void UpdateClipboardTools();
    void FillLists();
    void MeasureButtonClick();
    void UpdateCalcButton();
    ComputeRequest Request() const;

    QTabWidget* pages_;
    QLineEdit* measure_;
    QPushButton* measureButton_;
    int measureColumn_ = 0;
    QListWidget* dataVars_;
    QListWidget* indVars_;
    QListWidget* dataVars2_;
    QListWidget* selected_;
    ColumnMover* indMover_;
    ColumnMover* selMover_;
    QButtonGroup* options_;
    QButtonGroup* stats_;
    QLineEdit* newName_;
    QPushButton* calc_;
    QAction* copyTool_ = nullptr;
    QAction* pasteTool_ = nullptr;
    std::uint32_t seenNew_ = 0;
    // The worksheet the lists were built for: they follow it on activation.
    ColumnListStamp listsStamp_;
    bool seen_ = false;
};

}  // namespace amx::gui
