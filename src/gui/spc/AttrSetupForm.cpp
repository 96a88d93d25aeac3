/*
 * The Attributes Chart Setup window builds two tabs of column lists and field buttons (Columns and
 * Reference), plus a side panel of type, limit method, centerline, parameter, user limits,
 * standard error and axis-label controls, and keeps the choices in the core state st_. A user edit
 * reaches a handler that reads the typed texts into st_ and may call a core rule function.
 * Changed() then reapplies the rules, hides the chart window, and has ShowState() repaint every
 * widget from st_ while updating_ makes the handlers ignore the signals that repaint causes.
 * Activation rebuilds the lists through ResetForm when the worksheet stamp is stale. "&Action"
 * runs the chart computation on a copy of st_ and, on success, passes the committed setup and
 * selections to the chart window through the AttrChartHandoff hooks.
 */
#include "spc/AttrSetupForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/KeyFilters.h"
#include "common/MessageHelpers.h"
#include "modifications/KeyFilterAdapter.h"
#include "procedure/EditCommands.h"
#include "procedure/FormScale.h"
#include "procedure/MenuItems.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/RecentFilesMenu.h"
#include "shell/ShellDefaults.h"
#include "shell/WindowRegistry.h"
#include "spc/AttrChartRun.h"
#include "worksheet/DataForm.h"
#include "worksheet/DataList.h"

