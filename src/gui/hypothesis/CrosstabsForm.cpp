#include "hypothesis/CrosstabsForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <qcustomplot.h>

#include "charts/ChartCommands.h"
#include "charts/ChartStyle.h"
#include "charts/ChartTitlesDialog.h"
#include "charts/CrosstabChartPlot.h"
#include "common/MessageHelpers.h"
#include "help/HelpTopics.h"
#include "output/ReportOutput.h"
#include "output/ReportPane.h"
#include "procedure/MenuItems.h"
#include "report/OutputWriter.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/RecentFilesMenu.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataForm.h"
#include "worksheet/DataList.h"
#include "worksheet/GridDataModule.h"
#include "worksheet/modifications/FileModText.h"

namespace amx::gui {
namespace {

const char* kFormName = "Crosstabs Form";
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Cells take digits only, seven at most; anything else beeps.
class CountEditFilter : public QObject {
public:
    CountEditFilter(QObject* parent, Session& s) : QObject(parent), s_(s) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->modifiers() & Qt::ControlModifier) return false;
        const QString t = k->text();
        if (t.isEmpty() || !t.at(0).isPrint()) return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const bool digit = t.at(0).isDigit();
        const bool full = edit && edit->text().size() >= 7 && !edit->hasSelectedText();
        if (digit && !full) return false;
        Beep(s_);
        return true;
    }

private:
    Session& s_;
};

class CountDelegate : public QStyledItemDelegate {
public:
    CountDelegate(QObject* parent, Session& s) : QStyledItemDelegate(parent), s_(s) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        w->installEventFilter(new CountEditFilter(w, s_));
        return w;
    }

private:
    Session& s_;
};

}  // namespace

TForm_Crosstabs::TForm_Crosstabs(Session& session, QWidget* parent)
    : TProcedureForm(session,
                     [] {
                         ProcedureFormOptions o;
                         o.windowTitle = "Crosstabs";
                         o.defaultDecimals = 2;
                         o.headingSize = 10;
                         o.bodySize = 8;
                         o.clearBeforeDisplay = true;
                         o.helpTopic = help_topic::Crosstabs;
                         return o;
                     }(),
                     parent) {
    setObjectName("TForm_Crosstabs");
    if (auto* clear = findChild<QCheckBox*>("ClearCheckBox")) clear->hide();
    BuildInputs();
    BuildCommands();
    // The table and chart share the height with the report.
    if (auto* split = findChild<QSplitter*>("ProcedureSplitter")) {
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 2);
    }
    viewPages_->setMinimumHeight(280);
    resize(1000, 860);
    ShowTable();
}

