#include "spc/ChartInfoForm.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "common/MessageHelpers.h"
#include "output/ReportOutput.h"
#include "output/ReportPane.h"
#include "procedure/EditCommands.h"
#include "procedure/MenuItems.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/ShellDefaults.h"
#include "worksheet/DataForm.h"
#include "worksheet/GridDataModule.h"

namespace amx::gui {
namespace {

constexpr int HelpTopicNumber = 3780;
const QString FormName = "Control Chart Point Information Form";

QPointer<TForm_CChart_Info>& Instance() {
    static QPointer<TForm_CChart_Info> w;
    return w;
}

void ShowAndActivate(QWidget* w) {
    if (w->isMinimized()) w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
}

// The chart window hands its chart over through this hook.
struct RegisterOpenHook {
    RegisterOpenHook() {
        VarChartInfoHandoff::OpenHook() = [](QWidget* chart, const QString& callingName,
                                            const VarChartInfoRequest& request) {
            TForm_CChart_Info::Open(App().session, chart, callingName, request);
        };
    }
} registerOpenHook;

// Paints "Point" on the grid's top-left corner button, which Qt leaves blank.
class CornerCaption : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || event->type() != QEvent::Paint) return false;
        QPainter painter(button);
        QStyleOptionHeader opt;
        opt.initFrom(button);
        opt.rect = button->rect();
        opt.text = "Point";
        opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        opt.position = QStyleOptionHeader::OnlyOneSection;
        button->style()->drawControl(QStyle::CE_Header, &opt, &painter, button);
        return true;
    }
};

// The grid copies its selected block (with the window's Copy), never just
// the current cell as a plain view would.
class PointGridView : public QTableView {
public:
    using QTableView::QTableView;
    std::function<void()> copy;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Copy) && copy) {
            copy();
            e->accept();
            return;
        }
        QTableView::keyPressEvent(e);
    }
};

}  // namespace

// ---- model -------------------------------------------------------------------

void PointInfoModel::SetGrid(const PointInfoGrid& grid) {
    beginResetModel();
    grid_ = grid;
    endResetModel();
}

void PointInfoModel::SetDecimals(int decimals) {
    decimals_ = decimals;
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Model column c is grid column c + 1: grid column 0 ("Point") is the row header.
int PointInfoModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.Rows(); }

int PointInfoModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, grid_.Columns() - 1);
}

QVariant PointInfoModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int col = index.column() + 1, row = index.row() + 1;
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(grid_.Cell(col, row, decimals_));
        case Qt::EditRole:
            return QString::fromStdString(grid_.Cell(col, row, formatted_ ? decimals_ : -1));
        case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            switch (grid_.State(col, row)) {
                case PointCellState::Yellow: return QColor(Qt::yellow);
                case PointCellState::Lime: return QColor(0x00, 0xFF, 0x00);
                default: return {};
            }
        case Qt::ForegroundRole:
            return grid_.State(col, row) == PointCellState::Plain ? QVariant() : QVariant(QColor(Qt::black));
        default: return {};
    }
}

QVariant PointInfoModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole) return QString::number(section + 1);
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    if (role == Qt::DisplayRole) return QString::fromStdString(grid_.Header(section + 1));
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// ---- window ------------------------------------------------------------------

TForm_CChart_Info::State& TForm_CChart_Info::Kept() {
    static State state;
    return state;
}

TForm_CChart_Info* TForm_CChart_Info::Current() { return Instance().data(); }

