/*
 * Shows a Pareto chart and report as a procedure form, with layout, Help, decimals and report
 * output from TProcedureForm. The constructor adds a row of column choices (category, count, by),
 * the Other threshold and the Action button, then a plot whose chart commands sit in a Chart menu
 * before Help. Action builds a ParetoRequest, runs AnalysePareto and keeps the result. It then
 * draws the chart and writes one report section per chart. FormActivate refills the column
 * choices, and DataVersionChanged drops the result so the chart shows nothing.
 */
#include "explore/ParetoForm.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <qcustomplot.h>

#include "charts/ChartStyle.h"
#include "charts/ChartWindowCommands.h"
#include "charts/ParetoChartPlot.h"
#include "procedure/ColumnChoice.h"
#include "procedure/DataFileItems.h"
#include "report/ResultTable.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "worksheet/modifications/FileModText.h"

namespace amx::gui {
namespace {

// Serves both as the window title and as the report heading.
const QString Caption = "Pareto Chart";

// Registers under "TForm_Pareto" a factory that builds the form on App().session.
WindowClassRegistration registration("TForm_Pareto", [] { return new TForm_Pareto(App().session); });

ProcedureFormOptions FormOptions() {
    ProcedureFormOptions o;
    o.windowTitle = Caption;
    o.defaultDecimals = 2;
    o.clearBeforeDisplay = true;
    o.helpTopic = TForm_Pareto::HelpTopicNumber;
    return o;
}

}  // namespace

TForm_Pareto::TForm_Pareto(Session& session, QWidget* parent) : TProcedureForm(session, FormOptions(), parent) {
    setObjectName("Form_Pareto");
    // Renames the base form's Help item when one with that object name exists.
    if (auto* help = findChild<QAction*>("Help1")) help->setText("&Help on Pareto Chart");
    auto* row = new QHBoxLayout;
    category_ = new QComboBox;
    category_->setObjectName("CategoryComboBox");
    category_->setMinimumContentsLength(14);
    count_ = new QComboBox;
    count_->setObjectName("CountComboBox");
    count_->setMinimumContentsLength(10);
    by_ = new QComboBox;
    by_->setObjectName("ByComboBox");
    by_->setMinimumContentsLength(10);
    other_ = new QDoubleSpinBox;
    other_->setObjectName("OtherSpinEdit");
    other_->setRange(0, 100);
    other_->setDecimals(1);
    // The range is 0 to 100 with one decimal, so a typed 95.25 is shown as 95.3 (rounded to one
    // decimal) and 150 is held at 100.
    other_->setValue(95);
    other_->setSuffix(" %");
    other_->setToolTip("Categories after the one whose cumulative percent first reaches this go into \"Other\"");
    calc_ = new QPushButton("&Action");
    calc_->setObjectName("CalcButton");
    calc_->setToolTip("Display the Pareto Chart");
    calc_->setDefault(true);
    row->addWidget(BuddyLabel("C&ategory:", category_));
    row->addWidget(category_);
    row->addWidget(BuddyLabel("C&ount:", count_));
    row->addWidget(count_);
    row->addWidget(BuddyLabel("&By:", by_));
    row->addWidget(by_);
    row->addWidget(BuddyLabel("Ot&her after:", other_));
    row->addWidget(other_);
    row->addWidget(calc_);
    row->addStretch(1);
    InputLayout()->addLayout(row);

    plot_ = new QCustomPlot;
    plot_->setObjectName("Chart_Pareto");
    plot_->setMinimumSize(640, 420);
    ApplyChartConventions(plot_);
    chart_ = new ParetoChartPlot(plot_);
    commands_ = new ChartWindowCommands(plot_, this, *session.messages);
    commands_->redraw = [this] { DrawChart(); };
    commands_->fileModText = [this] {
        // Supplies the file-modification text only when GetFileModString returns true; otherwise
        // it returns an empty string.
        return GetFileModString(this->session()) ? QString::fromStdString(this->session().FileModString) : QString();
    };
    auto* tools = new QToolBar;
    tools->setObjectName("ToolBar_Chart");
    tools->setIconSize(QSize(16, 16));
    auto* chartMenu = new QMenu("&Chart", this);
    chartMenu->setObjectName("ChartMenu");
    // All three menu slots get the same Chart menu.
    commands_->AddTo(tools, chartMenu, chartMenu, chartMenu);
    // Puts Chart before Help. If no HelpMenu is found, the before-action is null and the menu goes
    // last.
    menuBar()->insertMenu(findChild<QMenu*>("HelpMenu") ? findChild<QMenu*>("HelpMenu")->menuAction() : nullptr,
                          chartMenu);
    InputLayout()->addWidget(tools);
    InputLayout()->addWidget(plot_, 1);
    GiveInputsTheRoom(560, 200);
    AddDataFileItems(this, "Pareto Chart Form");
    connect(calc_, &QPushButton::clicked, this, &TForm_Pareto::CalcButtonClick);
    resize(1000, 820);
    // Called once here so the column choices are filled before the form is first shown.
    FormActivate();
}

void TForm_Pareto::FormActivate() {
    FillColumnChoice(category_, session());
    // Count and By offer a "(None)" entry, but Category does not, so Category always needs a
    // worksheet column.
    FillColumnChoice(count_, session(), "(None)");
    FillColumnChoice(by_, session(), "(None)");
    // Action stays disabled while the category choice is empty.
    calc_->setEnabled(category_->count() > 0);
}

void TForm_Pareto::DataVersionChanged() {
    // An empty result makes DrawChart blank the plot, so no chart from the old worksheet stays on
    // screen.
    result_ = ParetoResult{};
    DrawChart();
}

void TForm_Pareto::DrawChart() {
    chart_->Draw(result_, QString::fromStdString(session().UserChartTitle));
    // After this reset, Zoom Out returns to the axes just drawn.
    commands_->Zoom()->Reset();
}

void TForm_Pareto::CalcButtonClick() {
    ParetoRequest req;
    req.categoryColumn = ColumnOfChoice(category_);
    req.countColumn = ColumnOfChoice(count_);
    req.byColumn = ColumnOfChoice(by_);
    req.otherThreshold = other_->value();
    req.decimals = Decimals();
    ParetoResult r = AnalysePareto(session(), req);
    // On failure, nothing is drawn or reported, and the previous result stays.
    if (!r.ok) return;
    result_ = std::move(r);
    DrawChart();
    OutputWriter& w = BeginReport(Caption.toStdString(), {result_.title});
    // A fixed-width font keeps the columns of the ResultTableLines lined up.
    w.SetFontCourier();
    for (const ParetoChartData& c : result_.charts) {
        // Each chart writes its level line if it has one, then its table, then a blank line.
        if (!c.level.empty()) w.WriteLine(c.level);
        for (const std::string& line : ResultTableLines(c.table)) w.WriteLine(line);
        w.WriteLine("");
    }
    EndReport();
}

}  // namespace amx::gui