void TForm_Crosstabs::BuildInputs() {
    auto* top = new QHBoxLayout;
    sourcePages_ = new QTabWidget;
    sourcePages_->setObjectName("SourcePages");
    // File Data
    auto* filePage = new QWidget;
    auto* fl = new QGridLayout(filePage);
    colsBox_ = new QComboBox;
    colsBox_->setObjectName("ColsComboBox");
    rowsBox_ = new QComboBox;
    rowsBox_->setObjectName("RowsComboBox");
    auto* cl = new QLabel("&Cols:");
    cl->setBuddy(colsBox_);
    auto* rl = new QLabel("&Rows:");
    rl->setBuddy(rowsBox_);
    fl->addWidget(cl, 0, 0);
    fl->addWidget(colsBox_, 0, 1);
    fl->addWidget(rl, 1, 0);
    fl->addWidget(rowsBox_, 1, 1);
    sourcePages_->addTab(filePage, "File Data");
    // Manual Entry
    auto* manualPage = new QWidget;
    auto* ml = new QGridLayout(manualPage);
    rowsSpin_ = new QSpinBox;
    rowsSpin_->setObjectName("RowsSpinEdit");
    rowsSpin_->setRange(1, 99);
    colsSpin_ = new QSpinBox;
    colsSpin_->setObjectName("ColsSpinEdit");
    colsSpin_->setRange(1, 99);
    colNameEdit_ = new QLineEdit("C");
    colNameEdit_->setObjectName("ColNameEdit");
    rowNameEdit_ = new QLineEdit("R");
    rowNameEdit_->setObjectName("RowNameEdit");
    auto* clear = new QPushButton("&Clear");
    clear->setObjectName("ClearButton");
    auto* rsl = new QLabel("&Rows:");
    rsl->setBuddy(rowsSpin_);
    auto* csl = new QLabel("&Cols:");
    csl->setBuddy(colsSpin_);
    ml->addWidget(csl, 0, 0);
    ml->addWidget(colsSpin_, 0, 1);
    ml->addWidget(new QLabel("Name:"), 0, 2);
    ml->addWidget(colNameEdit_, 0, 3);
    ml->addWidget(rsl, 1, 0);
    ml->addWidget(rowsSpin_, 1, 1);
    ml->addWidget(new QLabel("Name:"), 1, 2);
    ml->addWidget(rowNameEdit_, 1, 3);
    ml->addWidget(clear, 0, 4);
    sourcePages_->addTab(manualPage, "Manual Entry");
    top->addWidget(sourcePages_, 2);

    // Display and statistics
    auto* dl = new QGridLayout;
    displayBox_ = new QComboBox;
    displayBox_->setObjectName("DisplayComboBox");
    displayBox_->addItems({"Count", "Proportion", "%"});
    expectedBox_ = new QCheckBox("Expected Value");
    expectedBox_->setObjectName("ExpectedCheckBox");
    confBox_ = new QComboBox;
    confBox_->setObjectName("ConfComboBox");
    confBox_->addItems({"90", "95", "99"});
    confBox_->setCurrentIndex(1);
    dl->addWidget(new QLabel("Display:"), 0, 0);
    dl->addWidget(displayBox_, 0, 1);
    dl->addWidget(expectedBox_, 1, 0, 1, 2);
    dl->addWidget(new QLabel("Confidence %:"), 2, 0);
    dl->addWidget(confBox_, 2, 1);
    top->addLayout(dl, 1);
    statsList_ = new QListWidget;
    statsList_->setObjectName("StatCheckListBox");
    for (const char* name : CrosstabStatNames) {
        auto* item = new QListWidgetItem(name, statsList_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    statsList_->setMaximumHeight(120);
    top->addWidget(statsList_, 2);
    statsButton_ = new QPushButton("Stats");
    statsButton_->setObjectName("Button_GenStats");
    statsButton_->setEnabled(false);
    top->addWidget(statsButton_);
    InputLayout()->addLayout(top);

    // Table and Graph
    viewPages_ = new QTabWidget;
    viewPages_->setObjectName("ViewPages");
    auto* tablePage = new QWidget;
    auto* tl = new QVBoxLayout(tablePage);
    grid_ = new QTableWidget;
    grid_->setObjectName("StringGrid_CT");
    grid_->setItemDelegate(new CountDelegate(grid_, session()));
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->viewport()->installEventFilter(this);
    tl->addWidget(grid_, 1);
    auto* bl = new QHBoxLayout;
    mergeButton_ = new QPushButton("Merge");
    mergeButton_->setObjectName("MergeButton");
    removeButton_ = new QPushButton("Remove");
    removeButton_->setObjectName("RemoveButton");
    mergeButton_->hide();
    removeButton_->hide();
    bl->addWidget(mergeButton_);
    bl->addWidget(removeButton_);
    bl->addStretch(1);
    tl->addLayout(bl);
    viewPages_->addTab(tablePage, "Table");

    auto* graphPage = new QWidget;
    auto* gl = new QVBoxLayout(graphPage);
    chart_ = new QCustomPlot;
    chart_->setObjectName("CrosstabsChart");
    ApplyChartConventions(chart_);
    PrepareCrosstabChart(chart_);
    chart_->installEventFilter(this);
    gl->addWidget(chart_, 1);
    auto* zl = new QHBoxLayout;
    zoomBar_ = new QSlider(Qt::Horizontal);
    zoomBar_->setObjectName("ZoomTrackBar");
    zoomBar_->setRange(0, 40);
    auto* zlab = new QLabel("Zoom In:");
    zlab->setBuddy(zoomBar_);
    auto* reset = new QPushButton("&Reset");
    reset->setObjectName("ResetButton");
    rotateBox_ = new QCheckBox("Rotate");
    rotateBox_->setObjectName("RotateCheckBox");
    rotateBox_->setChecked(true);
    rotateBox_->setToolTip("Drag across the chart to turn it");
    zl->addWidget(rotateBox_);
    zl->addWidget(zlab);
    zl->addWidget(zoomBar_, 1);
    zl->addWidget(reset);
    gl->addLayout(zl);
    viewPages_->addTab(graphPage, "Graph");
    InputLayout()->addWidget(viewPages_, 3);

    connect(colsBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!filling_) Recount();
    });
    connect(rowsBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!filling_) Recount();
    });
    connect(sourcePages_, &QTabWidget::currentChanged, this, &TForm_Crosstabs::PageChanged);
    connect(rowsSpin_, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
        if (rowsSpin_->hasFocus() && !filling_) ResizeFromSpinners();
    });
    connect(colsSpin_, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
        if (colsSpin_->hasFocus() && !filling_) ResizeFromSpinners();
    });
    auto names = [this] {
        model_.colName = colNameEdit_->text().toStdString();
        model_.rowName = rowNameEdit_->text().toStdString();
        ShowTable();
    };
    connect(colNameEdit_, &QLineEdit::textEdited, this, names);
    connect(rowNameEdit_, &QLineEdit::textEdited, this, names);
    connect(clear, &QPushButton::clicked, this, &TForm_Crosstabs::ClearClick);
    connect(displayBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (filling_) return;
        ShowTable();
        WriteReport();
    });
    connect(expectedBox_, &QCheckBox::toggled, this, [this] {
        if (filling_) return;
        ShowTable();
        WriteReport();
    });
    if (auto* dec = findChild<QSpinBox*>("DecimalSpinEdit"))
        connect(dec, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
            if (displayBox_->currentIndex() != 0 || expectedBox_->isChecked()) ShowTable();
            WriteReport();
        });
    connect(statsList_, &QListWidget::itemChanged, this, [this] {
        statsButton_->setEnabled(Settings().AnyStat());
        WriteReport();
    });
    connect(statsButton_, &QPushButton::clicked, this, &TForm_Crosstabs::WriteReport);
    connect(confBox_, &QComboBox::currentTextChanged, this, &TForm_Crosstabs::WriteReport);
    connect(grid_, &QTableWidget::cellChanged, this, &TForm_Crosstabs::CellEdited);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int s) { HeaderClicked(true, s); });
    connect(grid_->verticalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { HeaderClicked(false, s); });
    connect(grid_, &QTableWidget::cellClicked, this, [this] {
        if (!model_.AnySelected()) return;
        model_.ClearSelection();
        ShowTable();
    });
    if (auto* corner = grid_->findChild<QAbstractButton*>())
        connect(corner, &QAbstractButton::clicked, this, [this] {
            model_.ClearSelection();
            ShowTable();
            grid_->selectAll();
        });
    connect(grid_, &QWidget::customContextMenuRequested, this, &TForm_Crosstabs::GridContextMenu);
    connect(mergeButton_, &QPushButton::clicked, this, &TForm_Crosstabs::MergeClick);
    connect(removeButton_, &QPushButton::clicked, this, &TForm_Crosstabs::RemoveClick);
    connect(viewPages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) DrawChart();
    });
    connect(zoomBar_, &QSlider::valueChanged, this, [this](int) { DrawChart(); });
    connect(reset, &QPushButton::clicked, this, [this] {
        turned_ = false;
        zoomBar_->setValue(0);
        DrawChart();
    });
    connect(&ChartConventions::Instance(), &ChartConventions::blackAndWhiteChanged, this, [this] { DrawChart(); });
}