TForm_CChart_Info::TForm_CChart_Info(Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
    setObjectName("Form_CChart_Info");
    setWindowTitle("Variables Control Chart Analysis");
    setAttribute(Qt::WA_DeleteOnClose);
    State& k = Kept();

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* row = new QHBoxLayout;
    auto* decLabel = new QLabel("&Decimals:", central);
    decimals_ = new QSpinBox(central);
    decimals_->setObjectName("DecimalSpinEdit");
    decimals_->setRange(0, 9);
    decimals_->setValue(k.decimals);
    decLabel->setBuddy(decimals_);
    row->addWidget(decLabel);
    row->addWidget(decimals_);
    row->addStretch(1);
    outer->addLayout(row);

    pages_ = new QTabWidget(central);
    pages_->setObjectName("PageControl");
    pane_ = new ReportPane(pages_);
    pane_->setObjectName("AnalysisPane");
    pane_->defaultFont.size = k.bodySize;
    pane_->setLineWrapMode(QTextEdit::NoWrap);
    pages_->addTab(pane_, "&Analysis");

    auto* view = new PointGridView(pages_);
    view->copy = [this] { CopyClick(); };
    grid_ = view;
    grid_->setObjectName("PointGrid");
    model_ = new PointInfoModel(grid_);
    grid_->setModel(model_);
    grid_->setWordWrap(false);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setCornerButtonEnabled(true);  // a click on the top-left cell selects all
    grid_->horizontalHeader()->setSectionsMovable(true);
    grid_->verticalHeader()->setSectionsMovable(true);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pal = grid_->palette();
    pal.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    grid_->setPalette(pal);
    grid_->setStyleSheet(
        "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 silver);"
        " border: 1px solid #a0a0a0; padding: 0 4px; }");
    if (auto* corner = grid_->findChild<QAbstractButton*>()) corner->installEventFilter(new CornerCaption(grid_));
    pages_->addTab(grid_, "Point Information");
    outer->addWidget(pages_, 1);
    setCentralWidget(central);

    status_ = new QLabel(this);
    status_->setObjectName("StatusLabel");
    statusBar()->addWidget(status_);

    BuildMenusAndTools();
    connect(decimals_, &QSpinBox::valueChanged, this, [this](int d) { SetDecimals(d); });
    connect(pages_, &QTabWidget::currentChanged, this, [this] { UpdatePageActions(); });
    connect(pane_, &ReportPane::fontStepRequested, this, [this](int d) { StepFonts(d, false); });
    UpdatePageActions();

    resize(940, 640);  // wide enough for the whole tool bar
    if (k.geometry) setGeometry(*k.geometry);
}

TForm_CChart_Info::~TForm_CChart_Info() = default;

