#include "capability/CapabilitySetupForm.h"

#include <QAction>
#include <QButtonGroup>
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
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "capability/CapabilityPlotForm.h"
#include "common/MessageHelpers.h"
#include "procedure/FormScale.h"
#include "procedure/MenuItems.h"
#include "procedure/ReportWindowParts.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/RecentFilesMenu.h"
#include "shell/ShellDefaults.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataForm.h"
#include "worksheet/DataList.h"
#include "worksheet/MeasureColumns.h"

namespace amx::gui {
namespace {

const QString Caption = "Capability/Performance Setup";

WindowClassRegistration registration("TForm_CapabilitySetup",
                                     [] { return new TForm_CapabilitySetup(App().session); });

QToolButton* Arrow(const QString& text, const QString& name) {
    auto* b = new QToolButton;
    b->setText(text);
    b->setObjectName(name);
    return b;
}


}  // namespace

TForm_CapabilitySetup::TForm_CapabilitySetup(Session& session, QWidget* parent)
    : QMainWindow(parent), session_(session) {
    setObjectName("Form_CapabilitySetup");
    setWindowTitle(Caption);
    BuildControls();
    BuildMenus();
    FormActivate();
}

void TForm_CapabilitySetup::BuildControls() {
    auto* central = new QWidget;
    setCentralWidget(central);
    auto* outer = new QHBoxLayout(central);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Data Variables"));
    data_ = new QListWidget;
    data_->setObjectName("DataVariablesListBox");
    data_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(data_, 1);
    outer->addLayout(left, 1);

    auto* right = new QGridLayout;
    auto addList = [&](int row, const QString& caption, const QString& key, QListWidget*& list, auto toList) {
        right->addWidget(new QLabel(caption), row, 1);
        auto* moves = new QVBoxLayout;
        QToolButton* add = Arrow(">", key + "AddButton");
        QToolButton* remove = Arrow("<", key + "RemoveButton");
        QToolButton* removeAll = Arrow("<<", key + "RemoveAllButton");
        for (QToolButton* b : {add, remove, removeAll}) moves->addWidget(b);
        moves->addStretch(1);
        right->addLayout(moves, row + 1, 0);
        list = new QListWidget;
        list->setObjectName(key + "ListBox");
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        right->addWidget(list, row + 1, 1);
        connect(add, &QToolButton::clicked, this, [this, toList] { (this->*toList)(false); });
        QListWidget* l = list;
        connect(remove, &QToolButton::clicked, this, [this, l] { MoveBack(l, false); });
        connect(removeAll, &QToolButton::clicked, this, [this, l] { MoveBack(l, true); });
    };
    addList(0, "Measures", "Measures", measures_, &TForm_CapabilitySetup::MoveToMeasures);
    addList(2, "Groups/Streams", "Groups", groups_, &TForm_CapabilitySetup::MoveToGroups);
    right->addWidget(new QLabel("Sample Variable"), 4, 1);
    sampleButton_ = Arrow(">", "SampleButton");
    sampleEdit_ = new QLineEdit;
    sampleEdit_->setObjectName("SampleEdit");
    sampleEdit_->setReadOnly(true);
    right->addWidget(sampleButton_, 5, 0);
    right->addWidget(sampleEdit_, 5, 1);
    connect(sampleButton_, &QToolButton::clicked, this, &TForm_CapabilitySetup::SampleButtonClick);
    outer->addLayout(right, 1);

    auto* side = new QVBoxLayout;
    layoutBox_ = new QGroupBox("Multiple Measures Represent:");
    layout_ = AddRadioGroup(layoutBox_, "RadioGroup_Layout",
                            {"Different Variables in Columns", "Subgroups in Rows", "Process Streams",
                             "Repeated Measures"},
                            0, false);
    groupsRepBox_ = new QGroupBox("Groups Represent:");
    groupsRep_ =
        AddRadioGroup(groupsRepBox_, "RadioGroup_GroupsRep", {"Analysis Groups", "Process Streams"}, 0, false);
    side->addWidget(layoutBox_);
    side->addWidget(groupsRepBox_);
    action_ = new QPushButton("&Action");
    action_->setObjectName("ActionButton");
    action_->setToolTip("Display Results");
    side->addWidget(action_);
    side->addStretch(1);
    outer->addLayout(side, 1);
    connect(layout_, &QButtonGroup::idClicked, this, [this](int id) { setup_.layout = id; });
    connect(groupsRep_, &QButtonGroup::idClicked, this, [this](int id) { setup_.groupsRep = id; });
    connect(action_, &QPushButton::clicked, this, &TForm_CapabilitySetup::ActionClick);
    resize(820, 480);
}

void TForm_CapabilitySetup::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("FileMenu");
    connect(AddMenuItem(this, file, "&New Data", "NewData1"), &QAction::triggered, this, [this] {
        RunMainCommand(MainCommand::New);
        ResetForm();
        App().EnsureDataEditor()->ShowDataEditor(this, Caption);
    });
    QAction* open = AddMenuItem(this, file, "&Open Data File", "OpenDataFile1", QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] {
        RunMainCommand(MainCommand::Open);
        ResetForm();
    });
    QAction* editor = AddMenuItem(this, file, "&Data Editor", "DataEditor1", Qt::Key_F4);
    connect(editor, &QAction::triggered, this, [this] { App().EnsureDataEditor()->ShowDataEditor(this, Caption); });
    connect(AddMenuItem(this, file, "&Process If", "ProcessIf1", Qt::Key_F8), &QAction::triggered, this,
            [] { RunMainCommand(MainCommand::ProcessIf); });
    file->addSeparator();
    QAction* back = AddMenuItem(this, file, "&Return to Main Form", "Return1");
    connect(back, &QAction::triggered, this, [] {
        if (App().mainForm) App().registry.ShowWindow(App().mainForm);
    });
    auto* recent = new RecentFilesMenu(file, [this](const QString& path) {
        if (App().mainForm) App().mainForm->OpenRecentFile(path);
        ResetForm();
    });
    connect(file, &QMenu::aboutToShow, recent, &RecentFilesMenu::Refresh);

    QMenu* view = menuBar()->addMenu("&View");
    view->setObjectName("ViewMenu");
    QAction* resizeItem = AddMenuItem(this, view, "Maximize Form Size", "FormResize1");
    connect(resizeItem, &QAction::triggered, this, [this] { EnlargeWindow(this, scale_, QRect()); });
    QAction* hideItem = AddMenuItem(this, view, "Hide Form", "HideForm1");
    connect(hideItem, &QAction::triggered, this, [this] { hide(); });

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("HelpMenu");
    connect(AddMenuItem(this, help, "&Contents", "Contents1"), &QAction::triggered, this,
            [this] { HelpContents(session_, HelpBaseAddress, AppHelpFile); });
    QAction* topic =
        AddMenuItem(this, help, "&Help on Capability/Performance Setup", "Help1", Qt::Key_F1);
    connect(topic, &QAction::triggered, this,
            [this] { HelpTopic(session_, HelpTopicNumber, HelpBaseAddress, AppHelpFile); });

    auto* tools = addToolBar("Tools");
    tools->setObjectName("ToolBar");
    tools->setMovable(false);
    auto tool = [&](const char* name, const QString& tip, QAction* target) {
        auto* a = new QAction(tip, this);
        a->setObjectName(name);
        a->setToolTip(tip);
        connect(a, &QAction::triggered, target, &QAction::trigger);
        tools->addAction(a);
    };
    tool("ReturnButton", "Return to Main Form", back);
    tool("OpenButton", "Open Data File", open);
    tool("DataEditorButton", "Data Editor", editor);
    tool("MaximizeButton", "Maximize Form Size", resizeItem);
    tool("MainFormButton", "Main Form", back);
    tool("HelpButton", "Help", topic);
    tool("HideButton", "Hide Form", hideItem);
}