void TForm_Crosstabs::BuildCommands() {
    QMenu* file = FileMenu();
    QAction* first = file->actions().isEmpty() ? nullptr : file->actions().first();
    auto* commands = new QMenu(this);
    QAction* newItem = AddMenuItem(this, commands, "&New", "New1", QKeySequence::New);
    QAction* open = AddMenuItem(this, commands, "&Open File", "OpenFile1", QKeySequence::Open);
    QAction* editor = AddMenuItem(this, commands, "&Data Editor", "DataEditor2", Qt::Key_F4);
    QAction* print = AddMenuItem(this, commands, "&Print", "PrintTable1", QKeySequence(Qt::CTRL | Qt::Key_P));
    file->insertActions(first, commands->actions());
    file->insertSeparator(first);
    connect(newItem, &QAction::triggered, this, [this] {
        RunMainCommand(MainCommand::New);
        App().EnsureDataEditor()->ShowDataEditor(this, kFormName);
    });
    connect(open, &QAction::triggered, this, [this] {
        sourcePages_->setCurrentIndex(0);
        RunMainCommand(MainCommand::Open);
    });
    connect(editor, &QAction::triggered, this, [this] { App().EnsureDataEditor()->ShowDataEditor(this, kFormName); });
    connect(print, &QAction::triggered, this, &TForm_Crosstabs::PrintClick);
    auto* recent = new RecentFilesMenu(file, [this](const QString& path) {
        sourcePages_->setCurrentIndex(0);
        if (App().mainForm) App().mainForm->OpenRecentFile(path);
    });
    connect(file, &QMenu::aboutToShow, recent, &RecentFilesMenu::Refresh);

    QMenu* edit = EditMenu();
    QAction* copy = AddMenuItem(this, edit, "&Copy Table or Chart", "CopyTable1");
    connect(copy, &QAction::triggered, this, &TForm_Crosstabs::CopyClick);
    pasteAction_ = AddMenuItem(this, edit, "Paste &Table", "PasteTable1");
    connect(pasteAction_, &QAction::triggered, this, &TForm_Crosstabs::PasteClick);
    QAction* selectAll = AddMenuItem(this, ViewMenu(), "Select &All Cells", "SelectAllCells1");
    connect(selectAll, &QAction::triggered, this, [this] { grid_->selectAll(); });
    QAction* minimize = AddMenuItem(this, ViewMenu(), "Minimize Column &Widths", "MinimizeColumnWidths1");
    connect(minimize, &QAction::triggered, this, [this] {
        grid_->horizontalHeader()->setDefaultSectionSize(10);
        grid_->resizeColumnsToContents();
    });
    restoreAction_ = new QAction("Restore Columns/Rows", this);
    restoreAction_->setObjectName("RestoreColumnsRows1");
    restoreAction_->setEnabled(false);
    connect(restoreAction_, &QAction::triggered, this, &TForm_Crosstabs::RestoreClick);
    connect(edit, &QMenu::aboutToShow, this, [this] { pasteAction_->setEnabled(sourcePages_->currentIndex() == 1); });
}

