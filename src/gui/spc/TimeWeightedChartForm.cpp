#include "spc/TimeWeightedChartForm.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "charts/ChartStyle.h"
#include "charts/ChartWindowCommands.h"
#include "charts/ControlChartPlot.h"
#include "common/MessageHelpers.h"
#include "procedure/MenuItems.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/ShellDefaults.h"
#include "shell/WindowRegistry.h"
#include "worksheet/GridDataModule.h"

namespace amx::gui {

void PointTableModel::SetTable(LazyResultTable table) {
    beginResetModel();
    table_ = std::move(table);
    endResetModel();
}

int PointTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !table_.cell ? 0 : static_cast<int>(table_.rows);
}

int PointTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.header.size());
}

QVariant PointTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !table_.cell) return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(
            table_.cell(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column())).text);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant PointTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < static_cast<int>(table_.header.size()))
        return QString::fromStdString(table_.header[static_cast<std::size_t>(section)]);
    return {};
}

TTimeWeightedChart_Form::TTimeWeightedChart_Form(Session& session, QWidget* setup)
    : QMainWindow(setup), session_(session), setup_(setup) {
    setObjectName("TimeWeightedChart_Form");
    setWindowFlag(Qt::Window, true);
    BuildControls();
    BuildMenus();
    resize(920, 680);
}

void TTimeWeightedChart_Form::BuildControls() {
    auto* central = new QWidget;
    setCentralWidget(central);
    auto* outer = new QVBoxLayout(central);
    auto* split = new QSplitter(Qt::Vertical);
    split->setObjectName("ChartSplitter");
    split->setChildrenCollapsible(false);
    plot_ = new QCustomPlot;
    plot_->setObjectName("Chart");
    plot_->setMinimumHeight(260);
    ApplyChartConventions(plot_);
    chart_ = new ControlChartPlot(plot_);
    split->addWidget(plot_);

    auto* lower = new QWidget;
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lineTitle_ = new QLabel;
    lineTitle_->setObjectName("LineTitleLabel");
    pointValue_ = new QLabel;
    pointValue_->setObjectName("PointValueLabel");
    auto* readOut = new QHBoxLayout;
    readOut->addWidget(lineTitle_, 1);
    readOut->addWidget(pointValue_, 2);
    lowerLayout->addLayout(readOut);
    tabs_ = new QTabWidget;
    tabs_->setObjectName("ResultTabs");
    summary_ = new QPlainTextEdit;
    summary_->setObjectName("SummaryMemo");
    summary_->setReadOnly(true);
    summary_->setFont(QFont("Courier New", 9));
    summary_->setLineWrapMode(QPlainTextEdit::NoWrap);
    tabs_->addTab(summary_, "Summary");
    grid_ = new QTableView;
    grid_->setObjectName("PointsGrid");
    model_ = new PointTableModel(grid_);
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->setFont(QFont("Courier New", 9));
    tabs_->addTab(grid_, "Points");
    lowerLayout->addWidget(tabs_, 1);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    outer->addWidget(split);

    connect(chart_, &ControlChartPlot::readOut, this, [this](const QString& title, const QString& value) {
        lineTitle_->setText(title);
        pointValue_->setText(value);
    });
    // A click on a point shows its row of the table.
    connect(chart_, &ControlChartPlot::pointClicked, this, [this](int, int slot) {
        if (slot < 1 || slot > model_->rowCount()) return;
        tabs_->setCurrentWidget(grid_);
        grid_->selectRow(slot - 1);
        grid_->scrollTo(model_->index(slot - 1, 0));
    });
}