void TForm_CapabilitySetup::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QMainWindow::changeEvent(event);
}

void TForm_CapabilitySetup::FormActivate() {
    EnsureDataCurrent(session_);
    if (listsStamp_.Stale(session_)) ResetForm();
}

void TForm_CapabilitySetup::ResetForm() {
    listsStamp_.Take(session_);
    setup_ = CapabilitySetup{};
    layout_->button(0)->setChecked(true);
    groupsRep_->button(0)->setChecked(true);
    ShowState();
}

std::vector<int> TForm_CapabilitySetup::DataVariables() const {
    std::vector<int> out;
    if (!HaveData(session_)) return out;
    auto used = [&](int c) {
        return std::find(setup_.measures.begin(), setup_.measures.end(), c) != setup_.measures.end() ||
               std::find(setup_.groups.begin(), setup_.groups.end(), c) != setup_.groups.end() ||
               setup_.sampleColumn == c;
    };
    for (int c = 1; c <= MaxCol(session_); ++c)
        if (!used(c)) out.push_back(c);
    return out;
}

void TForm_CapabilitySetup::Fill(QListWidget* list, const std::vector<int>& columns) {
    list->clear();
    for (int c : columns) {
        auto* it = new QListWidgetItem(QString::fromStdString(ColumnName(session_, c)));
        it->setData(Qt::UserRole, c);
        list->addItem(it);
    }
}

