/*
 * Provides the shared frame of the gauge study windows: a tab widget with Setup, Report and Graphs
 * pages, a Graph menu and toolbar, and helpers that build and read column lists and number fields.
 * Subclasses add inputs to SetupLayout and register their column lists through AddColumnBox, so
 * that RefillColumns can refill them from the worksheet. They also implement Run and Redraw.
 * CalcButtonClick runs the study into a report document, and the subclass calls GraphsChanged
 * after a successful run. The graphs are then drawn at once if the Graphs page shows, or else on
 * the next switch to it or before a save, print or copy. graphsStale_ and graphsDrawn_ carry that
 * state between calls.
 */
#include "msa/GaugeStudyForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "charts/ChartCommands.h"
#include "charts/ChartPage.h"
#include "charts/ChartStyle.h"
#include "charts/ChartWindowCommands.h"
#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "output/ReportPane.h"
#include "procedure/DataFileItems.h"
#include "procedure/MenuItems.h"
#include "procedure/ReportWindowParts.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/RecentFilesMenu.h"
#include "worksheet/DataList.h"

namespace amx::gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

ProcedureFormOptions Options(const QString& title, int helpTopic) {
    ProcedureFormOptions o;
    o.windowTitle = title;
    // Defaults for every gauge window: 4 decimals, heading size 10, body size 8, and reports
    // cleared before each run.
    o.defaultDecimals = 4;
    o.headingSize = 10;
    o.bodySize = 8;
    o.clearBeforeDisplay = true;
    o.helpTopic = helpTopic;
    return o;
}

}  // namespace

TGaugeStudyForm::TGaugeStudyForm(Session& session, const QString& title, int helpTopic, const QString& helpItem,
                                 const QString& formName, QWidget* parent)
    : TProcedureForm(session, Options(title, helpTopic), parent), formName_(formName) {
    pages_ = new QTabWidget;
    pages_->setObjectName("PageControl1");
    auto* setup = new QWidget;
    setup->setObjectName("SetupPage");
    auto* row = new QHBoxLayout(setup);
    setupLayout_ = new QVBoxLayout;
    row->addLayout(setupLayout_, 1);
    calc_ = AddActionButton(this, "Run the study", [this] { CalcButtonClick(); });
    AddButtonColumn(row, {calc_});
    // The tab order must match the Page enum (Setup 0, Report 1, Graphs 2), because GraphsChanged,
    // CalcButtonClick and the currentChanged handler compare indexes against it.
    pages_->addTab(setup, "Setup");
    pages_->addTab(Pane(), "Report");
    graphs_ = new ChartPage;
    pages_->addTab(graphs_, "Graphs");
    InputLayout()->addWidget(pages_, 1);
    if (auto* split = findChild<QSplitter*>("ProcedureSplitter")) split->setStretchFactor(0, 1);

    AddDataFileItems(this, formName_);
    QMenu* file = FileMenu();
    // The recent-files list is refreshed each time the File menu opens, and a chosen file opens
    // through the main form when there is one.
    auto* recent = new RecentFilesMenu(file, [](const QString& path) {
        if (App().mainForm) App().mainForm->OpenRecentFile(path);
    });
    connect(file, &QMenu::aboutToShow, recent, &RecentFilesMenu::Refresh);
    SetHelpItemText(this, helpItem);
    BuildGraphCommands();
    // A black-and-white switch redraws only once graphs have been drawn; before that there is
    // nothing on the page to recolour.
    connect(&ChartConventions::Instance(), &ChartConventions::blackAndWhiteChanged, this, [this] {
        if (graphsDrawn_) DrawGraphs();
    });
    // This is where drawing deferred by GraphsChanged happens: when the Graphs page becomes
    // current with a run not yet drawn.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == GraphsPage && graphsStale_) DrawGraphs();
    });
    resize(1100, 800);
}

