#include "worksheet/DataToolForms.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QTableView>
#include <QDynamicPropertyChangeEvent>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "common/KeyFilters.h"
#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "help/HelpTopics.h"
#include "modifications/KeyFilterAdapter.h"
#include "output/ReportPane.h"
#include "procedure/MenuItems.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/ShellDefaults.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataForm.h"
#include "worksheet/DataList.h"
#include "worksheet/GridDataModule.h"
#include "worksheet/editor/EditUndo.h"
#include "worksheet/tools/CaseTools.h"

namespace amx::gui {

namespace {

QPushButton* SmallButton(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFixedWidth(36);
    return b;
}

void HelpKey(QWidget* w, Session& s, int topic) {
    auto* sc = new QShortcut(QKeySequence(Qt::Key_F1), w);
    QObject::connect(sc, &QShortcut::activated, w, [&s, topic] { HelpTopic(s, topic, HelpBaseAddress, AppHelpFile); });
}

QPushButton* HelpButton(QWidget* parent, Session& s, int topic) {
    auto* b = new QPushButton("&Help", parent);
    b->setObjectName("HelpBtn");
    QObject::connect(b, &QPushButton::clicked, parent, [&s, topic] { HelpTopic(s, topic, HelpBaseAddress, AppHelpFile); });
    HelpKey(parent, s, topic);
    return b;
}

int ColumnOf(const QListWidgetItem* item) { return item->data(Qt::UserRole).toInt(); }

}  // namespace

void CommitGridEditing(TWorksheetView* grid) {
    if (!grid->Editing()) return;
    // The delegate's editor is a child of the viewport.
    QWidget* editor = nullptr;
    for (QWidget* w : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) editor = w;
    if (!editor) {
        QWidget* f = QApplication::focusWidget();
        if (f && grid->isAncestorOf(f)) editor = f;
    }
    if (!editor) return;
    // commitData and closeEditor are the view's own slots: what Enter does.
    QMetaObject::invokeMethod(grid, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(grid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

GridCell EditorCurrentCell(TDataForm* form) {
    const QModelIndex i = form->DataGrid()->currentIndex();
    return i.isValid() ? GridCell{i.column() + 1, i.row() + 1} : GridCell{1, 1};
}

bool ApplyTool(TDataForm* form, const ToolChange& change, const QString& name) {
    if (!change.outcome.changed || !change.Writes()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CommitGridEditing(form->DataGrid());
    CommitGridEditing(form->DescGrid());
    Session& s = App().session;
    WorksheetUndo before = WorksheetUndo::ForBlock(s.worksheet, ToolBlock(s.worksheet, change));
    ApplyToolChange(s.worksheet, change);
    form->Record(std::move(before), name);
    const EditOutcome& o = change.outcome;
    if (change.bumpDataVersion) {
        UpdateData(s);
        ++s.DataVersion;
    }
    if (o.allRowsTouched) SetAllRowsModified(s);
    else if (o.touchedFirst > 0) SetRowsModified(s, o.touchedFirst, o.touchedLast);
    s.DataDirty = s.DataDirty || o.dataDirty;
    s.VariablesChanged = s.VariablesChanged || o.variablesChanged;
    // A tool that moved DataVersion on itself keeps its window's lists: no
    // second bump when the editor is left.
    s.DataChanged = s.DataChanged || (o.dataChanged && !change.bumpDataVersion);
    // One model reset for the whole change, never a signal per cell.
    form->RefreshGrids();
    if (o.moveCurrent) {
        QTableView* g = form->DataGrid();
        const QModelIndex i = g->model()->index(o.current.row - 1, o.current.col - 1);
        g->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        g->scrollTo(i);
    }
    form->SetFileModified(true);
    form->UpdateStatusBarInfo();
    QApplication::restoreOverrideCursor();
    return true;
}

void InsertColumnItem(QListWidget* list, int column, const QString& name) {
    int at = 0;
    while (at < list->count() && ColumnOf(list->item(at)) < column) ++at;
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, column);
    list->insertItem(at, item);
}

// ---- ColumnMover ------------------------------------------------------------
ColumnMover::ColumnMover(QListWidget* src, QListWidget* dst, QPushButton* add, QPushButton* addAll,
                         QPushButton* remove, QPushButton* removeAll, QObject* parent)
    : QObject(parent), src_(src), dst_(dst), add_(add), addAll_(addAll), remove_(remove), removeAll_(removeAll) {
    for (QListWidget* l : {src, dst}) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(add, &QPushButton::clicked, this, [this] { Move(src_, dst_, false); });
    connect(addAll, &QPushButton::clicked, this, [this] { Move(src_, dst_, true); });
    connect(remove, &QPushButton::clicked, this, [this] { Move(dst_, src_, false); });
    connect(removeAll, &QPushButton::clicked, this, [this] { Move(dst_, src_, true); });
    connect(src, &QListWidget::itemDoubleClicked, this, [this] { Move(src_, dst_, false); });
    connect(dst, &QListWidget::itemDoubleClicked, this, [this] { Move(dst_, src_, false); });
}

void ColumnMover::Fill(const Session& s) {
    src_->clear();
    dst_->clear();
    if (HaveData(s))
        for (int c = 1; c <= s.worksheet.ColumnCount(); ++c)
            InsertColumnItem(src_, c, QString::fromStdString(s.worksheet.ColumnName(c)));
    if (src_->count() > 0) src_->setCurrentRow(0);
    UpdateButtons();
}

std::vector<int> ColumnMover::Chosen() const {
    std::vector<int> out;
    for (int i = 0; i < dst_->count(); ++i) out.push_back(ColumnOf(dst_->item(i)));
    return out;
}

void ColumnMover::UpdateButtons() {
    add_->setEnabled(src_->count() > 0);
    addAll_->setEnabled(src_->count() > 0);
    remove_->setEnabled(dst_->count() > 0);
    removeAll_->setEnabled(dst_->count() > 0);
}

void ColumnMover::Move(QListWidget* from, QListWidget* to, bool all) {
    int nearest = -1;
    for (int i = from->count() - 1; i >= 0; --i) {
        QListWidgetItem* item = from->item(i);
        if (!all && !item->isSelected()) continue;
        nearest = i;
        InsertColumnItem(to, ColumnOf(item), item->text());
        delete from->takeItem(i);
    }
    if (nearest < 0) {
        QApplication::beep();
        return;
    }
    QListWidget* source = from;
    if (source->count() > 0) {
        source->clearSelection();
        source->setCurrentRow(std::min(nearest, source->count() - 1));
    }
    UpdateButtons();
    emit Changed();
}

// ---- Find and replace ----------------------------------------------------------
TForm_Find::TForm_Find(Session& s, QWidget* parent) : QDialog(parent), s_(s) {
    setObjectName("TForm_Find");
    setWindowTitle("Find");
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* top = new QVBoxLayout(this);
    static const char* items[] = {"none", "= ", ">   ", ">=  ", "<   ", "<= "};
    auto relationBox = [&](const char* name, QButtonGroup*& group, int start) {
        auto* box = new QGroupBox(this);
        box->setObjectName(name);
        auto* l = new QHBoxLayout(box);
        group = new QButtonGroup(box);
        for (int i = 0; i < 6; ++i) {
            auto* r = new QRadioButton(items[i], box);
            r->setObjectName(QString(name) + QString::number(i));
            group->addButton(r, i);
            l->addWidget(r);
        }
        group->button(start)->setChecked(true);
        return box;
    };
    auto condition = [&](QLabel*& label, QLineEdit*& edit, const char* labelName, const char* editName) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel("X", this));
        label = new QLabel("=", this);
        label->setObjectName(labelName);
        label->setMinimumWidth(20);
        row->addWidget(label);
        edit = new QLineEdit("0", this);
        edit->setObjectName(editName);
        row->addWidget(edit, 1);
        return row;
    };
    top->addWidget(relationBox("RadioGroup_Relation1", rel1_, 1));
    top->addLayout(condition(label1_, edit1_, "Label_Relation1", "Edit_F1"));
    auto* orLabel = new QLabel("OR", this);
    orLabel->setObjectName("Label_OR");
    top->addWidget(orLabel);
    top->addWidget(relationBox("RadioGroup_Relation2", rel2_, 0));
    top->addLayout(condition(label2_, edit2_, "Label_Relation2", "Edit_F2"));
    replace_ = new QCheckBox("&Replace", this);
    replace_->setObjectName("CheckBox_Replace");
    replaceText_ = new QLineEdit("0", this);
    replaceText_->setObjectName("Edit_Replace");
    replaceAll_ = new QCheckBox("Replace &All", this);
    replaceAll_->setObjectName("CheckBox_RA");
    auto* rep = new QHBoxLayout;
    rep->addWidget(replace_);
    rep->addWidget(replaceText_, 1);
    rep->addWidget(replaceAll_);
    top->addLayout(rep);
    selection_ = new QCheckBox("Selection Only", this);
    selection_->setObjectName("CheckBox_Selection");
    top->addWidget(selection_);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton("&Find", this);
    ok_->setObjectName("OKBtn");
    ok_->setDefault(true);
    auto* close = new QPushButton("&Close", this);
    close->setObjectName("CloseBtn");
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(close);
    buttons->addWidget(HelpButton(this, s_, 7800));
    top->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &TForm_Find::OKBtnClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    for (QButtonGroup* g : {rel1_, rel2_}) connect(g, &QButtonGroup::idClicked, this, [this] { UpdateControls(); });
    connect(replace_, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    UpdateControls();
}

void TForm_Find::UpdateControls() {
    const int r1 = rel1_->checkedId(), r2 = rel2_->checkedId();
    edit1_->setVisible(r1 > 0);
    edit2_->setVisible(r2 > 0);
    label1_->setText(FindRelationSign(r1));
    label2_->setText(FindRelationSign(r2));
    const bool rep = replace_->isChecked();
    replaceText_->setVisible(rep);
    replaceAll_->setVisible(rep);
    ok_->setText(rep ? "&Replace" : "&Find");
    setWindowTitle(rep ? "Find and Replace" : "Find");
    ok_->setEnabled(r1 > 0 || r2 > 0);
}

void TForm_Find::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (TDataForm* editor = App().dataForm) selection_->setChecked(!TGridDataModule::Selection(editor->DataGrid()).IsCell());
}

void TForm_Find::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        if (TDataForm* editor = App().dataForm) selection_->setChecked(!TGridDataModule::Selection(editor->DataGrid()).IsCell());
}

void TForm_Find::OKBtnClick() {
    TDataForm* editor = App().dataForm;
    if (!editor) return;
    CommitGridEditing(editor->DataGrid());
    FindRequest r;
    r.relation1 = rel1_->checkedId();
    r.relation2 = rel2_->checkedId();
    r.value1 = edit1_->text().toStdString();
    r.value2 = edit2_->text().toStdString();
    r.mode = !replace_->isChecked() ? FindMode::Find : replaceAll_->isChecked() ? FindMode::ReplaceAll : FindMode::Replace;
    r.replacement = replaceText_->text().toStdString();
    r.selectionOnly = selection_->isChecked();
    r.selection = TGridDataModule::Selection(editor->DataGrid());
    r.current = EditorCurrentCell(editor);
    r.lastReplaced = lastReplaced_;
    r.selectionRestart = !(lastFound_ == r.current);
    r.caption = windowTitle().toStdString();
    FindResult f;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        f = FindReplace(s_, r);
        QApplication::restoreOverrideCursor();
    }
    if (!f.found) return;
    lastFound_ = f.cell;
    if (!f.change.replaced.empty()) {
        ApplyTool(editor, f.change, r.mode == FindMode::ReplaceAll ? "Replace All" : "Replace");
        lastReplaced_ = r.mode == FindMode::Replace ? f.cell : GridCell{0, 0};
    } else {
        lastReplaced_ = {0, 0};
    }
    QTableView* grid = editor->DataGrid();
    const QModelIndex i = grid->model()->index(f.cell.row - 1, f.cell.col - 1);
    if (!r.selectionOnly || r.selection.IsCell()) {
        grid->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    } else {
        grid->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    }
    grid->scrollTo(i);
    editor->UpdateStatusBarInfo();
}