namespace amx::gui {
namespace {

// Topic number the F1 help item passes to HelpTopic.
constexpr int HelpTopicNumber = 3800;
// The names this window gives the file and data-editor commands.
const QString ToolOpenName = "Attributes Chart Setup Form";
// Caller name passed by the tool bar's Data Editor button; the menu item passes MenuName instead.
const QString ToolEditorName = "Attribute Chart Setup Form";
// Caller name used by the File menu's New Data and Data Editor items, while ToolOpenName is also
// the caller name ActionClick hands to the chart window.
const QString MenuName = "Attributes Chart Setup";

// Registers a factory under the class name so the window registry can create this form bound to
// the application's session.
WindowClassRegistration registration("TForm_AttrSetup", [] { return new TForm_AttrSetup(App().session); });

// Arrow buttons are addressed by object name; BuildTab builds it from the tab prefix, e.g. "Col" +
// "AddButton" gives ColAddButton.
QToolButton* Arrow(const QString& text, const QString& name) {
    auto* b = new QToolButton;
    b->setText(text);
    b->setObjectName(name);
    return b;
}

// Does nothing while no chart source has set the hook, so every call site works whether or not a
// chart window exists.
void HideChart(QWidget* setup) {
    if (AttrChartHandoff::HideHook()) AttrChartHandoff::HideHook()(setup);
}

}  // namespace

// Each hook is a function-local static, so it exists on first use whatever the static
// initialization order across source files, and it stays empty until assigned.
AttrChartHandoff::Show& AttrChartHandoff::ShowHook() {
    static Show hook;
    return hook;
}
AttrChartHandoff::Act& AttrChartHandoff::HideHook() {
    static Act hook;
    return hook;
}
AttrChartHandoff::Act& AttrChartHandoff::ClearLabelsHook() {
    static Act hook;
    return hook;
}

// Controls come first because the menus reference the edit fields and FormActivate resets the
// lists they hold.
TForm_AttrSetup::TForm_AttrSetup(Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
    setObjectName("Form_AttrSetup");
    BuildControls();
    BuildMenus();
    FormActivate();
}

// Fills tc_[tab]; the Reference tab gets an extra Measure row at the top and calls its list
// "Grouping Variables", and every object name is prefixed "Ref" or "Col".
QWidget* TForm_AttrSetup::BuildTab(int tab) {
    const bool ref = tab == AttrTab::Reference;
    const QString p = ref ? "Ref" : "Col";
    TabControls& c = tc_[tab];
    auto* page = new QWidget;
    page->setObjectName(ref ? "ReferenceTab" : "ColumnsTab");
    auto* grid = new QGridLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Data Variables"));
    c.data = new QListWidget;
    c.data->setObjectName(p + "DataVariablesListBox");
    c.data->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(c.data, 1);
    grid->addLayout(left, 0, 0);

    // On the Columns tab the list caption lands in row 0; on the Reference tab the Measure caption
    // and field take rows 0 and 1, so it lands in row 2.
    int row = 0;
    auto* right = new QGridLayout;
    if (ref) {
        right->addWidget(new QLabel("Measure"), row++, 1);
        c.measureButton = Arrow(">", p + "MeasureButton");
        c.measureEdit = new QLineEdit;
        c.measureEdit->setObjectName(p + "MeasureEdit");
        c.measureEdit->setReadOnly(true);
        right->addWidget(c.measureButton, row, 0);
        right->addWidget(c.measureEdit, row++, 1);
    }
    right->addWidget(new QLabel(ref ? "Grouping Variables" : "Measures"), row++, 1);
    auto* moves = new QVBoxLayout;
    // The order matters: indices 0 to 3 are wired below to single move, move all, single remove
    // and remove all.
    const char* texts[4] = {">", ">>", "<", "<<"};
    const char* names[4] = {"AddButton", "AddAllButton", "RemoveButton", "RemoveAllButton"};
    for (int i = 0; i < 4; ++i) {
        c.moves[i] = Arrow(texts[i], p + names[i]);
        moves->addWidget(c.moves[i]);
    }
    moves->addStretch(1);
    right->addLayout(moves, row, 0);
    c.list = new QListWidget;
    c.list->setObjectName(p + (ref ? "GroupingListBox" : "MeasuresListBox"));
    c.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    right->addWidget(c.list, row++, 1);
    c.sizeCaption = new QLabel("Sample Size");
    right->addWidget(c.sizeCaption, row++, 1);
    c.sizeButton = Arrow(">", p + "SizeButton");
    c.sizeEdit = new QLineEdit;
    c.sizeEdit->setObjectName(p + "SizeEdit");
    c.sizeEdit->setReadOnly(true);
    right->addWidget(c.sizeButton, row, 0);
    right->addWidget(c.sizeEdit, row++, 1);
    c.constant = new QCheckBox("Constant Sample Size");
    c.constant->setObjectName(p + "ConstantCheckBox");
    right->addWidget(c.constant, row++, 1);
    c.setsCaption = new QLabel("Sets");
    right->addWidget(c.setsCaption, row++, 1);
    c.setsButton = Arrow(">", p + "SetsButton");
    c.setsEdit = new QLineEdit;
    c.setsEdit->setObjectName(p + "SetsEdit");
    c.setsEdit->setReadOnly(true);
    right->addWidget(c.setsButton, row, 0);
    right->addWidget(c.setsEdit, row++, 1);
    grid->addLayout(right, 0, 1);
    // Limits keys typed into the sample-size field to those PositiveRealKey accepts.
    new KeyFilterAdapter(c.sizeEdit, PositiveRealKey);

    connect(c.moves[0], &QToolButton::clicked, this, [this, tab] { MoveToList(tab, false); });
    connect(c.moves[1], &QToolButton::clicked, this, [this, tab] { MoveToList(tab, true); });
    connect(c.moves[2], &QToolButton::clicked, this, [this, tab] { MoveFromList(tab, false); });
    connect(c.moves[3], &QToolButton::clicked, this, [this, tab] { MoveFromList(tab, true); });
    // The second argument selects the field FieldButton toggles: 0 size, 1 sets, 2 measure; only
    // the Reference tab has a measure button, hence the null check.
    connect(c.sizeButton, &QToolButton::clicked, this, [this, tab] { FieldButton(tab, 0); });
    connect(c.setsButton, &QToolButton::clicked, this, [this, tab] { FieldButton(tab, 1); });
    if (c.measureButton) connect(c.measureButton, &QToolButton::clicked, this, [this, tab] { FieldButton(tab, 2); });
    // Typed texts are read before SetAttrConstant changes st_ so they are not lost; the updating_
    // guard drops the toggles ShowState causes through setChecked.
    connect(c.constant, &QCheckBox::toggled, this, [this, tab](bool on) {
        if (updating_) return;
        ReadTexts();
        SetAttrConstant(st_, tab, on);
        Changed();
    });
    // Only Changed is needed: its ReadTexts picks the text up, but only while the field is
    // constant and editable.
    connect(c.sizeEdit, &QLineEdit::textEdited, this, [this] { Changed(); });
    return page;
}

void TForm_AttrSetup::BuildControls() {
    auto* central = new QWidget;
    setCentralWidget(central);
    auto* outer = new QHBoxLayout(central);
    tabs_ = new QTabWidget;
    tabs_->setObjectName("PageControl");
    tabs_->addTab(BuildTab(AttrTab::Columns), "Columns");
    tabs_->addTab(BuildTab(AttrTab::Reference), "Reference");
    outer->addWidget(tabs_, 3);
    // Guarded because ResetForm and ShowState set the index themselves; a user's tab change is
    // stored in st_.tab.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int t) {
        if (updating_) return;
        st_.tab = t;
        Changed();
    });

    auto* side = new QVBoxLayout;
    auto* typeBox = new QGroupBox("&Type");
    typeBox->setObjectName("TypeRadioGroup");
    auto* tl = new QHBoxLayout(typeBox);
    for (int t = 0; t < AttrType::Count; ++t) {
        typeButtons_[t] = new QRadioButton(QString::fromStdString(AttrTypeName(t)));
        typeButtons_[t]->setObjectName(QString("Type%1Radio").arg(QString::fromStdString(AttrTypeName(t))));
        tl->addWidget(typeButtons_[t]);
        // toggled fires for the button losing the check as well as the one gaining it; only the
        // one turning on acts.
        connect(typeButtons_[t], &QRadioButton::toggled, this, [this, t](bool on) {
            if (updating_ || !on) return;
            ReadTexts();
            ChooseAttrType(st_, t);
            Changed();
        });
    }
    side->addWidget(typeBox);
    auto* methodCaption = new QLabel("Control &Limit Calculation");
    method_ = new QComboBox;
    method_->setObjectName("LimitComboBox");
    for (int m = 0; m < AttrMethod::Count; ++m) method_->addItem(QString::fromStdString(AttrMethodName(m)));
    methodCaption->setBuddy(method_);
    side->addWidget(methodCaption);
    side->addWidget(method_);
    // activated fires only on a user choice, not on ShowState's setCurrentIndex; the updating_
    // test adds a second guard.
    connect(method_, &QComboBox::activated, this, [this](int m) {
        if (updating_) return;
        ReadTexts();
        ChooseAttrMethod(st_, m);
        Changed();
    });
    centreCaption_ = new QLabel("&Centerline");
    centre_ = new QComboBox;
    centre_->setObjectName("CenterlineComboBox");
    for (int c = 0; c < AttrCenter::Count; ++c) centre_->addItem(QString::fromStdString(AttrCenterName(c)));
    centreCaption_->setBuddy(centre_);
    side->addWidget(centreCaption_);
    side->addWidget(centre_);
    connect(centre_, &QComboBox::activated, this, [this](int c) {
        if (updating_) return;
        ReadTexts();
        ChooseAttrCentre(st_, c);
        Changed();
    });
    auto* paramRow = new QHBoxLayout;
    // The initial caption is replaced by v.parameterLabel on every ShowState.
    parameterCaption_ = new QLabel("Pi:");
    parameterEdit_ = new QLineEdit;
    parameterEdit_->setObjectName("ParameterEdit");
    parameterCaption_->setBuddy(parameterEdit_);
    paramRow->addWidget(parameterCaption_);
    paramRow->addWidget(parameterEdit_);
    side->addLayout(paramRow);
    new KeyFilterAdapter(parameterEdit_, PositiveRealKey);

    userGroup_ = new QGroupBox("User Defined Limits");
    userGroup_->setObjectName("UserLimitsGroupBox");
    auto* ug = new QGridLayout(userGroup_);
    const char* names[3] = {"UCL", "CL", "LCL"};
    for (int i = 0; i < 3; ++i) {
        userBox_[i] = new QCheckBox(names[i]);
        userBox_[i]->setObjectName(QString(names[i]) + "CheckBox");
        // All three boxes start checked; ReadTexts copies their state into st_.userBox.
        userBox_[i]->setChecked(true);
        userEdit_[i] = new QLineEdit;
        userEdit_[i]->setObjectName(QString(names[i]) + "Edit");
        ug->addWidget(userBox_[i], i, 0);
        ug->addWidget(userEdit_[i], i, 1);
        new KeyFilterAdapter(userEdit_[i], PositiveRealKey);
        connect(userBox_[i], &QCheckBox::toggled, this, [this] {
            if (updating_) return;
            ReadTexts();
            Changed();
        });
    }
    side->addWidget(userGroup_);
    auto* kRow = new QHBoxLayout;
    stdErrCaption_ = new QLabel("&Std Err:");
    // The standard-error field starts at "3" until the user edits it.
    stdErrEdit_ = new QLineEdit("3");
    stdErrEdit_->setObjectName("StdErrEdit");
    stdErrCaption_->setBuddy(stdErrEdit_);
    kRow->addWidget(stdErrCaption_);
    kRow->addWidget(stdErrEdit_);
    side->addLayout(kRow);
    new KeyFilterAdapter(stdErrEdit_, PositiveRealKey);
    auto* axisCaption = new QLabel("&Axis Labels:");
    axisLabels_ = new QComboBox;
    axisLabels_->setObjectName("AxisLabelsComboBox");
    axisCaption->setBuddy(axisLabels_);
    side->addWidget(axisCaption);
    side->addWidget(axisLabels_);
    // No rule function is involved: ReadTexts inside Changed copies the index into
    // st_.axisLabelColumn.
    connect(axisLabels_, &QComboBox::activated, this, [this] { Changed(); });
    actionButton_ = new QPushButton("&Action");
    actionButton_->setObjectName("ActionButton");
    side->addWidget(actionButton_);
    side->addStretch(1);
    outer->addLayout(side, 2);
    // Typed values in these fields reach st_ only through Changed, which also hides the chart, so
    // any edit invalidates a shown chart.
    for (QLineEdit* e : {parameterEdit_, stdErrEdit_, userEdit_[0], userEdit_[1], userEdit_[2]})
        connect(e, &QLineEdit::textEdited, this, [this] { Changed(); });
    connect(actionButton_, &QPushButton::clicked, this, &TForm_AttrSetup::ActionClick);
    resize(720, 520);
}