void TGaugeStudyForm::BuildGraphCommands() {
    // The base moves Help after it when the window is first shown.
    QMenu* graphMenu = menuBar()->addMenu("&Graph");
    graphMenu->setObjectName("GraphMenu");
    saveGraph_ = AddMenuItem(this, graphMenu, "&Save Graph As...", "SaveGraph1");
    printGraph_ = AddMenuItem(this, graphMenu, "&Print Graph...", "PrintGraph1");
    copyGraph_ = AddMenuItem(this, graphMenu, "&Copy Graph", "CopyGraph1");
    graphMenu->addSeparator();
    QAction* bw = AddMenuItem(this, graphMenu, "&Black && White", "BlackWhite1");
    bw->setCheckable(true);
    bw->setChecked(ChartConventions::Instance().BlackAndWhite());
    zoomOut_ = AddMenuItem(this, graphMenu, "&Zoom Out", "ZoomOut1");
    saveGraph_->setToolTip("Save Graph");
    printGraph_->setToolTip("Print Graph");
    copyGraph_->setToolTip("Copy Graph");
    bw->setToolTip("Color/BW");
    zoomOut_->setToolTip("Zoom Out");
    connect(saveGraph_, &QAction::triggered, this, &TGaugeStudyForm::SaveGraphClick);
    connect(printGraph_, &QAction::triggered, this, &TGaugeStudyForm::PrintGraphClick);
    connect(copyGraph_, &QAction::triggered, this, &TGaugeStudyForm::CopyGraphClick);
    // The item only flips the shared convention; the convention's signal then sets the check mark,
    // so it also follows changes made elsewhere.
    connect(bw, &QAction::triggered, this, [] { ChartConventions::Instance().ToggleBlackAndWhite(); });
    connect(&ChartConventions::Instance(), &ChartConventions::blackAndWhiteChanged, bw, &QAction::setChecked);
    connect(zoomOut_, &QAction::triggered, this, [this] {
        // Undoes the zoom of every wrapped chart and disables itself until some chart zooms again.
        for (ChartWindowCommands* c : plotCommands_) c->Zoom()->ZoomOut();
        zoomOut_->setEnabled(false);
    });
    // The save, print, copy and zoom-out commands stay disabled until the first DrawGraphs.
    for (QAction* a : {saveGraph_, printGraph_, copyGraph_, zoomOut_}) a->setEnabled(false);
    ToolBar()->addSeparator();
    for (QAction* a : {saveGraph_, printGraph_, copyGraph_, bw, zoomOut_}) ToolBar()->addAction(a);
}

void TGaugeStudyForm::GraphsChanged() {
    graphsStale_ = true;
    if (pages_->currentIndex() == GraphsPage) DrawGraphs();
}

void TGaugeStudyForm::DrawGraphs() {
    // The layout settles on the first replot: drawn twice, the pixel
    // geometry (a box plot's box width) is the final one.
    Redraw();
    Redraw();
    // Cleared only after both draws, so a redraw of a stale page is not repeated.
    graphsStale_ = false;
    graphsDrawn_ = true;
    for (QAction* a : {saveGraph_, printGraph_, copyGraph_}) a->setEnabled(true);
    // Each chart: a click on its title edits it, a double click copies it,
    // the mouse zooms it; "Zoom Out" undoes every chart's zoom.
    for (std::size_t i = plotCommands_.size(); i < graphs_->Charts().size(); ++i) {
        auto* commands = new ChartWindowCommands(graphs_->Charts()[i], this, *session().messages);
        connect(commands->Zoom(), &ChartZoom::zoomedChanged, zoomOut_, [this](bool zoomed) {
            if (zoomed) zoomOut_->setEnabled(true);
        });
        plotCommands_.push_back(commands);
    }
    // A fresh draw starts unzoomed, so every zoom is reset and Zoom Out stays disabled until a
    // chart reports a zoom.
    for (ChartWindowCommands* c : plotCommands_) c->Zoom()->Reset();
    zoomOut_->setEnabled(false);
}

void TGaugeStudyForm::CalcButtonClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // When runs are kept, the new report is written after the pane's current content; otherwise it
    // starts from an empty document.
    ReportDocument doc = ClearBeforeDisplay() ? ReportDocument{} : Pane()->ToDocument();
    const bool ran = Run(doc);
    // On failure the pane and the current page are left alone, and Run has already shown its
    // message.
    if (ran) {
        Pane()->ShowDocument(doc);
        Pane()->ScrollToEnd();
        pages_->setCurrentIndex(ReportPage);
    }
    QApplication::restoreOverrideCursor();
}

