/*
 * Shows the frequency table of Explore's selection in a grid. ShowFromCaller records the opener
 * for Return, turns the Explore form's request into a TRunInfo with BuildExploreSelection, and
 * passes it to SetSelection. SetSelection stores the selection with the session's DataVersion and
 * calls BuildTable. BuildTable reads Options from the type buttons, decimals and interval fields,
 * calls BuildFrequencyTable and loads the result into the ExploreGridModel. The type buttons, the
 * decimals box and Enter in an interval field all rebuild the table. After a worksheet change,
 * BuildTable does nothing, and changeEvent blanks the grid until Explore opens the window again.
 * Closing only hides the window.
 */
#include "explore/FrequencyPlotForm.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/MessageHelpers.h"
#include "explore/ExploreForm.h"
#include "explore/ExploreWindowParts.h"
#include "help/HelpTopics.h"
#include "procedure/MenuItems.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/ShellDefaults.h"
#include "shell/WindowRegistry.h"
#include "worksheet/GridDataModule.h"

namespace amx::gui {
namespace {

constexpr int kHelpTopic = help_topic::FrequencyPlots;

}  // namespace

TFrequencyPlotForm::TFrequencyPlotForm(Session& session, QWidget* parent) : QMainWindow(parent), s_(session) {
    setObjectName("TFrequencyPlotForm");
    setWindowTitle("Frequency Plots");
    resize(820, 560);
    BuildControls();
    BuildMenus();
}

void TFrequencyPlotForm::BuildControls() {
    auto* central = new QWidget;
    auto* h = new QHBoxLayout(central);
    auto* side = new QVBoxLayout;
    auto* type = new QGroupBox("&Type");
    type->setObjectName("TypeRadioGroup");
    auto* tl = new QVBoxLayout(type);
    auto* group = new QButtonGroup(this);
    // The button ids 0, 1 and 2 are cast straight to FrequencyType in Options, so this order must
    // follow that enum.
    const char* captions[] = {"Frequencies", "Relative Frequencies", "Cumulative Frequencies"};
    for (int k = 0; k < 3; ++k) {
        types_[k] = new QRadioButton(captions[k]);
        tl->addWidget(types_[k]);
        group->addButton(types_[k], k);
    }
    types_[0]->setChecked(true);
    side->addWidget(type);
    auto* dl = new QHBoxLayout;
    decimals_ = new QSpinBox;
    decimals_->setObjectName("DecimalSpinEdit");
    decimals_->setRange(0, 9);
    decimals_->setValue(4);
    decimalsLabel_ = new QLabel("&Decimals:");
    decimalsLabel_->setBuddy(decimals_);
    dl->addWidget(decimalsLabel_);
    dl->addWidget(decimals_);
    side->addLayout(dl);
    // Decimals stay hidden while id 0 (Frequencies) is checked. The idToggled handler shows them
    // for ids 1 and 2.
    decimalsLabel_->hide();
    decimals_->hide();

    // The widgets are created without a parent and get one when the side layout is installed on
    // central.
    intervals_ = MakeIntervalFields(s_.messages);
    for (QWidget* w : std::initializer_list<QWidget*>{intervals_.widthBox, intervals_.widthEdit, intervals_.firstBox,
                                                      intervals_.firstEdit})
        side->addWidget(w);
    side->addStretch(1);
    h->addLayout(side);

    grid_ = new QTableView;
    grid_->setObjectName("StringGrid1");
    model_ = new ExploreGridModel(grid_);
    grid_->setModel(model_);
    TGridDataModule::ShowCornerText(grid_);  // "MidPoint"
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setStyleSheet("QTableView { selection-background-color: navy; selection-color: white; }");
    h->addWidget(grid_, 1);
    setCentralWidget(central);

    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // idToggled fires for the button turned off as well as the one turned on. Ignoring the off
        // call keeps one BuildTable per switch.
        if (!on) return;
        decimalsLabel_->setVisible(id != 0);
        decimals_->setVisible(id != 0);
        BuildTable();
    });
    // Each step rebuilds at once, so going from 4 to 6 builds the table twice.
    connect(decimals_, qOverload<int>(&QSpinBox::valueChanged), this, [this] { BuildTable(); });
    // Ticking a box only shows or hides its field; Enter in a field rebuilds.
    connect(intervals_.widthEdit, &QLineEdit::returnPressed, this, &TFrequencyPlotForm::BuildTable);
    connect(intervals_.firstEdit, &QLineEdit::returnPressed, this, &TFrequencyPlotForm::BuildTable);
    // Takes the table's first button child as its corner button, so a click on it selects every
    // cell through TGridDataModule. If there is no such child, nothing is connected.
    if (auto* corner = grid_->findChild<QAbstractButton*>())
        connect(corner, &QAbstractButton::clicked, grid_, [this] { TGridDataModule::SelectAllCells(grid_); });
}

