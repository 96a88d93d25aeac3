/*
 * Shows an attributes control chart for a setup window. The setup reaches it only through the
 * AttrChartHandoff hooks, which are registered at static initialisation and create the chart
 * window as a child of the setup on first use. ShowChart stores the committed setup and the
 * selections, fills the list and loads the first selection; LoadSelection builds data_ with
 * LoadAttrChart, and Redraw turns data_, the view_ flags and the user's point labels into the
 * drawing, the limit summary and the menu state. The menu handlers change view_ and then redraw or
 * reload. When the window is activated after the worksheet's DataVersion has changed, it empties
 * itself and hides until a new chart is requested.
 */
#include "spc/AttrChartForm.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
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
#include "spc/AttrSetupForm.h"
#include "spc/ControlTestsForm.h"
#include "spc/PointLabelForm.h"
#include "worksheet/modifications/FileModText.h"

namespace amx::gui {
namespace {
constexpr int HelpTopicNumber = 3850;

// The setup reaches its chart window through these hooks; the window is
// created on the first "&Action" as a child of the setup, so it goes with it.
TAttrChart_Form* ChartOf(QWidget* setup, bool create) {
    // Only direct children are searched, and a window is created only when none is found, so a
    // setup has at most one chart window from these hooks.
    auto* f = setup->findChild<TAttrChart_Form*>(QString(), Qt::FindDirectChildrenOnly);
    if (!f && create) {
        f = new TAttrChart_Form(App().session, setup);
        // The Window flag makes it a separate top-level window while the setup stays its parent
        // and destroys it.
        f->setWindowFlag(Qt::Window, true);
    }
    return f;
}

// The lambda runs once during static initialisation of this unit to install the hooks; the bool
// exists only to force that call.
const bool kHooks = [] {
    AttrChartHandoff::ShowHook() = [](QWidget* setup, const AttrChartSetup& committed,
                                      std::vector<AttrSelection> selections, const QString& callerName) {
        // Only showing creates the window; hiding and clearing labels pass false and do nothing
        // before the first chart.
        ChartOf(setup, true)->ShowChart(committed, std::move(selections), setup, callerName);
    };
    AttrChartHandoff::HideHook() = [](QWidget* setup) {
        if (auto* f = ChartOf(setup, false)) f->hide();
    };
    AttrChartHandoff::ClearLabelsHook() = [](QWidget* setup) {
        if (auto* f = ChartOf(setup, false)) f->ClearLabels();
    };
    return true;
}();

}  // namespace

// The setup is both the Qt parent and the first return target; ShowChart replaces the return
// target with whichever caller it is given.
TAttrChart_Form::TAttrChart_Form(Session& session, QWidget* setup)
    : QMainWindow(setup), session_(session), setup_(setup) {
    setObjectName("AttrChart_Form");
    setWindowTitle("Attributes Chart");
    BuildControls();
    BuildMenus();
    resize(900, 600);
}

void TAttrChart_Form::BuildControls() {
    auto* central = new QWidget;
    setCentralWidget(central);
    auto* outer = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    plot_ = new QCustomPlot;
    plot_->setObjectName("Chart");
    ApplyChartConventions(plot_);
    chart_ = new ControlChartPlot(plot_);
    top->addWidget(plot_, 1);
    list_ = new QListWidget;
    list_->setObjectName("SelectionListBox");
    list_->setMaximumWidth(180);
    list_->installEventFilter(this);
    top->addWidget(list_);
    outer->addLayout(top, 1);
    auto* panel = new QHBoxLayout;
    auto* labels = new QVBoxLayout;
    lineTitle_ = new QLabel;
    lineTitle_->setObjectName("LineTitleLabel");
    pointValue_ = new QLabel;
    pointValue_->setObjectName("PointValueLabel");
    labels->addWidget(lineTitle_);
    labels->addWidget(pointValue_);
    panel->addLayout(labels, 1);
    summary_ = new QPlainTextEdit;
    summary_->setObjectName("SummaryMemo");
    summary_->setReadOnly(true);
    summary_->setFont(QFont("Courier New", 9));
    summary_->setFixedHeight(64);
    panel->addWidget(summary_, 2);
    outer->addLayout(panel);

    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { LoadSelection(list_->row(it)); });
    connect(chart_, &ControlChartPlot::readOut, this, [this](const QString& title, const QString& value) {
        // Read-outs arriving while the window is inactive are dropped, so the labels keep the last
        // values seen while it was active.
        if (!isActiveWindow()) return;
        lineTitle_->setText(title);
        pointValue_->setText(value);
    });
    // The row argument is ignored; the slot indexes labels_.
    connect(chart_, &ControlChartPlot::pointClicked, this, [this](int, int slot) { EditLabel(slot); });
}