// ---- Weight cases ----------------------------------------------------------------
TForm_WeightCases::TForm_WeightCases(Session& s, QWidget* parent) : QDialog(parent), s_(s) {
    setObjectName("TForm_WeightCases");
    setWindowTitle("Weight Cases");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Data Variables", this), 0, 0);
    list_ = new QListWidget(this);
    list_->setObjectName("DataVarList");
    grid->addWidget(list_, 1, 0, 4, 1);
    select_ = SmallButton(">", "Button_Select", this);
    grid->addWidget(select_, 2, 1);
    grid->addWidget(new QLabel("Weight Cases By:", this), 1, 2);
    weight_ = new QLineEdit(this);
    weight_->setObjectName("Edit_Weight");
    weight_->setReadOnly(true);
    grid->addWidget(weight_, 2, 2);
    grid->addWidget(new QLabel("Duplicates Rows\nby Weighted Variable", this), 3, 2);
    auto* box = new QDialogButtonBox(this);
    ok_ = box->addButton(QDialogButtonBox::Ok);
    ok_->setObjectName("OKBtn");
    box->addButton(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    box->addButton(HelpButton(this, s_, help_topic::WeightCases), QDialogButtonBox::HelpRole);
    grid->addWidget(box, 5, 0, 1, 3);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ok_, &QPushButton::clicked, this, &TForm_WeightCases::OKBtnClick);
    for (int c = 1; HaveData(s_) && c <= s_.worksheet.ColumnCount(); ++c)
        InsertColumnItem(list_, c, QString::fromStdString(s_.worksheet.ColumnName(c)));
    if (list_->count()) list_->setCurrentRow(0);
    connect(select_, &QPushButton::clicked, this, [this] {
        if (column_ == 0) {
            QListWidgetItem* item = list_->currentItem();
            if (!item) return QApplication::beep();
            column_ = ColumnOf(item);
            weight_->setText(item->text());
            delete list_->takeItem(list_->row(item));
            select_->setText("<");
        } else {
            InsertColumnItem(list_, column_, weight_->text());
            column_ = 0;
            weight_->clear();
            select_->setText(">");
        }
        ok_->setEnabled(column_ > 0);
    });
    ok_->setEnabled(false);
}