void TTimeWeightedChart_Form::BuildMenus() {
    commands_ = new ChartWindowCommands(plot_, this, *session_.messages);
    commands_->redraw = [this] { Redraw(); };
    commands_->overPoint = [this](const QPoint& at) { return chart_->HitAt(at).found; };
    auto item = [this](QMenu* menu, const QString& caption, const char* name, auto slot, const QKeySequence& key = {}) {
        QAction* a = AddMenuItem(this, menu, caption, name, key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    const auto [file, edit, view, tools] = AddChartWindowMenus(this);
    auto back = [this] { ShowCaller(setup_); };
    returnTool_ = new QAction("Return", this);
    returnTool_->setObjectName("ReturnButton");
    connect(returnTool_, &QAction::triggered, this, back);
    tools->addAction(returnTool_);
    commands_->AddTo(tools, file, nullptr, nullptr);
    returnAction_ = item(file, "&Return to Setup Form", "Return1", back);

    edit->addAction(findChild<QAction*>("CopyChart1"));
    item(edit, "Copy T&able", "CopyTable1", [this] { TGridDataModule::CopySelection(grid_); });
    edit->addAction(findChild<QAction*>("EditTitles1"));

    view->addAction(findChild<QAction*>("ZoomOut1"));
    view->addAction(findChild<QAction*>("BlackWhite1"));
    // A View item that switches one display option and redraws.
    auto toggle = [&](const QString& caption, const char* name, bool& option) {
        QAction* a = AddMenuItem(this, view, caption, name);
        a->setCheckable(true);
        a->setChecked(option);
        connect(a, &QAction::triggered, this, [this, &option](bool on) {
            option = on;
            Redraw();
        });
        return a;
    };
    signals_ = toggle("&Display Signals", "DisplaySignals1", view_.violations);
    connect_ = toggle("&Connect Points", "ConnectPoints1", view_.connect);
    raw_ = toggle("Show &Statistics behind z", "ShowStatistics1", view_.showRaw);
    if (auto* decimals = findChild<QMenu*>("AxisDecimalPlaces1")) view->addMenu(decimals);
    limitInfo_ = toggle("&Add Limit Information to Chart", "AddLimitInfo1", view_.limitInfo);
    fileMods_ = toggle("Add File &Modifications to Chart", "AddFileModsToChart1", view_.fileMods);
    connect(view, &QMenu::aboutToShow, this, &TTimeWeightedChart_Form::SyncMenu);

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("HelpMenu");
    item(help, "&Contents", "Contents1", [this] { HelpContents(session_, HelpBaseAddress, AppHelpFile); });
    help_ = item(help, "&Help on This Chart", "HelpOnChart1",
                 [this] { HelpTopic(session_, content_.helpTopic, HelpBaseAddress, AppHelpFile); }, Qt::Key_F1);
    AddChartWindowTools(tools, this, help_, view_.pointSize, view_.lineWidth, [this] { Redraw(); });
}

void TTimeWeightedChart_Form::SyncMenu() {
    signals_->setChecked(view_.violations);
    connect_->setChecked(view_.connect);
    raw_->setVisible(content_.rawPointsItem);
    raw_->setChecked(view_.showRaw);
    limitInfo_->setChecked(view_.limitInfo);
    fileMods_->setChecked(view_.fileMods);
}

void TTimeWeightedChart_Form::ShowContent(TimeWeightedChartContent content, const QString& callerName) {
    content_ = std::move(content);
    builtVersion_ = session_.DataVersion;
    returnAction_->setText("&Return to " + callerName);
    returnTool_->setToolTip("Return to " + callerName);
    help_->setText("&Help on " + content_.chartName + " Chart");
    summary_->setPlainText(content_.summary);
    model_->SetTable(content_.table);
    grid_->resizeColumnsToContents();
    SyncMenu();
    RefreshCaption();
    Redraw();
    App().registry.ShowWindow(this);
}

void TTimeWeightedChart_Form::Redraw() {
    if (!content_.drawing) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    view_.blackAndWhite = ChartConventions::Instance().BlackAndWhite();
    view_.axisDecimals = commands_->AxisDecimals();
    ControlChartStyle style;
    style.pointSize = view_.pointSize;
    style.lineWidth = view_.lineWidth;
    style.axisDecimals = view_.axisDecimals;
    chart_->Draw(content_.drawing(view_), style);
    commands_->Zoom()->Reset();
    QApplication::restoreOverrideCursor();
}

QString TTimeWeightedChart_Form::SummaryText() const { return summary_->toPlainText(); }

void TTimeWeightedChart_Form::RefreshCaption() {
    const QString name = content_.chartName + " Chart";
    const std::string file = session_.DataFilename;
    if (file.empty()) {
        setWindowTitle(name);
        return;
    }
    const auto slash = file.find_last_of("/\\");
    setWindowTitle(name + " - " + QString::fromStdString(file.substr(slash == std::string::npos ? 0 : slash + 1)));
}

void TTimeWeightedChart_Form::Clear() {
    content_ = TimeWeightedChartContent{};
    model_->SetTable(LazyResultTable{});
    summary_->clear();
    plot_->clearPlottables();
    plot_->clearItems();
    plot_->replot();
}

void TTimeWeightedChart_Form::FormActivate() {
    if (session_.DataVersion != builtVersion_) {
        // The worksheet changed under the chart: a new "&Action" is needed.
        Clear();
        hide();
        return;
    }
    findChild<QAction*>("ZoomOut1")->setEnabled(commands_->Zoom()->Zoomed());
    RefreshCaption();
}

void TTimeWeightedChart_Form::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QMainWindow::changeEvent(event);
}

}  // namespace amx::gui