bool TGaugeStudyForm::CurrentGraphs() {
    // A run since the page was last drawn: the commands take its graphs.
    if (graphsDrawn_ && graphsStale_) DrawGraphs();
    // False before any draw, so the save, print and copy commands then do nothing.
    return graphsDrawn_;
}

void TGaugeStudyForm::SaveGraphClick() {
    if (CurrentGraphs()) SavePicture(graphs_->Picture(), this, *session().messages);
}

void TGaugeStudyForm::PrintGraphClick() {
    if (CurrentGraphs()) PrintPicture(graphs_->Picture(), this, *session().messages);
}

void TGaugeStudyForm::CopyGraphClick() {
    if (CurrentGraphs()) CopyPicture(graphs_->Picture(), *session().messages);
}

QComboBox* TGaugeStudyForm::AddColumnBox(QGridLayout* grid, int row, const QString& caption, const char* name) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(18);
    auto* label = new QLabel(caption);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    // Recorded so RefillColumns refills this list whenever the worksheet changes.
    columnBoxes_.push_back(box);
    return box;
}

QLineEdit* TGaugeStudyForm::AddNumberField(QGridLayout* grid, int row, int column, const QString& caption,
                                           const char* name, const QString& text) {
    auto* field = new QLineEdit(text);
    field->setObjectName(name);
    field->setMaximumWidth(110);
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1);
    return field;
}

bool TGaugeStudyForm::ReadOptional(QLineEdit* field, const QString& what, bool& given, long double& value) {
    // Surrounding spaces are ignored; a blank field counts as not given and leaves value at 0 with
    // a true result.
    const std::string text = field->text().trimmed().toStdString();
    given = !text.empty();
    value = 0;
    if (!given) return true;
    value = TextToExtended(session(), text);
    // TextToExtended reports unreadable text through StatErrorCode. The code is reset here so a
    // later read is not taken as failed, and focus moves to the bad field.
    if (session().StatErrorCode != 0) {
        session().StatErrorCode = 0;
        ErrorMessage(session(), (what + " is not a number.").toStdString());
        field->setFocus();
        return false;
    }
    return true;
}

bool TGaugeStudyForm::ReadRequired(QLineEdit* field, const QString& what, long double& value) {
    bool given = false;
    if (!ReadOptional(field, what, given, value)) return false;
    // An empty field reads without error in ReadOptional but is refused here with its own message.
    if (given) return true;
    ErrorMessage(session(), (what + " is needed.").toStdString());
    field->setFocus();
    return false;
}

int TGaugeStudyForm::ColumnOf(const QComboBox* box) {
    // Each item's data is the 1-based column number set in RefillColumns; a list with no current
    // item (index -1) gives 0.
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

void TGaugeStudyForm::RefillColumns() {
    Session& s = session();
    EnsureDataCurrent(s);
    for (QComboBox* box : columnBoxes_) {
        const int keep = box->currentIndex();
        // Signals are blocked so that clearing and refilling does not fire currentIndexChanged
        // handlers, such as the measurement-limit lookup, on each step.
        box->blockSignals(true);
        box->clear();
        if (HaveData(s))
            for (int c = 1; c <= MaxCol(s); ++c) box->addItem(Q(ColumnName(s, c)), c);
        // The old position is clamped to the new list. For example, index 5 kept on a sheet that
        // now has 3 columns becomes 2.
        if (box->count() > 0) box->setCurrentIndex(std::clamp(keep, 0, box->count() - 1));
        box->blockSignals(false);
    }
    // The study can be run only when the session has data.
    calc_->setEnabled(HaveData(s));
    // The subclass hook runs last, once every list holds its final choice.
    ColumnsRefilled();
}

void TGaugeStudyForm::VariablesVersionChanged() { RefillColumns(); }

void TGaugeStudyForm::FormActivate() {
    const QString file = Q(session().DataFilename);
    // Keeps the part of the title before the first " - " and appends the current data file name,
    // so repeated activations do not pile up file names.
    setWindowTitle(windowTitle().section(" - ", 0, 0) + (file.isEmpty() ? QString() : " - " + file));
    // Refills only when there is no list yet or the first list is empty; otherwise
    // VariablesVersionChanged keeps them current.
    if (columnBoxes_.empty() || columnBoxes_.front()->count() == 0) RefillColumns();
}

}  // namespace amx::gui