void TForm_WeightCases::OKBtnClick() {
    if (column_ == 0) return;
    TDataForm* editor = App().dataForm;
    if (editor) CommitGridEditing(editor->DataGrid());
    const ToolChange c = WeightCasesAsked(s_, column_);
    if (!c.outcome.changed) return;  // No: the window stays open
    if (editor) ApplyTool(editor, c, "Weight Cases");
    else ApplyToolChange(s_, c);
    accept();
}

// ---- Run numbers and auto recode ---------------------------------------------------
TAddFileVariable::TAddFileVariable(Session& s, QWidget* parent) : QDialog(parent), s_(s) {
    setObjectName("TAddFileVariable");
    auto* grid = new QGridLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName("Label_Title");
    grid->addWidget(title_, 0, 0, 1, 3);
    grid->addWidget(new QLabel("Data Variables", this), 1, 0);
    dstLabel_ = new QLabel(this);
    dstLabel_->setObjectName("Label_Dst");
    grid->addWidget(dstLabel_, 1, 2);
    src_ = new QListWidget(this);
    src_->setObjectName("SrcList");
    dst_ = new QListWidget(this);
    dst_->setObjectName("DstList");
    grid->addWidget(src_, 2, 0);
    grid->addWidget(dst_, 2, 2);
    auto* mid = new QVBoxLayout;
    auto* add = SmallButton(">", "IncludeBtn", this);
    auto* addAll = SmallButton(">>", "IncAllBtn", this);
    auto* remove = SmallButton("<", "ExcludeBtn", this);
    auto* removeAll = SmallButton("<<", "ExAllBtn", this);
    mid->addStretch();
    for (QPushButton* b : {add, addAll, remove, removeAll}) mid->addWidget(b);
    mid->addStretch();
    grid->addLayout(mid, 2, 1);
    auto* box = new QDialogButtonBox(this);
    ok_ = box->addButton(QDialogButtonBox::Ok);
    ok_->setObjectName("OKBtn");
    box->addButton(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    auto* help = new QPushButton("&Help", this);
    help->setObjectName("HelpBtn");
    box->addButton(help, QDialogButtonBox::HelpRole);
    connect(help, &QPushButton::clicked, this, [this] { HelpTopic(s_, type_ == 1 ? 7500 : 7550, HelpBaseAddress, AppHelpFile); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, help, &QPushButton::click);
    grid->addWidget(box, 3, 0, 1, 3);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ok_, &QPushButton::clicked, this, &TAddFileVariable::OKBtnClick);
    mover_ = new ColumnMover(src_, dst_, add, addAll, remove, removeAll, this);
    connect(mover_, &ColumnMover::Changed, this, [this] { ok_->setEnabled(dst_->count() > 0); });
    mover_->Fill(s_);
    ok_->setEnabled(false);
    SetAType(1);
}

void TAddFileVariable::SetAType(int type) {
    type_ = type == 2 ? 2 : 1;
    setWindowTitle(type_ == 1 ? "Generate Run Numbers" : "Auto Recode");
    title_->setText(type_ == 1 ? "Select Independent Variables to Compute Run Numbers"
                               : "Select Variables to Recode\n(lowest =1 to highest, increment by 1)");
    dstLabel_->setText(type_ == 1 ? "Selected Variables" : "Recoded Variables");
}

bool TAddFileVariable::event(QEvent* e) {
    // The data editor names the tool through the "AType" property.
    if (e->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "AType")
        SetAType(property("AType").toInt());
    return QDialog::event(e);
}

void TAddFileVariable::OKBtnClick() {
    if (dst_->count() == 0) return;
    TDataForm* editor = App().dataForm;
    if (editor) CommitGridEditing(editor->DataGrid());
    const std::vector<int> cols = mover_->Chosen();
    const ToolChange c = type_ == 1 ? RunNumbers(s_, cols) : AutoRecode(s_, cols);
    if (c.outcome.changed) {
        if (editor) ApplyTool(editor, c, type_ == 1 ? "Generate Run Numbers" : "Auto Recode");
        else ApplyToolChange(s_, c);
    }
    accept();
}

// ---- the two questions of Bartlett-Kendall-Box ------------------------------------
TGetSubgroups_Form::TGetSubgroups_Form(double average, int smallest, int largest, int maximum, int proposed,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName("TGetSubgroups_Form");
    setWindowTitle("Generate BKB");
    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel("Enter Number of Subgroups per Run:", this), 0, 0);
    spin_ = new QSpinBox(this);
    spin_->setObjectName("SpinEdit1");
    spin_->setRange(1, std::max(1, maximum));
    spin_->setValue(std::clamp(proposed, 1, std::max(1, maximum)));
    l->addWidget(spin_, 0, 1);
    l->addWidget(new QLabel("Avg Sample Size per Run = " + QString::fromStdString(FormatFixed(1, average, true)), this), 1, 0, 1, 2);
    l->addWidget(new QLabel("Min Sample Size per Run = " + QString::number(smallest), this), 2, 0, 1, 2);
    l->addWidget(new QLabel("Max Sample Size per Run = " + QString::number(largest), this), 3, 0, 1, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName("OKBtn");
    box->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    l->addWidget(box, 4, 0, 1, 2);
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        OKclose = true;
        accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int TGetSubgroups_Form::Subgroups() const { return spin_->value(); }

TMinVar_Form::TMinVar_Form(Session& s, const std::string& runName, QWidget* parent) : QDialog(parent) {
    setObjectName("TMinVar_Form");
    setWindowTitle("Generate BKB");
    auto* l = new QVBoxLayout(this);
    auto* run = new QLabel("Zero Variance in Run " + QString::fromStdString(runName), this);
    run->setObjectName("Label_Run");
    l->addWidget(run);
    l->addWidget(new QLabel("Enter Minimum Range to use:", this));
    edit_ = new QLineEdit(this);
    edit_->setObjectName("Edit_MinVar");
    new KeyFilterAdapter(edit_, PositiveRealKey, s.messages);
    l->addWidget(edit_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = box->button(QDialogButtonBox::Ok);
    ok_->setObjectName("OKBtn");
    ok_->setEnabled(false);
    box->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    l->addWidget(box);
    auto value = [this] {
        int err = 0;
        const long double v = ConvertExtended(RemoveCommas(edit_->text().toStdString()), err);
        return err == 0 && std::isfinite(static_cast<double>(v)) ? static_cast<double>(v) : 0.0;
    };
    connect(edit_, &QLineEdit::textChanged, this, [this, value] { ok_->setEnabled(value() > 0); });
    connect(box, &QDialogButtonBox::accepted, this, [this, value] {
        MinVar = value();
        if (MinVar > 0) accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

namespace {

// The window's answers to the compute questions: its two dialogs.
class DialogAnswers : public ComputeQuestions {
public:
    DialogAnswers(Session& s, QWidget* parent) : s_(s), parent_(parent) {}
    bool AskSubgroups(double average, int smallest, int largest, int maximum, int proposed, int& g) override {
        TGetSubgroups_Form d(average, smallest, largest, maximum, proposed, parent_);
        if (d.exec() != QDialog::Accepted || !d.OKclose) return false;
        g = d.Subgroups();
        return true;
    }
    bool AskMinimumRange(const std::string& run, double& range) override {
        TMinVar_Form d(s_, run, parent_);
        if (d.exec() != QDialog::Accepted) return false;
        range = d.MinVar;
        return range > 0;
    }

private:
    Session& s_;
    QWidget* parent_;
};

ProcedureFormOptions BkboxOptions() {
    ProcedureFormOptions o;
    o.windowTitle = "Compute Variables from Sample Data";
    o.releaseOnClose = true;
    o.helpTopic = 7700;
    // Its File menu holds only the data commands.
    o.processIfItem = false;
    return o;
}

}  // namespace

// ---- Compute variables --------------------------------------------------------------
TBkbox_Form::TBkbox_Form(Session& s, QWidget* parent) : TProcedureForm(s, BkboxOptions(), parent) {
    setObjectName("TBkbox_Form");
    pages_ = new QTabWidget(InputPanel());
    pages_->setObjectName("PageControl1");
    InputLayout()->addWidget(pages_);

    // First page.
    auto* page1 = new QWidget;
    page1->setObjectName("TabSheet1");
    auto* g1 = new QGridLayout(page1);
    g1->addWidget(new QLabel("Data Variables", page1), 0, 0);
    dataVars_ = new QListWidget(page1);
    dataVars_->setObjectName("DataVarList");
    g1->addWidget(dataVars_, 1, 0, 3, 1);
    measureButton_ = SmallButton(">", "MeasureBtn", page1);
    g1->addWidget(measureButton_, 1, 1, Qt::AlignTop);
    auto* depBox = new QVBoxLayout;
    depBox->addWidget(new QLabel("Dependent Variable", page1));
    measure_ = new QLineEdit(page1);
    measure_->setObjectName("Edit_Measure");
    measure_->setReadOnly(true);
    depBox->addWidget(measure_);
    depBox->addWidget(new QLabel("Independent Variables", page1));
    g1->addLayout(depBox, 1, 2);
    indVars_ = new QListWidget(page1);
    indVars_->setObjectName("IndVarList");
    g1->addWidget(indVars_, 2, 2, 2, 1);
    auto* mid = new QVBoxLayout;
    auto* add = SmallButton(">", "IncludeBtn", page1);
    auto* addAll = SmallButton(">>", "IncAllBtn", page1);
    auto* rem = SmallButton("<", "ExcludeBtn", page1);
    auto* remAll = SmallButton("<<", "ExAllBtn", page1);
    for (QPushButton* b : {add, addAll, rem, remAll}) mid->addWidget(b);
    mid->addStretch();
    g1->addLayout(mid, 2, 1);
    indMover_ = new ColumnMover(dataVars_, indVars_, add, addAll, rem, remAll, this);
    options_ = new QButtonGroup(this);
    auto* optionsRow = new QHBoxLayout;
    struct Heading {
        const char* title;
        int first, last;
    } headings[] = {{"Dispersion Testing", 0, 4}, {"Standardizing", 5, 7}, {"Sample Statistics", 8, 15}, {"Ranking", 16, 18}};
    // "Count" and "Mode" sit with the statistics although numbered after "Ranks".
    for (const Heading& h : headings) {
        auto* box = new QGroupBox(h.title, page1);
        auto* v = new QVBoxLayout(box);
        auto addOption = [&](int i) {
            auto* r = new QRadioButton(ComputeOptionCaption(i), box);
            r->setObjectName("RadioButton" + QString::number(i));
            options_->addButton(r, i);
            v->addWidget(r);
        };
        if (h.first == 16) {
            addOption(16);
        } else {
            for (int i = h.first; i <= h.last; ++i) addOption(i);
            if (h.first == 8) {
                addOption(17);
                addOption(18);
            }
        }
        v->addStretch();
        optionsRow->addWidget(box);
    }
    options_->button(0)->setChecked(true);
    g1->addLayout(optionsRow, 4, 0, 1, 3);
    pages_->addTab(page1, "By Independent Variables");

    // Second page.
    auto* page2 = new QWidget;
    page2->setObjectName("TabSheet2");
    auto* g2 = new QGridLayout(page2);
    g2->addWidget(new QLabel("Data Variables", page2), 0, 0);
    g2->addWidget(new QLabel("Selected Variables", page2), 0, 2);
    dataVars2_ = new QListWidget(page2);
    dataVars2_->setObjectName("DataVarList2");
    selected_ = new QListWidget(page2);
    selected_->setObjectName("SelectedVar");
    g2->addWidget(dataVars2_, 1, 0);
    g2->addWidget(selected_, 1, 2);
    auto* mid2 = new QVBoxLayout;
    auto* add2 = SmallButton(">", "IncludeBtn2", page2);
    auto* addAll2 = SmallButton(">>", "IncAllBtn2", page2);
    auto* rem2 = SmallButton("<", "ExcludeBtn2", page2);
    auto* remAll2 = SmallButton("<<", "ExAllBtn2", page2);
    mid2->addStretch();
    for (QPushButton* b : {add2, addAll2, rem2, remAll2}) mid2->addWidget(b);
    mid2->addStretch();
    g2->addLayout(mid2, 1, 1);
    selMover_ = new ColumnMover(dataVars2_, selected_, add2, addAll2, rem2, remAll2, this);
    auto* statBox = new QGroupBox("&Statistics", page2);
    statBox->setObjectName("RadioGroup_Statistics");
    auto* sv = new QGridLayout(statBox);
    stats_ = new QButtonGroup(this);
    for (int i = 0; i < AcrossStatisticCount; ++i) {
        auto* r = new QRadioButton(AcrossStatisticCaption(i), statBox);
        r->setObjectName("Statistic" + QString::number(i));
        stats_->addButton(r, i);
        sv->addWidget(r, i % 5, i / 5);
    }
    stats_->button(0)->setChecked(true);
    g2->addWidget(statBox, 1, 3);
    pages_->addTab(page2, "Across Rows");

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel("New Variable Name", InputPanel()));
    newName_ = new QLineEdit(InputPanel());
    newName_->setObjectName("Edit_NewName");
    bottom->addWidget(newName_, 1);
    calc_ = new QPushButton("&Action", InputPanel());
    calc_->setObjectName("CalcButton");
    bottom->addWidget(calc_);
    InputLayout()->addLayout(bottom);

    connect(measureButton_, &QPushButton::clicked, this, &TBkbox_Form::MeasureButtonClick);
    connect(calc_, &QPushButton::clicked, this, &TBkbox_Form::CalcButtonClick);
    connect(options_, &QButtonGroup::idClicked, this, [this] { RefreshDefaultName(); });
    connect(stats_, &QButtonGroup::idClicked, this, [this] { RefreshDefaultName(); });
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        RefreshDefaultName();
        UpdateCalcButton();
    });
    connect(selMover_, &ColumnMover::Changed, this, [this] {
        RefreshDefaultName();
        UpdateCalcButton();
    });
    BuildCommands();
    FillLists();
}

void TBkbox_Form::BuildCommands() {
    static const QString kFormName = "Compute Variables from Sample Data Form";
    // File: the data commands and Close Form; Edit as every window; no View
    // menu. Save and print of the notes stay on their usual keys.
    QMenu* file = FileMenu();
    file->clear();
    if (QAction* baseEditor = findChild<QAction*>("DataEditor1")) baseEditor->setObjectName(QString());
    menuBar()->removeAction(ViewMenu()->menuAction());
    QAction* open = AddMenuItem(this, file, "&Open Data File", "OpenDataFile1");
    QAction* editor = AddMenuItem(this, file, "&Data Editor", "DataEditor1", Qt::Key_F4);
    file->addSeparator();
    QAction* close = AddMenuItem(this, file, "&Close Form", "CloseForm1", QKeySequence::Close);
    for (const char* name : {"SaveAs1", "Print1"})
        if (QAction* a = findChild<QAction*>(name)) addAction(a);
    if (QAction* print = findChild<QAction*>("Print1")) {
        print->setShortcut(QKeySequence::Print);
        print->setShortcutContext(Qt::WindowShortcut);
    }
    connect(open, &QAction::triggered, this, [this] {
        TDataForm* d = App().EnsureDataEditor();
        const QString f = App().dialogs->OpenFileName(this, QString::fromStdString(App().mru.LastPath()),
                                                      TDataForm::OpenFilter());
        if (f.isEmpty()) return;
        d->FileToDataGrid(f);
        d->ShowDataEditor(this, kFormName);
    });
    connect(editor, &QAction::triggered, this, [this] { App().EnsureDataEditor()->ShowDataEditor(this, kFormName); });
    connect(close, &QAction::triggered, this, &QWidget::close);

    QAction* help = findChild<QAction*>("Help1");
    if (help) {
        help->setText("&Help on Generate Disperion Data Form");
        help->setIconText("Help");
    }

    QToolBar* tools = ToolBar();
    tools->clear();
    editor->setIconText("Data Editor");
    close->setIconText("Close Form");
    tools->addAction(editor);
    tools->addSeparator();
    copyTool_ = findChild<QAction*>("CopyButton");
    pasteTool_ = findChild<QAction*>("PasteButton");
    tools->addAction(copyTool_);
    tools->addAction(pasteTool_);
    tools->addSeparator();
    if (QAction* mainForm = findChild<QAction*>("MainForm1")) tools->addAction(mainForm);
    if (help) tools->addAction(help);
    tools->addAction(close);
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateClipboardTools(); });
    UpdateClipboardTools();
}

void TBkbox_Form::UpdateClipboardTools() {
    // Copy and Paste serve the name box and the notes, nothing else here.
    const QWidget* f = focusWidget();
    const bool on = f && (f == newName_ || f == Pane() || Pane()->isAncestorOf(f));
    copyTool_->setEnabled(on);
    pasteTool_->setEnabled(on);
}

void TBkbox_Form::FillLists() {
    measureColumn_ = 0;
    measure_->clear();
    measureButton_->setText(">");
    indMover_->Fill(session());
    selMover_->Fill(session());
    RefreshDefaultName();
    UpdateCalcButton();
}

void TBkbox_Form::DataVersionChanged() {}

void TBkbox_Form::changeEvent(QEvent* e) {
    TProcedureForm::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    Session& s = session();
    // Another hand changed the data: the lists are rebuilt, choices dropped.
    if (seen_ && listsStamp_.Stale(s)) FillLists();
    if (seen_ && s.NewWorksheetCount != seenNew_) Pane()->clear();
    seen_ = true;
    listsStamp_.Take(s);
    seenNew_ = s.NewWorksheetCount;
    UpdateCalcButton();
}

void TBkbox_Form::MeasureButtonClick() {
    if (measureColumn_ == 0) {
        QListWidgetItem* item = dataVars_->currentItem();
        if (!item || !item->isSelected()) item = dataVars_->selectedItems().value(0);
        if (!item) return QApplication::beep();
        measureColumn_ = ColumnOf(item);
        measure_->setText(item->text());
        delete dataVars_->takeItem(dataVars_->row(item));
        measureButton_->setText("<");
    } else {
        InsertColumnItem(dataVars_, measureColumn_, measure_->text());
        measureColumn_ = 0;
        measure_->clear();
        measureButton_->setText(">");
    }
    indMover_->UpdateButtons();
    RefreshDefaultName();
    UpdateCalcButton();
}

ComputeRequest TBkbox_Form::Request() const {
    ComputeRequest r;
    r.acrossRows = pages_->currentIndex() == 1;
    r.measure = measureColumn_;
    r.by = indMover_->Chosen();
    r.option = options_->checkedId();
    r.across = selMover_->Chosen();
    r.statistic = stats_->checkedId();
    r.newName = newName_->text().trimmed().toStdString();
    return r;
}

void TBkbox_Form::RefreshDefaultName() {
    ComputeRequest r = Request();
    r.newName.clear();
    newName_->setText(QString::fromStdString(DefaultComputeName(session(), r)));
}

void TBkbox_Form::UpdateCalcButton() {
    calc_->setEnabled(pages_->currentIndex() == 0 ? measureColumn_ > 0 : selected_->count() >= 2);
}

void TBkbox_Form::CalcButtonClick() {
    Session& s = session();
    TDataForm* editor = App().dataForm;
    if (editor) CommitGridEditing(editor->DataGrid());
    const ComputeRequest r = Request();
    DialogAnswers answers(s, this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ToolChange c = ComputeVariables(s, r, answers);
    QApplication::restoreOverrideCursor();
    if (c.outcome.refused || !c.outcome.changed) return;
    if (editor) ApplyTool(editor, c, "Compute Variables");
    else ApplyToolChange(s, c);
    listsStamp_.Take(s);
    // The note, and the new column in the data lists.
    QTextCursor cur(Pane()->document());
    cur.movePosition(QTextCursor::End);
    cur.insertText(QString::fromStdString(c.report));
    const int column = s.worksheet.ColumnCount();
    const QString name = QString::fromStdString(s.worksheet.ColumnName(column));
    InsertColumnItem(dataVars_, column, name);
    if (r.acrossRows) InsertColumnItem(dataVars2_, column, name);
    indMover_->UpdateButtons();
    selMover_->UpdateButtons();
    if (Pane()->document()->lineCount() > 8) Pane()->ScrollToEnd();
    if (r.acrossRows) RefreshDefaultName();
}

namespace {
WindowClassRegistration findRegistration("TForm_Find", [] {
    return new TForm_Find(App().session, App().mainForm);
});
WindowClassRegistration weightRegistration("TForm_WeightCases", [] { return new TForm_WeightCases(App().session); });
WindowClassRegistration addFileVariableRegistration("TAddFileVariable", [] {
    return new TAddFileVariable(App().session);
});
WindowClassRegistration bkboxRegistration("TBkbox_Form", [] { return new TBkbox_Form(App().session, App().mainForm); });
}  // namespace

}  // namespace amx::gui