CrosstabSettings TForm_Crosstabs::Settings() const {
    CrosstabSettings st;
    st.decimals = Decimals();
    st.confText = confBox_->currentText().toStdString();
    st.display = static_cast<CrossDisplay>(displayBox_->currentIndex());
    st.expected = expectedBox_->isChecked();
    for (int k = 0; k < CrosstabStatCount && k < statsList_->count(); ++k)
        st.stats[static_cast<std::size_t>(k)] = statsList_->item(k)->checkState() == Qt::Checked;
    return st;
}

void TForm_Crosstabs::ShowFromCaller(QWidget* caller, QString callerName) {
    SetCaller(caller, callerName);
    App().registry.ShowWindow(this);
}

// The chosen columns stay chosen while the worksheet still has them: Process
// If and cell edits refill the lists but must not turn the table into the
// first column against itself. A column is found again by its name; one
// renamed in place keeps its position; a column gone leaves the first one.
void TForm_Crosstabs::RefreshColumns() {
    filling_ = true;
    const int before = colsBox_->count();
    const QString colName = colsBox_->currentText(), rowName = rowsBox_->currentText();
    const int colAt = colsBox_->currentIndex(), rowAt = rowsBox_->currentIndex();
    colsBox_->clear();
    rowsBox_->clear();
    const int columns = MaxCol(session());
    for (int c = 1; c <= columns; ++c) {
        colsBox_->addItem(Q(ColumnName(session(), c)));
        rowsBox_->addItem(Q(ColumnName(session(), c)));
    }
    auto chosenAgain = [&](QComboBox* box, const QString& name, int at) {
        const int byName = box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (byName >= 0) return byName;
        return columns == before && at >= 0 && at < columns ? at : 0;
    };
    colsBox_->setCurrentIndex(chosenAgain(colsBox_, colName, colAt));
    rowsBox_->setCurrentIndex(chosenAgain(rowsBox_, rowName, rowAt));
    filling_ = false;
}