void TFrequencyPlotForm::BuildMenus() {
    // withView is false here, so view is null and left unused.
    auto [tools, file, edit, view, help] = AddExploreWindowMenus(this, false);

    // The caption says Main Form until ShowFromCaller calls Set with the opener's name.
    return_.action = AddMenuItem(this, file, "&Return to Main Form", "ReturnItem");
    return_.action->setToolTip("Return to Main Form");
    connect(return_.action, &QAction::triggered, this, &TFrequencyPlotForm::ReturnClick);
    tools->addAction(return_.action);
    QAction* print = AddMenuItem(this, file, "&Print...", "Print1", QKeySequence(Qt::CTRL | Qt::Key_P));
    print->setToolTip("Print");
    connect(print, &QAction::triggered, this, [this] {
        TGridDataModule::PrintGrid(grid_, QString::fromStdString(s_.UserChartTitle), "FREQUENCY PLOT");
    });
    tools->addAction(print);
    QAction* hide = AddMenuItem(this, file, "&Hide Form", "HideForm1", QKeySequence::Close);
    connect(hide, &QAction::triggered, this, &QWidget::hide);

    QAction* copy = AddMenuItem(this, edit, "&Copy", "Copy1", QKeySequence::Copy);
    copy->setToolTip("Copy");
    connect(copy, &QAction::triggered, this, [this] { TGridDataModule::CopySelection(grid_); });
    tools->addAction(copy);
    QAction* selectAll = AddMenuItem(this, edit, "Select &All", "SelectAll1", QKeySequence::SelectAll);
    connect(selectAll, &QAction::triggered, this, [this] { TGridDataModule::SelectAllCells(grid_); });

    // This action goes on the tool bar only, not into a menu.
    QAction* mainForm = new QAction("Main Form", this);
    mainForm->setObjectName("MainFormButton");
    connect(mainForm, &QAction::triggered, this, [] {
        if (App().mainForm) App().registry.ShowWindow(App().mainForm);
    });
    tools->addAction(mainForm);
    AddHelpItems(this, s_, help, tools, kHelpTopic, "Frequency Plots");
    AddHideButton(this, tools);
}

FrequencyTableOptions TFrequencyPlotForm::Options() const {
    FrequencyTableOptions o;
    // The button group is exclusive, so at most one button matches. If none is checked, o.type
    // keeps its default.
    for (int k = 0; k < 3; ++k)
        if (types_[k]->isChecked()) o.type = static_cast<FrequencyType>(k);
    o.decimals = decimals_->value();
    // Copies the ticks and the raw field texts, including those of hidden fields.
    intervals_.CopyTo(o);
    return o;
}

void TFrequencyPlotForm::ShowFromCaller(QWidget* caller, QString callerName) {
    return_.Set(caller, callerName);
    // Only an Explore form supplies a selection. Any other caller, or a failed
    // BuildExploreSelection, leaves the previous selection and table as they were.
    if (auto* explore = qobject_cast<TWNormal_Form*>(caller)) {
        TRunInfo ri;
        if (BuildExploreSelection(s_, explore->Request(), ri)) SetSelection(ri);
    }
    App().registry.ShowWindow(this);
}

void TFrequencyPlotForm::SetSelection(const TRunInfo& ri) {
    ri_ = ri;
    haveSelection_ = true;
    // BuildTable and changeEvent compare against this to detect a worksheet change.
    dataVersion_ = s_.DataVersion;
    BuildTable();
}

void TFrequencyPlotForm::BuildTable() {
    // For example, if the selection was taken at DataVersion 7 and an edit makes it 8, the grid
    // keeps its old rows until SetSelection runs again.
    if (!haveSelection_ || s_.DataVersion != dataVersion_) return;
    const FrequencyTable table = BuildFrequencyTable(s_, ri_, Options());
    // The warning does not stop the table from being shown.
    if (!table.message.empty()) WarningMessage(s_, table.message);
    ExploreGrid g;
    // Assigns the table into the ResultTable base of a fresh ExploreGrid; the other ExploreGrid
    // members keep their defaults.
    static_cast<ResultTable&>(g) = table;
    model_->SetGrid(std::move(g));
    grid_->resizeColumnsToContents();
}

void TFrequencyPlotForm::ReturnClick() { return_.Return(); }

void TFrequencyPlotForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The worksheet changed: the grid is cleared until Explore opens the window again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && haveSelection_ &&
        s_.DataVersion != dataVersion_) {
        // dataVersion_ is left as it is. With haveSelection_ false, later option changes skip
        // BuildTable's work until SetSelection runs.
        haveSelection_ = false;
        model_->SetGrid(ExploreGrid{});
    }
}

void TFrequencyPlotForm::closeEvent(QCloseEvent* event) {
    // The window object survives with its options, so the next ShowFromCaller reuses them.
    event->ignore();
    hide();
}

// A static object, constructed before main runs, registers under the class name a factory that
// builds the window on App().session.
static WindowClassRegistration kFrequencyRegistration("TFrequencyPlotForm",
                                                      [] { return new TFrequencyPlotForm(App().session); });

}  // namespace amx::gui