// Later code finds several of these actions by object name (Return1, Copy1, Paste1, ReturnButton),
// so those names must stay in step.
void TForm_AttrSetup::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("FileMenu");
    connect(AddMenuItem(this, file, "&New Data", "NewData1"), &QAction::triggered, this, [this] {
        RunMainCommand(MainCommand::New);
        ResetForm();
        ShowDataEditor(MenuName);
    });
    connect(AddMenuItem(this, file, "&Open Data File", "OpenDataFile1", QKeySequence::Open), &QAction::triggered, this,
            [this] { OpenDataFile(MenuName); });
    connect(AddMenuItem(this, file, "&Data Editor", "DataEditor1", Qt::Key_F4), &QAction::triggered, this,
            [this] { ShowDataEditor(MenuName); });
    // Process If may change the data in use, so the rules are reapplied, the chart hidden and the
    // caption refreshed.
    connect(AddMenuItem(this, file, "&Process If", "ProcessIf1", Qt::Key_F8), &QAction::triggered, this,
            [this] {
                RunMainCommand(MainCommand::ProcessIf);
                Changed();
                RefreshCaption();
            });
    file->addSeparator();
    QAction* back = AddMenuItem(this, file, "&Return to Main Form", "Return1");
    connect(back, &QAction::triggered, this, [this] {
        // QPointer becomes null if the caller was destroyed, so the return falls back to the main
        // form; clearing caller_ and the text makes later returns go to the main form until
        // ShowFromCaller runs again.
        QWidget* target = caller_ ? caller_.data() : static_cast<QWidget*>(App().mainForm);
        caller_ = nullptr;
        if (auto* a = findChild<QAction*>("Return1")) a->setText("&Return to Main Form");
        if (target) App().registry.ShowWindow(target);
    });
    // The chart is hidden before the main form opens the file, and the lists are reset afterwards
    // so they follow the new worksheet.
    auto* recent = new RecentFilesMenu(file, [this](const QString& path) {
        HideChart(this);
        if (App().mainForm) App().mainForm->OpenRecentFile(path);
        ResetForm();
    });
    connect(file, &QMenu::aboutToShow, recent, &RecentFilesMenu::Refresh);

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("EditMenu");
    for (auto [text, name, key] : {std::tuple{"&Undo", "Undo1", QKeySequence::Undo},
                                   std::tuple{"Cu&t", "Cut1", QKeySequence::Cut},
                                   std::tuple{"&Copy", "Copy1", QKeySequence::Copy},
                                   std::tuple{"&Paste", "Paste1", QKeySequence::Paste}}) {
        QAction* a = AddMenuItem(this, edit, text, name, key);
        // The name is copied into a QString so each lambda owns its own copy.
        const QString itemName = name;
        connect(a, &QAction::triggered, this, [this, itemName] {
            // Edit commands act only on a focused line edit; any other focus does nothing.
            if (auto* e = qobject_cast<QLineEdit*>(focusWidget())) ApplyEditCommand(e, nullptr, itemName);
        });
    }
    connect(edit, &QMenu::aboutToShow, this, &TForm_AttrSetup::UpdateEditMenu);
    // Copy and Paste also sit on the tool bar, so their state is refreshed on every focus change,
    // not only when the menu opens.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateEditMenu(); });

    QMenu* view = menuBar()->addMenu("&View");
    view->setObjectName("ViewMenu");
    QAction* resizeItem = AddMenuItem(this, view, "&Form Resize", "FormResize1");
    connect(resizeItem, &QAction::triggered, this, [this] { EnlargeWindow(this, scale_, QRect()); });

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("HelpMenu");
    connect(AddMenuItem(this, help, "&Contents", "Contents1"), &QAction::triggered, this,
            [this] { HelpContents(session_, HelpBaseAddress, AppHelpFile); });
    QAction* topic = AddMenuItem(this, help, "&Help on Attribute Chart Setup", "HelponAttributeChartSetup1", Qt::Key_F1);
    connect(topic, &QAction::triggered, this, [this] { HelpTopic(session_, HelpTopicNumber, HelpBaseAddress, AppHelpFile); });

    // The tool bar.
    auto* tools = addToolBar("Tools");
    tools->setObjectName("ToolBar");
    tools->setMovable(false);
    // Builds a tool-bar action whose text and tooltip both start as tip; the caller may change
    // either afterwards.
    auto tool = [&](const char* name, const QString& tip, auto slot) {
        auto* a = new QAction(tip, this);
        a->setObjectName(name);
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, slot);
        tools->addAction(a);
        return a;
    };
    // The tool button triggers the menu action so both share one return path; ShowFromCaller
    // updates this button's tooltip by its name.
    QAction* ret = tool("ReturnButton", "Return to Main Form", [back] { back->trigger(); });
    ret->setText("Return");
    tool("OpenButton", "Open Data File", [this] { OpenDataFile(ToolOpenName); });
    tool("DataEditorButton", "Data Editor", [this] { ShowDataEditor(ToolEditorName); });
    tools->addSeparator();
    // The same Copy1 and Paste1 actions are placed on the tool bar, so UpdateEditMenu governs both
    // places.
    tools->addAction(findChild<QAction*>("Copy1"));
    tools->addAction(findChild<QAction*>("Paste1"));
    tools->addSeparator();
    tool("MaximizeButton", "Maximize Form Size", [resizeItem] { resizeItem->trigger(); });
    tool("MainFormButton", "Main Form", [] {
        if (App().mainForm) App().registry.ShowWindow(App().mainForm);
    });
    tool("HelpButton", "Help", [topic] { topic->trigger(); });
    tool("HideButton", "Hide Form", [this] { hide(); });
    UpdateEditMenu();
}