void TForm_Crosstabs::VariablesVersionChanged() {
    if (!HaveData(session())) {
        sourcePages_->setCurrentIndex(1);
        sourcePages_->setTabVisible(0, false);
        return;
    }
    sourcePages_->setTabVisible(0, true);
    RefreshColumns();
    if (sourcePages_->currentIndex() == 0) Recount();
}

void TForm_Crosstabs::DataVersionChanged() {
    if (HaveData(session()) && sourcePages_->currentIndex() == 0) Recount();
}

void TForm_Crosstabs::showEvent(QShowEvent* event) {
    TProcedureForm::showEvent(event);
    if (colsBox_->count() == 0 && HaveData(session())) {
        RefreshColumns();
        if (sourcePages_->currentIndex() == 0) Recount();
    }
    if (!HaveData(session())) {
        sourcePages_->setCurrentIndex(1);
        sourcePages_->setTabVisible(0, false);
    }
    CheckWorksheetVersions();
}

void TForm_Crosstabs::Recount() {
    if (colsBox_->count() == 0) return;
    model_.manual = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    model_.CountFromWorksheet(session(), colsBox_->currentIndex() + 1, rowsBox_->currentIndex() + 1);
    QApplication::restoreOverrideCursor();
    ShowResizedTable();
}

void TForm_Crosstabs::PageChanged(int page) {
    model_.manual = page == 1;
    if (page == 1) {
        // The counted table becomes the starting point of hand editing.
        const bool data = HaveData(session()) && colsBox_->count() > 0;
        const std::string c = data ? ColumnTitleOrName(session(), colsBox_->currentIndex() + 1) : "C";
        const std::string r = data ? ColumnTitleOrName(session(), rowsBox_->currentIndex() + 1) : "R";
        model_.EnterManual(c, r);
        colNameEdit_->setText(Q(c));
        rowNameEdit_->setText(Q(r));
        ShowResizedTable();
    } else {
        Recount();
    }
}

void TForm_Crosstabs::ResizeFromSpinners() {
    model_.Resize(colsSpin_->value(), rowsSpin_->value());
    ShowTable();
    WriteReport();
}

void TForm_Crosstabs::ShowTable() {
    const CrosstabSettings st = Settings();
    const ResultTable t = model_.Grid(session(), st);
    filling_ = true;
    grid_->clear();
    const int c1 = model_.Cols(), c2 = model_.Rows();
    grid_->setColumnCount(c1 + 1);
    grid_->setRowCount(c2 + 1);
    QStringList hh, vh;
    for (int c = 1; c <= c1 + 1; ++c) hh << Q(t.header[static_cast<std::size_t>(c)]);
    for (int r = 0; r <= c2; ++r) vh << Q(t.rows[static_cast<std::size_t>(r)][0]);
    grid_->setHorizontalHeaderLabels(hh);
    grid_->setVerticalHeaderLabels(vh);
    const bool manual = sourcePages_->currentIndex() == 1;
    const QColor face = palette().color(QPalette::Button);
    const QColor aqua(0, 255, 255);
    for (int r = 0; r <= c2; ++r) {
        for (int c = 0; c <= c1; ++c) {
            auto* item = new QTableWidgetItem(Q(t.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c) + 1]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            const bool total = r == c2 || c == c1;
            Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (manual && !total) f |= Qt::ItemIsEditable;
            item->setFlags(f);
            if (total)
                item->setBackground(face);
            else if (model_.SelCol[static_cast<std::size_t>(c) + 1] || model_.SelRow[static_cast<std::size_t>(r) + 1])
                item->setBackground(aqua);
            grid_->setItem(r, c, item);
        }
    }
    grid_->resizeColumnsToContents();
    filling_ = false;
    UpdateButtons();
    if (viewPages_->currentIndex() == 1) DrawChart();
}