void TForm_CChart_Info::BuildMenusAndTools() {
    auto act = [this](const QString& caption, const char* name, auto slot, const QList<QKeySequence>& keys = {}) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        if (!keys.isEmpty()) {
            a->setShortcuts(keys);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* printText = act("&Print Text", "PrintText1", [this] { PrintTextClick(); }, {QKeySequence("Ctrl+P")});
    printText->setToolTip("Print Text");
    QAction* printGrid = act("Print &Grid", "PrintGrid1", [this] { PrintGridClick(); });
    printGrid->setToolTip("Print Grid");
    QAction* closeForm = act("&Close Form", "CloseForm1", [this] { close(); }, {QKeySequence("Ctrl+W")});
    closeForm->setToolTip("Close Form");
    returnMenuItem_ = act("&Return to Control Chart", "ReturntoControlChart1", [this] { ReturnClick(); });

    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("FileMenu");
    file->addAction(printText);
    file->addAction(printGrid);
    file->addSeparator();
    file->addAction(closeForm);
    file->addAction(returnMenuItem_);

    QAction* undo = act("&Undo", "Undo1", [this] { ApplyEditCommand(nullptr, pane_, "Undo1"); }, {QKeySequence::Undo});
    QAction* cut = act("Cut", "Cut1", [this] { ApplyEditCommand(nullptr, pane_, "Cut1"); }, {QKeySequence::Cut});
    QAction* copy = act("&Copy", "Copy1", [this] { CopyClick(); }, {QKeySequence::Copy});
    QAction* paste =
        act("&Paste", "Paste1", [this] { ApplyEditCommand(nullptr, pane_, "Paste1"); }, {QKeySequence::Paste});
    QAction* up = act("&Increase Font", "IncreaseFont1", [this] { IncreaseFont(); },
                      {QKeySequence("Ctrl+I"), QKeySequence::ZoomIn});
    up->setToolTip("Increase Font");
    QAction* down = act("&Decrease Font", "DecreaseFont1", [this] { DecreaseFont(); },
                        {QKeySequence("Ctrl+D"), QKeySequence::ZoomOut});
    down->setToolTip("Decrease Font");
    QAction* selectAll = act("Select &All", "SelectAll1", [this] { SelectAllClick(); }, {QKeySequence::SelectAll});
    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("EditMenu");
    for (QAction* a : {undo, cut, copy, paste}) edit->addAction(a);
    edit->addSeparator();
    edit->addAction(up);
    edit->addAction(down);
    edit->addSeparator();
    edit->addAction(selectAll);
    reportOnly_ = {undo, cut, paste, up, down};

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("HelpMenu");
    help->addAction(act("Help &Contents", "HelpContents1",
                        [this] { HelpContents(session_, HelpBaseAddress, AppHelpFile); }));
    help->addAction(act("Help on Information Form", "HelponInformationForm1",
                        [this] { HelpTopic(session_, HelpTopicNumber, HelpBaseAddress, AppHelpFile); },
                        {QKeySequence(Qt::Key_F1)}));

    returnAction_ = act("Return", "ReturnButton", [this] { ReturnClick(); });
    QAction* dataEditor = act("Data Editor", "DataEditorButton", [this] {
        App().EnsureDataEditor()->ShowDataEditor(this, FormName);
    });
    QAction* pasteText = act("Paste Text", "PasteButton", [this] { ApplyEditCommand(nullptr, pane_, "Paste1"); });
    reportOnly_.append(pasteText);
    QAction* mainForm = act("Main Form", "MainFormButton", [] {
        if (App().mainForm) ShowAndActivate(App().mainForm);
    });
    QAction* helpTool = act("Help", "HelpButton",
                            [this] { HelpTopic(session_, HelpTopicNumber, HelpBaseAddress, AppHelpFile); });
    QAction* copyTool = act("Copy", "CopyButton", [this] { CopyClick(); });

    QToolBar* tools = addToolBar("Tools");
    tools->setObjectName("ToolBar");
    tools->setMovable(false);
    tools->addAction(returnAction_);
    tools->addAction(dataEditor);
    tools->addSeparator();
    tools->addAction(printText);
    tools->addAction(printGrid);
    tools->addSeparator();
    tools->addAction(copyTool);
    tools->addAction(pasteText);
    tools->addSeparator();
    tools->addAction(up);
    tools->addAction(down);
    tools->addSeparator();
    tools->addAction(mainForm);
    tools->addAction(helpTool);
    tools->addAction(closeForm);
}

bool TForm_CChart_Info::GridPageShown() const { return pages_->currentWidget() == grid_; }

void TForm_CChart_Info::UpdatePageActions() {
    const bool report = !GridPageShown();
    for (QAction* a : reportOnly_) a->setEnabled(report);
}

TForm_CChart_Info* TForm_CChart_Info::Open(Session& session, QWidget* chart, const QString& callingName,
                                           const VarChartInfoRequest& request) {
    TForm_CChart_Info* w = Instance().data();
    if (!w) {
        w = new TForm_CChart_Info(session);
        Instance() = w;
        App().registry.Track(w);
    }
    w->SetRequest(chart, callingName, request);
    ShowAndActivate(w);
    return w;
}

void TForm_CChart_Info::SetRequest(QWidget* chart, const QString& callingName, const VarChartInfoRequest& request) {
    if (caller_ != chart) {
        if (caller_) disconnect(caller_, nullptr, this, nullptr);
        // The chart owns what the request points at: without it there is
        // nothing left to show.
        if (chart) connect(chart, &QObject::destroyed, this, [this] {
                request_ = {};
                model_->SetGrid(PointInfoGrid{});
                close();
            });
    }
    // Another chart (or another table) is new content whatever its version.
    const bool other = caller_ != chart || request.data != request_.data || request.setup != request_.setup ||
                       request.selection != request_.selection;
    caller_ = chart;
    callerName_ = callingName;
    request_ = request;
    returnAction_->setToolTip("Return to " + callingName);
    returnMenuItem_->setText("&Return to " + callingName);
    Refresh(other);
}

void TForm_CChart_Info::Refresh(bool force) {
    if (request_.currentRequest) {
        if (!caller_) return;
        auto current = request_.currentRequest;
        request_ = current();
        if (!request_.currentRequest) request_.currentRequest = std::move(current);
    }
    State& k = Kept();
    if (!force && request_.chartVersion == k.builtVersion) return;
    if (!request_.setup || !request_.selection || !request_.data) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    k.builtVersion = request_.chartVersion;
    RebuildReport(false);
    model_->SetGrid(PointInfoGrid(*request_.setup, *request_.data, session_.numberFormat));
    model_->SetDecimals(k.decimals);
    FitColumns(ColumnFit::Fresh);
    status_->setText(QString("Point Count: %1").arg(request_.data->N));
    QApplication::restoreOverrideCursor();
}

void TForm_CChart_Info::RebuildReport(bool keepScroll) {
    if (!request_.setup || !request_.selection || !request_.data) return;
    const State& k = Kept();
    int topBlock = 0;
    if (keepScroll) topBlock = pane_->cursorForPosition(QPoint(2, 2)).blockNumber();
    ReportDocument doc;
    doc.defaultFont.size = k.bodySize;
    OutputWriter out;
    out.SetOutputPane(&doc);
    VarChartReportRequest req{request_.setup, request_.selection, request_.data, request_.locationShown,
                              request_.dispersionShown, request_.axisTitle};
    WriteVarChartReport(session_, out, req, VarChartReportStyle{k.decimals, k.titleSize, k.headingSize, k.bodySize});
    titleLine_ = QString::fromStdString(VarChartTitleLine(session_, *request_.setup, *request_.selection));
    // Hidden while it is filled: one repaint for the whole report.
    pane_->setUpdatesEnabled(false);
    pane_->ShowDocument(doc);
    pane_->setUpdatesEnabled(true);
    const QTextBlock block = pane_->document()->findBlockByNumber(topBlock);
    const int y = block.isValid() && keepScroll
                      ? static_cast<int>(pane_->document()->documentLayout()->blockBoundingRect(block).top())
                      : 0;
    pane_->verticalScrollBar()->setValue(y);
    if (!keepScroll) pane_->moveCursor(QTextCursor::Start);
}

void TForm_CChart_Info::FitColumns(ColumnFit fit) {
    // Widths from the header, the first rows and the last: measuring a
    // million rows would cost more than showing them.
    const QFontMetrics fm(grid_->font());
    const QFontMetrics hm(grid_->horizontalHeader()->font());
    const int zero = fm.horizontalAdvance('0');
    const PointInfoGrid& g = model_->Grid();
    const int d = Kept().decimals;
    const int sample = std::min(g.Rows(), 200);
    for (int c = 1; c < g.Columns(); ++c) {
        const int mc = c - 1;
        const int header = hm.horizontalAdvance(QString::fromStdString(g.Header(c)));
        int w = fit == ColumnFit::Widen ? grid_->columnWidth(mc) : 0;
        if (fit == ColumnFit::Narrow) w = header + 10;
        // The section padding of the header style comes on top of the text.
        w = std::max(w, header + 2 * zero + 12);
        auto widen = [&](int r) {
            w = std::max(w, fm.horizontalAdvance(QString::fromStdString(g.Cell(c, r, d))) + 2 * zero);
        };
        for (int r = 1; r <= sample; ++r) widen(r);
        for (int r = std::max(sample + 1, g.Rows() - 50); r <= g.Rows(); ++r) widen(r);
        grid_->setColumnWidth(mc, w);
    }
    grid_->verticalHeader()->setMinimumWidth(hm.horizontalAdvance("Point") + 2 * zero + 6);
    grid_->verticalHeader()->setDefaultSectionSize(fm.height() + 6);
}

void TForm_CChart_Info::SetDecimals(int decimals) {
    State& k = Kept();
    if (decimals == k.decimals) return;
    const bool smaller = decimals < k.decimals;
    k.decimals = decimals;
    if (decimals_->value() != decimals) decimals_->setValue(decimals);
    model_->SetDecimals(decimals);
    FitColumns(smaller ? ColumnFit::Narrow : ColumnFit::Widen);
    RebuildReport(true);
}

void TForm_CChart_Info::StepFonts(int delta, bool withTitle) {
    State& k = Kept();
    if (delta > 0 && (withTitle ? k.titleSize : k.headingSize) >= ReportFontSizes::MaxHeading) return;
    if (delta < 0 && k.bodySize <= ReportFontSizes::MinBody) return;
    if (withTitle) k.titleSize += delta;
    k.headingSize += delta;
    k.bodySize += delta;
    pane_->defaultFont.size = k.bodySize;
    pane_->ScaleFonts(delta);
}

bool TForm_CChart_Info::IncreaseFont() {
    if (GridPageShown() || Kept().titleSize >= ReportFontSizes::MaxHeading) return false;
    StepFonts(+1, true);
    return true;
}

bool TForm_CChart_Info::DecreaseFont() {
    if (GridPageShown() || Kept().bodySize <= ReportFontSizes::MinBody) return false;
    StepFonts(-1, true);
    return true;
}

void TForm_CChart_Info::CopyClick() {
    if (GridPageShown()) TGridDataModule::CopySelection(grid_);
    else pane_->copy();
}

void TForm_CChart_Info::SelectAllClick() {
    if (GridPageShown()) TGridDataModule::SelectAllCells(grid_);
    else pane_->selectAll();
}

void TForm_CChart_Info::PrintTextClick() {
    PrintOutput(*pane_, QString::fromStdString(AppProductName), this, *session_.messages);
}

void TForm_CChart_Info::PrintGridClick() {
    // A hidden copy whose cells are the shown texts, printed under the
    // report's title line.
    QTableView hidden;
    PointInfoModel formatted;
    formatted.SetGrid(model_->Grid());
    formatted.SetDecimals(Kept().decimals);
    formatted.SetFormatted(true);
    hidden.setModel(&formatted);
    // The same selection, so "Selection" in the print dialog prints it.
    if (grid_->selectionModel() && grid_->selectionModel()->hasSelection()) {
        QItemSelection same;
        for (const QItemSelectionRange& r : grid_->selectionModel()->selection())
            same.select(formatted.index(r.top(), r.left()), formatted.index(r.bottom(), r.right()));
        hidden.selectionModel()->select(same, QItemSelectionModel::Select);
    }
    TGridDataModule::PrintGrid(&hidden, QString::fromStdString(AppProductName), titleLine_);
}

void TForm_CChart_Info::ReturnClick() {
    if (caller_) ShowAndActivate(caller_);
}

void TForm_CChart_Info::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Refresh();
    QMainWindow::changeEvent(event);
}

void TForm_CChart_Info::closeEvent(QCloseEvent* event) {
    State& k = Kept();
    k.geometry = geometry();
    k.builtVersion = -1;
    QPointer<QWidget> caller = caller_;
    event->accept();
    QMainWindow::closeEvent(event);
    if (caller) ShowAndActivate(caller);
}

}  // namespace amx::gui