void TForm_AttrSetup::OpenDataFile(const QString& callerName) {
    (void)callerName;  // the main window's open command needs no caller
    // Hide, open, reset: the lists are rebuilt after the main window's open command has loaded the
    // new file.
    HideChart(this);
    RunMainCommand(MainCommand::Open);
    ResetForm();
}

void TForm_AttrSetup::ShowDataEditor(const QString& callerName) {
    App().EnsureDataEditor()->ShowDataEditor(this, callerName);
}

void TForm_AttrSetup::UpdateEditMenu() {
    // Copy and Paste only while a user field, "&Std Err:" or the parameter
    // field has the focus.
    QWidget* focused = focusWidget();
    const bool field = focused == stdErrEdit_ || focused == parameterEdit_ || focused == userEdit_[0] ||
                       focused == userEdit_[1] || focused == userEdit_[2];
    // UpdateEditActions sets the items for the focused widget first; inside one of the five fields
    // its choice stands.
    UpdateEditActions(this, focused);
    if (field) return;
    // Outside those fields Undo and Cut are disabled as well as Copy and Paste.
    for (const char* name : {"Undo1", "Cut1", "Copy1", "Paste1"})
        if (auto* a = findChild<QAction*>(name)) a->setEnabled(false);
}

QString TForm_AttrSetup::ColumnItem(int column) const { return QString::fromStdString(ColumnName(session_, column)); }