void TForm_Crosstabs::UpdateButtons() {
    const bool any = model_.AnySelected();
    mergeButton_->setVisible(any);
    removeButton_->setVisible(any);
    restoreAction_->setEnabled(model_.restoreEnabled);
}

void TForm_Crosstabs::CellEdited(int row, int col) {
    if (filling_) return;
    QTableWidgetItem* item = grid_->item(row, col);
    if (!item) return;
    // Typing shows counts.
    ShowCountsOnly();
    if (!model_.SetCellText(session(), col + 1, row + 1, item->text().toStdString())) Beep(session());
    ShowTable();
    WriteReport();
}

void TForm_Crosstabs::HeaderClicked(bool columns, int section) {
    if (columns && section < model_.Cols())
        model_.ToggleColumn(section + 1);
    else if (!columns && section < model_.Rows())
        model_.ToggleRow(section + 1);
    else
        return;
    ShowTable();
    grid_->clearSelection();
}

void TForm_Crosstabs::GridContextMenu(const QPoint& pos) {
    QMenu menu(this);
    QAction* copy = menu.addAction("Copy");
    copy->setEnabled(!model_.AnySelected());
    QAction* rc = menu.addAction("Remove Column(s)");
    rc->setEnabled(model_.SelectedColumns() > 0);
    QAction* rr = menu.addAction("Remove Row(s)");
    rr->setEnabled(model_.SelectedRows() > 0);
    QAction* mc = menu.addAction("Merge Columns");
    mc->setEnabled(model_.SelectedColumns() >= 2);
    QAction* mr = menu.addAction("Merge Rows");
    mr->setEnabled(model_.SelectedRows() >= 2);
    menu.addAction(restoreAction_);
    QAction* chosen = menu.exec(grid_->viewport()->mapToGlobal(pos));
    if (chosen == copy) CopyClick();
    if (chosen == rc || chosen == rr) RemoveClick();
    if (chosen == mc || chosen == mr) MergeClick();
}

// The spinners follow the model's new size without resizing it back.
void TForm_Crosstabs::ShowResizedTable() {
    filling_ = true;
    rowsSpin_->setValue(model_.Rows());
    colsSpin_->setValue(model_.Cols());
    filling_ = false;
    ShowTable();
    WriteReport();
}

// Entered or pasted numbers are counts, so the view switches back to plain counts.
void TForm_Crosstabs::ShowCountsOnly() {
    filling_ = true;
    displayBox_->setCurrentIndex(0);
    expectedBox_->setChecked(false);
    filling_ = false;
}

void TForm_Crosstabs::MergeClick() {
    model_.MergeSelected();
    ShowResizedTable();
}

void TForm_Crosstabs::RemoveClick() {
    model_.RemoveSelected();
    ShowResizedTable();
}

void TForm_Crosstabs::RestoreClick() {
    model_.Restore();
    ShowResizedTable();
}

void TForm_Crosstabs::ClearClick() {
    model_.Clear();
    ShowTable();
    WriteReport();
}

void TForm_Crosstabs::PasteClick() {
    if (sourcePages_->currentIndex() != 1) return;
    ShowCountsOnly();
    if (!model_.Paste(session(), QApplication::clipboard()->text().toStdString())) return;
    ShowResizedTable();
}

void TForm_Crosstabs::CopyClick() {
    if (Pane()->hasFocus()) {
        EditCommand("Copy1");
        return;
    }
    if (viewPages_->currentIndex() == 1) {
        CopyChart(chart_, *session().messages);
        return;
    }
    QString text;
    const auto ranges = grid_->selectedRanges();
    if (ranges.isEmpty()) return;
    const auto& rg = ranges.first();
    for (int r = rg.topRow(); r <= rg.bottomRow(); ++r) {
        QStringList cells;
        for (int c = rg.leftColumn(); c <= rg.rightColumn(); ++c)
            cells << (grid_->item(r, c) ? grid_->item(r, c)->text() : QString());
        text += cells.join('\t') + "\r\n";
    }
    QApplication::clipboard()->setText(text);
}