std::vector<int> TForm_CapabilitySetup::Selected(const QListWidget* list) const {
    std::vector<int> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) out.push_back(list->item(i)->data(Qt::UserRole).toInt());
    return out;
}

void TForm_CapabilitySetup::ShowState() {
    Fill(data_, DataVariables());
    Fill(measures_, setup_.measures);
    Fill(groups_, setup_.groups);
    sampleEdit_->setText(setup_.sampleColumn ? QString::fromStdString(ColumnName(session_, setup_.sampleColumn))
                                             : QString());
    sampleButton_->setText(setup_.sampleColumn ? "<" : ">");
    layoutBox_->setVisible(setup_.LayoutMatters());
    groupsRepBox_->setVisible(setup_.GroupsRepMatters());
    action_->setEnabled(!setup_.measures.empty());
}

void TForm_CapabilitySetup::MoveToMeasures(bool all) {
    // ">>" passes over text columns; a text column picked by ">" is refused
    // with the reason.
    std::vector<int> refused;
    for (int c : all ? DataVariables() : Selected(data_)) {
        const int one[] = {c};
        if (TextMeasureRefusal(session_, one).empty())
            setup_.measures.push_back(c);
        else
            refused.push_back(c);
    }
    if (!all && !refused.empty()) RefuseTextMeasures(session_, refused);
    ShowState();
}

void TForm_CapabilitySetup::MoveToGroups(bool all) {
    const std::vector<int> moving = all ? DataVariables() : Selected(data_);
    setup_.groups.insert(setup_.groups.end(), moving.begin(), moving.end());
    ShowState();
}

void TForm_CapabilitySetup::MoveBack(QListWidget* list, bool all) {
    std::vector<int>& from = list == measures_ ? setup_.measures : setup_.groups;
    const std::vector<int> moving = all ? from : Selected(list);
    std::erase_if(from, [&](int c) { return std::find(moving.begin(), moving.end(), c) != moving.end(); });
    ShowState();
}

void TForm_CapabilitySetup::SampleButtonClick() {
    if (setup_.sampleColumn) {
        setup_.sampleColumn = 0;
    } else {
        const auto sel = Selected(data_);
        if (sel.empty()) return;
        setup_.sampleColumn = sel.front();
    }
    ShowState();
}

void TForm_CapabilitySetup::ActionClick() {
    if (setup_.measures.empty()) {
        Beep(session_);
        return;
    }
    auto* plot = qobject_cast<TForm_CapabilityPlot*>(App().registry.Ensure("TForm_CapabilityPlot"));
    if (!plot) return;
    if (plot->ShowAnalysis(setup_)) App().registry.ShowWindow(plot);
}

}  // namespace amx::gui