// Each item stores its column number under Qt::UserRole, which SelectedOf and ShowState read back.
// select is clamped to the last row, e.g. select 5 with 3 items selects row 2; -1 selects nothing.
void TForm_AttrSetup::FillList(QListWidget* list, const std::vector<int>& columns, int select) {
    list->clear();
    for (int c : columns) {
        auto* it = new QListWidgetItem(ColumnItem(c));
        it->setData(Qt::UserRole, c);
        list->addItem(it);
    }
    if (select >= 0 && list->count() > 0) list->item(std::min(select, list->count() - 1))->setSelected(true);
}

std::vector<int> TForm_AttrSetup::SelectedOf(const QListWidget* list) const {
    std::vector<int> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) out.push_back(list->item(i)->data(Qt::UserRole).toInt());
    return out;
}

int TForm_AttrSetup::FirstSelectedRow(const QListWidget* list) const {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) return i;
    return 0;  // nothing selected: the first entry
}

void TForm_AttrSetup::MoveToList(int tab, bool all) {
    TabControls& c = tc_[tab];
    // The row is taken before the list changes so the same position stays selected, e.g. moving
    // row 3 of 6 leaves row 3 of the remaining 5 selected, which holds the next column.
    const int at = FirstSelectedRow(c.data);
    // With "all", every column still in the tab's data list moves.
    std::vector<int> moving = all ? AttrDataVariables(st_, tab) : SelectedOf(c.data);
    if (moving.empty()) return;
    std::vector<int>& target = tab == AttrTab::Reference ? st_.groupColumns : st_.measures;
    for (int m : moving)
        if (std::find(target.begin(), target.end(), m) == target.end()) target.push_back(m);
    // Every column list shows columns in worksheet order.
    std::sort(target.begin(), target.end());
    // Changed repaints both lists through ShowState; the refill below only restores the selected
    // position in the data list.
    Changed();
    FillList(c.data, AttrDataVariables(st_, tab), at);
}