void TAttrChart_Form::BuildMenus() {
    // AddTo below creates the shared chart actions; the findChild lookups for CopyChart1,
    // EditTitles1, ZoomOut1 and BlackWhite1 depend on it having run first.
    commands_ = new ChartWindowCommands(plot_, this, *session_.messages);
    commands_->redraw = [this] { Redraw(); };
    commands_->fileModText = [this] {
        // An empty string is returned when GetFileModString reports failure.
        return GetFileModString(session_) ? QString::fromStdString(session_.FileModString) : QString();
    };
    auto item = [this](QMenu* menu, const QString& caption, const char* name, bool checkable, bool checked,
                       auto slot, const QKeySequence& key = {}) {
        QAction* a = AddMenuItem(this, menu, caption, name, key);
        a->setCheckable(checkable);
        if (checkable) a->setChecked(checked);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    const auto [file, edit, view, tools] = AddChartWindowMenus(this);
    auto back = [this] { ShowCaller(setup_); };
    returnTool_ = new QAction("Return", this);
    returnTool_->setObjectName("ReturnButton");
    returnTool_->setToolTip("Return to Main Form");
    connect(returnTool_, &QAction::triggered, this, back);
    tools->addAction(returnTool_);
    commands_->AddTo(tools, file, nullptr, nullptr);
    returnAction_ = item(file, "&Return to Main Form", "Return1", false, false, back);

    edit->addAction(findChild<QAction*>("CopyChart1"));
    copyText_ = item(edit, "Copy Te&xt", "CopyText1", false, false, [this] { summary_->copy(); });
    copyText_->setEnabled(false);
    // Copy Text is enabled only while the summary has a text selection.
    connect(summary_, &QPlainTextEdit::copyAvailable, copyText_, &QAction::setEnabled);
    edit->addAction(findChild<QAction*>("EditTitles1"));

    view->addAction(findChild<QAction*>("ZoomOut1"));
    view->addAction(findChild<QAction*>("BlackWhite1"));
    violations_ = item(view, "&Display Control Violations", "DisplayViolations1", true, view_.violations, [this](bool on) {
        view_.violations = on;
        // Codes cannot stay on without violations; SyncMenu also disables the codes item.
        if (!on) view_.codes = false;
        SyncMenu();
        Redraw();
    });
    codes_ = item(view, "Display Control Codes", "DisplayCodes1", true, view_.codes, [this](bool on) {
        view_.codes = on;
        Redraw();
    });
    item(view, "Control &Tests Selection", "ControlTestsSelection1", false, false, [this] {
        TForm_ControlTests dlg(session_, this);
        // After the dialog is accepted, the current selection is loaded again and redrawn; nothing
        // happens if no selection is loaded.
        if (dlg.exec() == QDialog::Accepted && current_ >= 0) LoadSelection(current_);
    });
    zones_ = item(view, "Display &Zones", "DisplayZones1", true, view_.zones, [this](bool on) {
        view_.zones = on;
        Redraw();
    });
    connect_ = item(view, "&Connect Points", "ConnectPoints1", true, view_.connect, [this](bool on) {
        view_.connect = on;
        Redraw();
    });
    breaks_ = item(view, "&Show Breaks", "ShowBreaks1", true, view_.breaks, [this](bool on) {
        view_.breaks = on;
        // The breaks setting is passed to LoadAttrChart, so the points are rebuilt; labels are
        // cleared first because their slots belong to the old points.
        ClearLabels();
        if (current_ >= 0) LoadSelection(current_);
    });
    clearText_ = item(view, "Clear Point &Text", "ClearPointText1", false, false, [this] {
        ClearLabels();
        Redraw();
    });
    // The axis decimals submenu of the shared commands.
    if (auto* decimals = findChild<QMenu*>("AxisDecimalPlaces1")) view->addMenu(decimals);
    limitInfo_ = item(view, "&Add Limit Information to Chart", "AddLimitInfo1", true, view_.limitInfo, [this](bool on) {
        view_.limitInfo = on;
        Redraw();
    });
    fileMods_ = item(view, "Add File &Modifications to Chart", "AddFileModsToChart1", true, view_.fileMods,
                     [this](bool on) {
                         view_.fileMods = on;
                         Redraw();
                     });
    // The check marks are refreshed from view_ each time the View menu opens.
    connect(view, &QMenu::aboutToShow, this, &TAttrChart_Form::SyncMenu);

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("HelpMenu");
    item(help, "&Contents", "Contents1", false, false, [this] { HelpContents(session_, HelpBaseAddress, AppHelpFile); });
    QAction* topic = item(help, "&Help on Attribute Charts", "HelponAttributeCharts1", false, false,
                          [this] { HelpTopic(session_, HelpTopicNumber, HelpBaseAddress, AppHelpFile); }, Qt::Key_F1);

    AddChartWindowTools(tools, this, topic, view_.pointSize, view_.lineWidth, [this] { Redraw(); });
    SyncMenu();
}

void TAttrChart_Form::SyncMenu() {
    violations_->setChecked(view_.violations);
    codes_->setEnabled(view_.violations);
    // The codes item shows as checked only while violations are also on, matching the rule in the
    // violations handler.
    codes_->setChecked(view_.codes && view_.violations);
    zones_->setChecked(view_.zones);
    connect_->setChecked(view_.connect);
    breaks_->setChecked(view_.breaks);
    limitInfo_->setChecked(view_.limitInfo);
    fileMods_->setChecked(view_.fileMods);
    // Clear Point Text is enabled only while at least one label has text.
    clearText_->setEnabled(std::any_of(labels_.begin(), labels_.end(), [](const std::string& l) { return !l.empty(); }));
}

void TAttrChart_Form::ShowChart(const AttrChartSetup& setup, std::vector<AttrSelection> selections, QWidget* caller,
                                const QString& callerName) {
    setup_ = caller;
    callerName_ = callerName;
    // For example, a callerName of "Setup" gives the item "&Return to Setup".
    returnAction_->setText("&Return to " + callerName);
    returnTool_->setToolTip("Return to " + callerName);
    setup0_ = setup;
    selections_ = std::move(selections);
    // FormActivate compares against this version to find out that the worksheet has changed since
    // the chart was built.
    builtVersion_ = session_.DataVersion;
    list_->clear();
    for (const auto& s : selections_) list_->addItem(QString::fromStdString(s.name));
    current_ = -1;
    if (!selections_.empty()) {
        list_->setCurrentRow(0);
        LoadSelection(0);
    } else {
        plot_->clearPlottables();
        plot_->clearItems();
        summary_->clear();
        plot_->replot();
    }
    RefreshCaption();
    App().registry.ShowWindow(this);
}

void TAttrChart_Form::LoadSelection(int row) {
    // Out-of-range rows are ignored, including -1 from currentRow() when the list has no current
    // item.
    if (row < 0 || row >= static_cast<int>(selections_.size())) return;
    current_ = row;
    LoadAttrChart(session_, setup0_, selections_[static_cast<std::size_t>(row)].v, view_.breaks, data_);
    Redraw();
}

void TAttrChart_Form::ClearLabels() {
    // The labels are emptied but keep their count; SyncMenu runs only once the menu items exist.
    std::fill(labels_.begin(), labels_.end(), std::string());
    if (clearText_) SyncMenu();
}

QString TAttrChart_Form::SummaryText() const { return summary_->toPlainText(); }

void TAttrChart_Form::Redraw() {
    // Nothing is drawn until a selection has been loaded.
    if (selections_.empty() || current_ < 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // labels_ only grows, so label text survives switching to a selection with fewer points.
    if (labels_.size() < data_.Labels.size()) labels_.resize(data_.Labels.size());
    // The black-and-white setting and the axis decimals are read from the shared settings at each
    // redraw rather than cached.
    view_.blackAndWhite = ChartConventions::Instance().BlackAndWhite();
    view_.axisDecimals = commands_->AxisDecimals();
    const AttrSelection& sel = selections_[static_cast<std::size_t>(current_)];
    const ControlChartDrawing d = BuildAttrChartDrawing(session_, setup0_, sel, data_, view_, labels_);
    ControlChartStyle style;
    style.pointSize = view_.pointSize;
    style.lineWidth = view_.lineWidth;
    style.axisDecimals = commands_->AxisDecimals();
    chart_->Draw(d, style);
    // The zoom is reset after each redraw, so a redraw shows the full chart again.
    commands_->Zoom()->Reset();
    summary_->setPlainText(QString::fromStdString([&] {
        std::string t;
        // The lines are joined with newlines and no trailing newline; e.g. two summary lines "a"
        // and "b" give "a\nb".
        for (const auto& l : AttrLimitSummary(session_, setup0_.settings, data_)) t += (t.empty() ? "" : "\n") + l;
        return t;
    }()));
    SyncMenu();
    QApplication::restoreOverrideCursor();
}

void TAttrChart_Form::EditLabel(int slot) {
    if (slot < 0) return;
    // A slot past the end grows the vector; e.g. slot 7 with 5 labels gives 8 labels.
    if (static_cast<int>(labels_.size()) <= slot) labels_.resize(static_cast<std::size_t>(slot) + 1);
    QString text = QString::fromStdString(labels_[static_cast<std::size_t>(slot)]);
    // If the edit is cancelled, the label is unchanged and nothing is redrawn.
    if (!EditPointLabel(this, text)) return;
    labels_[static_cast<std::size_t>(slot)] = text.toStdString();
    Redraw();
}

void TAttrChart_Form::RefreshCaption() {
    const std::string name = session_.DataFilename;
    if (name.empty()) {
        setWindowTitle("Attributes Chart");
    } else {
        // Both separators are accepted, so "C:\data\run.csv" and "data/run.csv" both give
        // "run.csv"; a name without either is used whole.
        const auto slash = name.find_last_of("/\\");
        setWindowTitle(
            QString::fromStdString("Attributes Chart - " + name.substr(slash == std::string::npos ? 0 : slash + 1)));
    }
}

void TAttrChart_Form::FormActivate() {
    if (session_.DataVersion != builtVersion_) {
        // The worksheet changed under the chart: a new "&Action" is needed.
        selections_.clear();
        list_->clear();
        current_ = -1;
        plot_->clearPlottables();
        plot_->clearItems();
        plot_->replot();
        summary_->clear();
        hide();
        return;
    }
    // Zoom Out is enabled only while the chart is zoomed in.
    findChild<QAction*>("ZoomOut1")->setEnabled(commands_->Zoom()->Zoomed());
    RefreshCaption();
}

void TAttrChart_Form::changeEvent(QEvent* event) {
    // Only becoming active runs FormActivate; losing activation is passed straight to the base
    // class.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QMainWindow::changeEvent(event);
}

bool TAttrChart_Form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Return and keypad Enter load the highlighted row and consume the key; a mouse click
        // loads through the itemClicked connection instead.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            LoadSelection(list_->currentRow());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace amx::gui