void TForm_Crosstabs::PrintClick() {
    // The printed page: the grid under "CrossTabs", then the report.
    ReportDocument doc;
    OutputWriter out;
    out.SetOutputPane(&doc);
    out.BodyFont(11);
    if (!session().DataFilename.empty()) out.WriteLine("File: " + session().DataFilename);
    if (GetFileModString(session())) {
        std::string mods = session().FileModString;
        while (!mods.empty() && (mods.back() == '\n' || mods.back() == '\r')) mods.pop_back();
        out.WriteLine(mods);
    }
    for (const std::string& line : model_.PrintedGridLines(session(), Settings())) out.WriteLine(line);
    out.WriteBlankLine();
    ReportDocument report;
    model_.WriteReport(session(), Settings(), report, FontSizes().heading + 2, FontSizes().body + 2);
    for (const Paragraph& p : report.Lines()) {
        for (const auto& run : p.runs) {
            out.CurrentFont = run.font;
            out.WriteText(run.text);
        }
        out.WriteLine("");
    }
    ReportPane pane;
    pane.ShowDocument(doc);
    PrintOutput(pane, "Crosstabs", this, *session().messages);
}

void TForm_Crosstabs::WriteReport() {
    ReportDocument doc;
    model_.WriteReport(session(), Settings(), doc, FontSizes().heading, FontSizes().body);
    Pane()->ShowDocument(doc);
}

void TForm_Crosstabs::DrawChart() {
    DrawCrosstabChart(chart_, model_.Chart(), Q(session().UserChartTitle), zoomBar_->value(), turned_);
    chart_->replot();
}

bool TForm_Crosstabs::GridHasFontFocus() const {
    return viewPages_->currentIndex() == 0 && (grid_->hasFocus() || grid_->viewport()->hasFocus());
}

bool TForm_Crosstabs::IncreaseFont() {
    return GridHasFontFocus() ? TGridDataModule::StepGridFont(grid_, +1) : TProcedureForm::IncreaseFont();
}

bool TForm_Crosstabs::DecreaseFont() {
    return GridHasFontFocus() ? TGridDataModule::StepGridFont(grid_, -1) : TProcedureForm::DecreaseFont();
}

bool TForm_Crosstabs::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl + wheel over the grid steps its font, as over the report pane.
    if (grid_ && watched == grid_->viewport() && event->type() == QEvent::Wheel) {
        auto* we = static_cast<QWheelEvent*>(event);
        if (we->modifiers() & Qt::ControlModifier) {
            const int dy = we->angleDelta().y();
            if (dy != 0) TGridDataModule::StepGridFont(grid_, dy > 0 ? +1 : -1);
            return true;
        }
    }
    if (watched == chart_) {
        // While "Rotate" is ticked a drag belongs to it: the plot sees none of
        // it, so it neither draws its zoom rectangle nor zooms on release.
        const bool rotating = rotateBox_ && rotateBox_->isChecked();  // built after the chart
        if (event->type() == QEvent::MouseButtonPress) {
            dragFrom_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            turnedThisDrag_ = false;
            if (rotating) return true;
        }
        if (event->type() == QEvent::MouseMove) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPoint moved = me->position().toPoint() - dragFrom_;
            if ((me->buttons() & Qt::LeftButton) && rotating && !turnedThisDrag_ &&
                moved.manhattanLength() >= 40) {
                turnedThisDrag_ = true;
                turned_ = !turned_;
                DrawChart();
            }
            if (rotating) return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            CopyChart(chart_, *session().messages);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && !turnedThisDrag_) {
            auto* me = static_cast<QMouseEvent*>(event);
            auto* e = qobject_cast<QCPTextElement*>(chart_->layoutElementAt(me->position().toPoint()));
            if (e && e->objectName() == "ChartTitle") {
                TForm_ChartTitles dlg(chart_, this);
                dlg.exec();
            }
        }
        if (event->type() == QEvent::MouseButtonRelease && rotating) return true;
    }
    return TProcedureForm::eventFilter(watched, event);
}

static WindowClassRegistration kCrosstabsRegistration("TForm_Crosstabs",
                                                      [] { return new TForm_Crosstabs(App().session); });

}  // namespace amx::gui