void TForm_AttrSetup::MoveFromList(int tab, bool all) {
    TabControls& c = tc_[tab];
    std::vector<int>& source = tab == AttrTab::Reference ? st_.groupColumns : st_.measures;
    const int at = FirstSelectedRow(c.list);
    // With "all", a copy of the whole list is taken, since source is erased from below.
    const std::vector<int> moving = all ? source : SelectedOf(c.list);
    if (moving.empty()) return;
    std::erase_if(source, [&](int x) { return std::find(moving.begin(), moving.end(), x) != moving.end(); });
    Changed();
    FillList(c.list, source, at);
}

// A field holds column 0 when empty. Pressing with a column set clears it back into the list;
// otherwise the first selected data variable is taken, e.g. columns 4 and 7 selected give 4, and
// pressing again gives 0.
void TForm_AttrSetup::FieldButton(int tab, int which) {
    AttrSizeFields& f = st_.fields[tab];
    int& column = which == 0 ? f.sizeColumn : which == 1 ? f.setsColumn : st_.refMeasure;
    TabControls& c = tc_[tab];
    const int at = FirstSelectedRow(c.data);
    if (column != 0) {
        column = 0;  // "<": back into the list
    } else {
        const auto sel = SelectedOf(c.data);
        if (sel.empty()) return;
        column = sel.front();
    }
    Changed();
    FillList(c.data, AttrDataVariables(st_, tab), at);
}

void TForm_AttrSetup::changeEvent(QEvent* event) {
    // ActivationChange fires on both gaining and losing activation; only gaining it refreshes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QMainWindow::changeEvent(event);
}

void TForm_AttrSetup::FormActivate() {
    EnsureDataCurrent(session_);
    // The first activation always resets; later ones reset only when data exists and the stamp
    // says the worksheet changed since the lists were built.
    if (!everReset_ || (HaveData(session_) && listsStamp_.Stale(session_))) ResetForm();
    RefreshCaption();
    if (st_.columnCount == 1 && session_.DataList.Ncount > 2 && tabs_->currentIndex() != AttrTab::Columns) {
        // updating_ is false here, so the tab handler runs and stores the tab in st_ through
        // Changed.
        tabs_->setCurrentIndex(AttrTab::Columns);
    }
}

// Taking the stamp first marks the lists as current for later activations.
void TForm_AttrSetup::ResetForm() {
    everReset_ = true;
    listsStamp_.Take(session_);
    ReadTexts();
    // Typed texts are read into st_ before ResetAttrSetup rebuilds it; with no data the column
    // count is 0.
    ResetAttrSetup(st_, HaveData(session_) ? MaxCol(session_) : 0);
    // updating_ keeps the combo and tab handlers from calling Changed halfway through the reset.
    updating_ = true;
    axisLabels_->clear();
    // Entry 0 stands for order numbers and entry c for column c, matching st_.axisLabelColumn =
    // currentIndex in ReadTexts.
    axisLabels_->addItem("        (Use Order Number)");
    for (int c = 1; c <= st_.columnCount; ++c) axisLabels_->addItem(QString::fromStdString(ColumnTitleOrName(session_, c)));
    tabs_->setCurrentIndex(AttrTab::Columns);
    updating_ = false;
    if (AttrChartHandoff::ClearLabelsHook()) AttrChartHandoff::ClearLabelsHook()(this);
    HideChart(this);
    ShowState();
}

// Must run before any rule function or ShowState, which rewrites the fields from st_ and would
// otherwise drop unread typing.
void TForm_AttrSetup::ReadTexts() {
    for (int t = 0; t < 2; ++t) {
        // The field holds typed text only while it is editable (else a column).
        if (st_.fields[t].constant && !tc_[t].sizeEdit->isReadOnly())
            st_.fields[t].sizeText = tc_[t].sizeEdit->text().toStdString();
    }
    st_.parameterText = parameterEdit_->text().toStdString();
    for (int i = 0; i < 3; ++i) {
        st_.userBox[i] = userBox_[i]->isChecked();
        st_.userText[i] = userEdit_[i]->text().toStdString();
    }
    st_.stdErrText = stdErrEdit_->text().toStdString();
    // An empty combo reports -1, stored as 0, the order-number choice.
    st_.axisLabelColumn = std::max(0, axisLabels_->currentIndex());
}

// Order matters: texts into st_, rules applied, chart hidden, widgets repainted from the adjusted
// state.
void TForm_AttrSetup::Changed() {
    ReadTexts();
    ApplyAttrRules(st_);
    HideChart(this);
    ShowState();
}

// Lists are refilled only when their columns differ from st_, so user selections survive repaints.
void TForm_AttrSetup::ShowState() {
    updating_ = true;
    const AttrSetupVisibility v = AttrVisibilityOf(st_);
    for (int t = 0; t < 2; ++t) {
        TabControls& c = tc_[t];
        const AttrSizeFields& f = st_.fields[t];
        const std::vector<int> data = AttrDataVariables(st_, t);
        std::vector<int> shown;
        for (int i = 0; i < c.data->count(); ++i) shown.push_back(c.data->item(i)->data(Qt::UserRole).toInt());
        if (shown != data) FillList(c.data, data);
        const std::vector<int>& list = t == AttrTab::Reference ? st_.groupColumns : st_.measures;
        shown.clear();
        for (int i = 0; i < c.list->count(); ++i) shown.push_back(c.list->item(i)->data(Qt::UserRole).toInt());
        if (shown != list) FillList(c.list, list);
        const bool dataLeft = !data.empty();
        c.moves[0]->setEnabled(dataLeft);
        c.moves[1]->setEnabled(dataLeft);
        c.moves[2]->setEnabled(!list.empty());
        c.moves[3]->setEnabled(!list.empty());
        c.constant->setVisible(v.constantBoxes);
        c.constant->setChecked(f.constant);
        c.sizeButton->setVisible(v.sizeButton[t]);
        c.sizeButton->setText(f.sizeColumn ? "<" : ">");
        // A button can always return its column with "<"; ">" is enabled only while data variables
        // remain.
        c.sizeButton->setEnabled(f.sizeColumn != 0 || dataLeft);
        c.sizeEdit->setReadOnly(!f.constant);
        // When constant, the field shows the typed size; otherwise it shows the size column's
        // name, or is empty when none is set.
        c.sizeEdit->setText(f.constant ? QString::fromStdString(f.sizeText)
                                       : f.sizeColumn ? ColumnItem(f.sizeColumn) : QString());
        for (QWidget* w : {static_cast<QWidget*>(c.setsCaption), static_cast<QWidget*>(c.setsButton),
                           static_cast<QWidget*>(c.setsEdit)})
            w->setVisible(v.sets);
        c.setsButton->setText(f.setsColumn ? "<" : ">");
        c.setsButton->setEnabled(f.setsColumn != 0 || dataLeft);
        c.setsEdit->setText(f.setsColumn ? ColumnItem(f.setsColumn) : QString());
        if (c.measureButton) {
            c.measureButton->setText(st_.refMeasure ? "<" : ">");
            c.measureButton->setEnabled(st_.refMeasure != 0 || dataLeft);
            c.measureEdit->setText(st_.refMeasure ? ColumnItem(st_.refMeasure) : QString());
        }
    }
    tabs_->setTabVisible(AttrTab::Reference, v.referenceTab);
    // A hidden Reference tab cannot stay current, so st_.tab falls back to Columns before the
    // index is set.
    if (!v.referenceTab && st_.tab != AttrTab::Columns) st_.tab = AttrTab::Columns;
    tabs_->setCurrentIndex(st_.tab);
    typeButtons_[st_.type]->setChecked(true);
    method_->setCurrentIndex(st_.method);
    centre_->setCurrentIndex(st_.centre);
    centre_->setVisible(v.centerline);
    centreCaption_->setVisible(v.centerline);
    parameterCaption_->setText(QString::fromStdString(v.parameterLabel));
    parameterCaption_->setVisible(v.parameter);
    parameterEdit_->setVisible(v.parameter);
    userGroup_->setVisible(v.userLimits);
    for (int i = 0; i < 3; ++i) userEdit_[i]->setVisible(v.userEdit[i]);
    stdErrCaption_->setVisible(v.stdErr);
    stdErrEdit_->setVisible(v.stdErr);
    updating_ = false;
}

void TForm_AttrSetup::RefreshCaption() {
    // Shows only the part after the last slash or backslash, e.g. "C:\data\run.txt" gives
    // "Attributes Chart Setup - run.txt".
    const std::string name = session_.DataFilename;
    if (name.empty()) {
        setWindowTitle("Attributes Chart Setup");
    } else {
        const auto slash = name.find_last_of("/\\");
        setWindowTitle(QString::fromStdString("Attributes Chart Setup - " +
                                              name.substr(slash == std::string::npos ? 0 : slash + 1)));
    }
}

void TForm_AttrSetup::ActionClick() {
    ReadTexts();
    AttrChartRequest request;
    request.setup = st_;
    AttrChartResult run;
    std::string error;
    // The request carries a copy of st_; a failure with an empty error message stops without a
    // message.
    if (!RunAttrChart(session_, request, run, error)) {
        if (!error.empty()) session_.messages->Error(error);
        return;
    }
    // The committed setup replaces the previous one only on success; selections are moved into the
    // hook with ToolOpenName as the caller name.
    committed_ = std::move(run.setup);
    if (AttrChartHandoff::ShowHook())
        AttrChartHandoff::ShowHook()(this, committed_, std::move(run.selections), ToolOpenName);
}

// Q_INVOKABLE lets other windows call this through the meta-object system; it points the Return
// menu item and tool button at the caller before showing the form.
void TForm_AttrSetup::ShowFromCaller(QWidget* caller, QString callerName) {
    caller_ = caller;
    if (auto* a = findChild<QAction*>("Return1")) a->setText("&Return to " + callerName);
    if (auto* a = findChild<QAction*>("ReturnButton")) a->setToolTip("Return to " + callerName);
    App().registry.ShowWindow(this);
}

}  // namespace amx::gui
