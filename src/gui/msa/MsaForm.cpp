#include "msa/MsaForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "help/HelpTopics.h"
#include "msa/MsaReport.h"
#include "output/ReportPane.h"
#include "procedure/MenuItems.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/RecentFilesMenu.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataForm.h"
#include "worksheet/DataList.h"

namespace amx::gui {
namespace {

const char* kFormName = "MSA Form";
QString Q(const std::string& s) { return QString::fromStdString(s); }

QColor ColourOf(MsaCellColour c) {
    switch (c) {
        case MsaCellColour::Yellow: return QColor(255, 255, 0);
        case MsaCellColour::Lime: return QColor(0, 255, 0);
        case MsaCellColour::Aqua: return QColor(0, 255, 255);
        default: return QColor(255, 255, 255);
    }
}

}  // namespace

// ---- the grid model ----------------------------------------------------------

void ItemAnalysisModel::SetGrid(std::unique_ptr<MsaItemMatrix> matrix, const CommonState* cs, int decimals) {
    beginResetModel();
    grid_.reset();
    matrix_ = std::move(matrix);
    if (matrix_ && cs) grid_ = std::make_unique<ItemAnalysisGrid>(*cs, *matrix_, decimals);
    endResetModel();
}

int ItemAnalysisModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !grid_ ? 0 : grid_->RowCount();
}

int ItemAnalysisModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !grid_ ? 0 : grid_->ColumnCount();
}

QVariant ItemAnalysisModel::data(const QModelIndex& index, int role) const {
    if (!grid_ || !index.isValid()) return {};
    if (role == Qt::DisplayRole) return Q(grid_->CellText(index.column(), index.row()));
    if (role == Qt::BackgroundRole) return ColourOf(grid_->Colour(index.column()));
    if (role == Qt::ForegroundRole) return QColor(Qt::black);
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ItemAnalysisModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!grid_ || orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return Q(grid_->Heading(section));
    return {};
}

// ---- the window -----------------------------------------------------------------

TForm_MSA::TForm_MSA(Session& session, QWidget* parent)
    : TProcedureForm(session,
                     [] {
                         ProcedureFormOptions o;
                         o.windowTitle = "MSA";
                         o.defaultDecimals = 2;
                         o.headingSize = 10;
                         o.bodySize = 8;
                         o.clearBeforeDisplay = true;
                         o.helpTopic = help_topic::Msa;
                         return o;
                     }(),
                     parent) {
    setObjectName("TForm_MSA");
    setWindowTitle("MSA");
    if (auto* clear = findChild<QCheckBox*>("ClearCheckBox")) clear->hide();

    pages_ = new QTabWidget;
    pages_->setObjectName("PageControl1");
    auto* setupPage = new QWidget;
    setupPage->setObjectName("SetupPage");
    BuildSetupPage(setupPage);
    pages_->addTab(setupPage, "Setup");
    itemGrid_ = new QTableView;
    itemGrid_->setObjectName("ItemGrid");
    itemModel_ = new ItemAnalysisModel(this);
    itemGrid_->setModel(itemModel_);
    itemGrid_->verticalHeader()->hide();
    itemGrid_->horizontalHeader()->setStyleSheet("QHeaderView::section { background-color: #d4d0c8; }");
    itemGrid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    itemGrid_->installEventFilter(this);
    // The top-left cell ("Item") selects the whole grid.
    connect(itemGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == 0) itemGrid_->selectAll();
    });
    pages_->addTab(itemGrid_, "Item Analysis");
    // The report pane is the third page.
    pages_->addTab(Pane(), "System Analysis");
    InputLayout()->addWidget(pages_, 1);
    if (auto* split = findChild<QSplitter*>("ProcedureSplitter")) split->setStretchFactor(0, 1);

    BuildCommands();
    connect(pages_, &QTabWidget::currentChanged, this, &TForm_MSA::PageChanged);
    if (auto* dec = findChild<QSpinBox*>("DecimalSpinEdit"))
        connect(dec, &QSpinBox::textChanged, this, [this](const QString& text) {
            if (text.trimmed().isEmpty()) return;  // DecimalSpinEditChange: only with a number
            if (pages_->currentIndex() == ItemPage) BuildItemGrid();
            if (pages_->currentIndex() == SystemPage) BuildReport(true);
        });
    resize(1000, 720);
    ResetSetup();
}

void TForm_MSA::BuildSetupPage(QWidget* page) {
    auto* layout = new QHBoxLayout(page);
    // Data Variables
    auto* listBox = new QVBoxLayout;
    auto* listLabel = new QLabel("Data Variables");
    varList_ = new QListWidget;
    varList_->setObjectName("ListBox1");
    varList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listBox->addWidget(listLabel);
    listBox->addWidget(varList_, 1);
    layout->addLayout(listBox, 2);
    // > and <
    auto* buttons = new QVBoxLayout;
    includeBtn_ = new QPushButton(">");
    includeBtn_->setObjectName("IncludeBtn1");
    includeBtn_->setToolTip("Add the selected columns to the current appraiser (Ctrl+Right)");
    includeBtn_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
    excludeBtn_ = new QPushButton("<");
    excludeBtn_->setObjectName("ExcludeBtn1");
    excludeBtn_->setToolTip("Return the current column to the list (Ctrl+Left)");
    excludeBtn_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
    for (auto* b : {includeBtn_, excludeBtn_}) b->setMaximumWidth(40);
    buttons->addStretch(1);
    buttons->addWidget(includeBtn_);
    buttons->addWidget(excludeBtn_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Assignment grid and its controls
    auto* right = new QVBoxLayout;
    assignGrid_ = new QTableWidget;
    assignGrid_->setObjectName("StringGrid1");
    assignGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    assignGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    assignGrid_->verticalHeader()->hide();
    right->addWidget(assignGrid_, 1);
    auto* row1 = new QHBoxLayout;
    auto* apLabel = new QLabel("&Appraisers:");
    appraisersSpin_ = new QSpinBox;
    appraisersSpin_->setObjectName("SpinEdit_AP");
    appraisersSpin_->setRange(1, MsaMaxAppraisers);
    apLabel->setBuddy(appraisersSpin_);
    resetBtn_ = new QPushButton("&Reset");
    resetBtn_->setObjectName("ResetButton");
    stdBtn_ = new QPushButton("Set Standard");
    stdBtn_->setObjectName("Button_Std");
    row1->addWidget(apLabel);
    row1->addWidget(appraisersSpin_);
    row1->addSpacing(12);
    row1->addWidget(stdBtn_);
    row1->addWidget(resetBtn_);
    row1->addStretch(1);
    right->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    auto* levelGroup = new QGroupBox("Data Level");
    levelGroup->setObjectName("DataLevelRadioGroup");
    auto* lv = new QVBoxLayout(levelGroup);
    intervalRadio_ = new QRadioButton("Interval/Ratio");
    intervalRadio_->setObjectName("IntervalRadio");
    nominalRadio_ = new QRadioButton("Nominal");
    nominalRadio_->setObjectName("NominalRadio");
    intervalRadio_->setChecked(true);
    lv->addWidget(intervalRadio_);
    lv->addWidget(nominalRadio_);
    row2->addWidget(levelGroup);

    auto* specGroup = new QGroupBox("Specifications");
    specGroup->setObjectName("SpecificationsGroup");
    auto* sg = new QGridLayout(specGroup);
    rangeBox_ = new QCheckBox("Range");
    rangeBox_->setObjectName("RangeCheckBox");
    uslBox_ = new QCheckBox("USL");
    uslBox_->setObjectName("USLCheckBox");
    lslBox_ = new QCheckBox("LSL");
    lslBox_->setObjectName("LSLCheckBox");
    rangeEdit_ = new QLineEdit;
    rangeEdit_->setObjectName("RangeEdit");
    uslEdit_ = new QLineEdit;
    uslEdit_->setObjectName("USLEdit");
    lslEdit_ = new QLineEdit;
    lslEdit_->setObjectName("LSLEdit");
    sg->addWidget(rangeBox_, 0, 0);
    sg->addWidget(rangeEdit_, 0, 1);
    sg->addWidget(uslBox_, 1, 0);
    sg->addWidget(uslEdit_, 1, 1);
    sg->addWidget(lslBox_, 2, 0);
    sg->addWidget(lslEdit_, 2, 1);
    row2->addWidget(specGroup);

    calcGroup_ = new QGroupBox("Calculation");
    calcGroup_->setObjectName("CalculationRadioGroup");
    auto* cv = new QVBoxLayout(calcGroup_);
    calcR_ = new QRadioButton("R");
    calcR_->setObjectName("CalcRRadio");
    calcS_ = new QRadioButton("s");
    calcS_->setObjectName("CalcSRadio");
    calcR_->setChecked(true);
    cv->addWidget(calcR_);
    cv->addWidget(calcS_);
    row2->addWidget(calcGroup_);
    sigmaGroup_ = new QGroupBox("Sigmas");
    sigmaGroup_->setObjectName("SigmasRadioGroup");
    auto* sv = new QVBoxLayout(sigmaGroup_);
    sigma6_ = new QRadioButton("6");
    sigma6_->setObjectName("Sigma6Radio");
    sigma515_ = new QRadioButton("5.15");
    sigma515_->setObjectName("Sigma515Radio");
    sigma6_->setChecked(true);
    sv->addWidget(sigma6_);
    sv->addWidget(sigma515_);
    row2->addWidget(sigmaGroup_);

    auto* confBox = new QVBoxLayout;
    auto* confLabel = new QLabel("&Confidence:");
    confBox_ = new QComboBox;
    confBox_->setObjectName("ConfComboBox");
    confBox_->addItems({"90", "95", "99"});
    confBox_->setCurrentIndex(1);
    confLabel->setBuddy(confBox_);
    confBox->addWidget(confLabel);
    confBox->addWidget(confBox_);
    confBox->addStretch(1);
    row2->addLayout(confBox);
    row2->addStretch(1);
    right->addLayout(row2);
    layout->addLayout(right, 5);

    connect(includeBtn_, &QPushButton::clicked, this, &TForm_MSA::IncludeBtn1Click);
    connect(excludeBtn_, &QPushButton::clicked, this, &TForm_MSA::ExcludeBtn1Click);
    connect(stdBtn_, &QPushButton::clicked, this, &TForm_MSA::Button_StdClick);
    connect(resetBtn_, &QPushButton::clicked, this, &TForm_MSA::ResetSetup);
    connect(appraisersSpin_, &QSpinBox::valueChanged, this, &TForm_MSA::SpinEdit_APChange);
    connect(assignGrid_, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_) UpdateSpecControls();
    });
    connect(intervalRadio_, &QRadioButton::toggled, this, [this](bool on) {
        if (!filling_) SetLevel(on ? MsaDataLevel::IntervalRatio : MsaDataLevel::Nominal);
    });
    connect(rangeBox_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        ReadSpecFields();
        settings_.CheckRange(on);
        UpdateSpecControls();
    });
    connect(uslBox_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        ReadSpecFields();
        settings_.CheckUsl(on);
        UpdateSpecControls();
    });
    connect(lslBox_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        ReadSpecFields();
        settings_.CheckLsl(on);
        UpdateSpecControls();
    });
    connect(confBox_, &QComboBox::currentIndexChanged, this, [this] {
        if (pages_->currentIndex() == SystemPage) BuildReport(true);  // ConfComboBoxChange
    });
}

void TForm_MSA::BuildCommands() {
    QMenu* file = FileMenu();
    QAction* first = file->actions().isEmpty() ? nullptr : file->actions().first();
    auto* commands = new QMenu(this);
    QAction* newItem = AddMenuItem(this, commands, "&New", "New1", QKeySequence::New);
    QAction* open = AddMenuItem(this, commands, "&Open Data File", "OpenDataFile1", QKeySequence::Open);
    QAction* editor = AddMenuItem(this, commands, "&Data Editor", "DataEditor2", Qt::Key_F4);
    QAction* crossTabs = AddMenuItem(this, commands, "Cross&Tabs", "CrossTabs1");
    file->insertActions(first, commands->actions());
    file->insertSeparator(first);
    connect(newItem, &QAction::triggered, this, [this] {
        RunMainCommand(MainCommand::New);
        App().EnsureDataEditor()->ShowDataEditor(this, kFormName);
    });
    connect(open, &QAction::triggered, this, [] { RunMainCommand(MainCommand::Open); });
    connect(editor, &QAction::triggered, this, [this] { App().EnsureDataEditor()->ShowDataEditor(this, kFormName); });
    connect(crossTabs, &QAction::triggered, this, &TForm_MSA::CrossTabsClick);
    crossTabs->setToolTip("CrossTabs");
    crossTabs->setEnabled(WindowRegistry::HasClass("TForm_Crosstabs"));
    auto* recent = new RecentFilesMenu(file, [](const QString& path) {
        if (App().mainForm) App().mainForm->OpenRecentFile(path);
    });
    connect(file, &QMenu::aboutToShow, recent, &RecentFilesMenu::Refresh);
    // Save, Print and Copy act on the analysis pages only.
    saveAction_ = findChild<QAction*>("SaveAs1");
    printAction_ = findChild<QAction*>("Print1");
    copyAction_ = new QAction("Copy", this);
    copyAction_->setObjectName("CopyGridOrText1");
    copyAction_->setToolTip("Copy the selected cells or text");
    connect(copyAction_, &QAction::triggered, this, &TForm_MSA::CopyClick);
    open->setToolTip("Open Data File");
    editor->setToolTip("Data Editor");
    ToolBar()->addSeparator();
    ToolBar()->addAction(open);
    ToolBar()->addAction(editor);
    ToolBar()->addAction(crossTabs);
    ToolBar()->addAction(copyAction_);
    for (const char* name : {"MainForm1", "Help1"})
        if (QAction* a = findChild<QAction*>(name)) ToolBar()->addAction(a);
    EditMenu()->addAction(copyAction_);
    // The font buttons size the grids on the setup and item pages.
    for (const char* name : {"IncreaseFont1", "DecreaseFont1"}) {
        QAction* a = findChild<QAction*>(name);
        if (!a) continue;
        a->disconnect(SIGNAL(triggered(bool)));
        const int delta = QString(name).startsWith("Inc") ? 1 : -1;
        connect(a, &QAction::triggered, this, [this, delta] {
            if (pages_->currentIndex() == SystemPage)
                delta > 0 ? IncreaseFont() : DecreaseFont();
            else
                GridFont(delta);
        });
    }
    UpdatePages();
}

MsaSettings TForm_MSA::Settings() const {
    MsaSettings st = settings_;
    st.decimals = Decimals();
    st.confText = confBox_->currentText().toStdString();
    st.level = nominalRadio_->isChecked() ? MsaDataLevel::Nominal : MsaDataLevel::IntervalRatio;
    st.useStdDev = calcS_->isChecked();
    st.sigmas515 = sigma515_->isChecked();
    st.rangeText = rangeEdit_->text().toStdString();
    st.uslText = uslEdit_->text().toStdString();
    st.lslText = lslEdit_->text().toStdString();
    st.headingSize = FontSizes().heading;
    st.bodySize = FontSizes().body;
    return st;
}

void TForm_MSA::ReadSpecFields() {
    settings_.rangeText = rangeEdit_->text().toStdString();
    settings_.uslText = uslEdit_->text().toStdString();
    settings_.lslText = lslEdit_->text().toStdString();
}

int TForm_MSA::CurrentRow() const { return std::max(0, assignGrid_->currentRow()); }

void TForm_MSA::ResetSetup() {
    setup_.Reset(session());
    appraisersSpin_->blockSignals(true);
    appraisersSpin_->setValue(1);
    appraisersSpin_->blockSignals(false);
    ShowSetup();
    pages_->setCurrentIndex(SetupPage);
}

void TForm_MSA::ShowSetup() {
    filling_ = true;
    const int keepRow = assignGrid_->currentRow(), keepCol = assignGrid_->currentColumn();
    // The list: every free column, its code kept as data so order stays.
    varList_->clear();
    for (int c : setup_.available) {
        auto* item = new QListWidgetItem(Q(ColumnName(session(), c)));
        item->setData(Qt::UserRole, c);
        item->setData(Qt::UserRole + 1, Q(ColumnCode(c)));
        varList_->addItem(item);
    }
    const int rows = static_cast<int>(setup_.rows.size());
    assignGrid_->clear();
    assignGrid_->setRowCount(rows);
    assignGrid_->setColumnCount(setup_.measureColumns + 1);
    QStringList headers{"Appraiser"};
    for (int k = 1; k <= setup_.measureColumns; ++k) headers << "Measure " + QString::number(k);
    assignGrid_->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < rows; ++r) {
        assignGrid_->setItem(r, 0, new QTableWidgetItem(Q(setup_.rows[r].name)));
        for (int k = 0; k < setup_.measureColumns; ++k) {
            const auto& cols = setup_.rows[r].columns;
            auto* item = new QTableWidgetItem(k < static_cast<int>(cols.size()) ? Q(ColumnName(session(), cols[k])) : "");
            if (!setup_.CellSelectable(r, k + 1)) item->setFlags(Qt::NoItemFlags);
            assignGrid_->setItem(r, k + 1, item);
        }
    }
    assignGrid_->setCurrentCell(std::clamp(keepRow, 0, rows - 1), std::clamp(keepCol, 0, setup_.measureColumns));
    intervalRadio_->setChecked(settings_.level == MsaDataLevel::IntervalRatio);
    nominalRadio_->setChecked(settings_.level == MsaDataLevel::Nominal);
    filling_ = false;
    UpdateSpecControls();
    UpdatePages();
}

void TForm_MSA::UpdateSpecControls() {
    filling_ = true;
    const bool nominal = settings_.level == MsaDataLevel::Nominal;
    rangeBox_->setText(Q(settings_.RangeCaption()));
    rangeBox_->setChecked(settings_.rangeChecked);
    uslBox_->setChecked(settings_.uslChecked);
    lslBox_->setChecked(settings_.lslChecked);
    rangeEdit_->setText(Q(settings_.rangeText));
    uslEdit_->setText(Q(settings_.uslText));
    lslEdit_->setText(Q(settings_.lslText));
    uslBox_->setVisible(settings_.LimitBoxesShown());
    lslBox_->setVisible(settings_.LimitBoxesShown());
    rangeEdit_->setVisible(settings_.RangeFieldShown());
    uslEdit_->setVisible(settings_.UslFieldShown());
    lslEdit_->setVisible(settings_.LslFieldShown());
    calcGroup_->setVisible(!nominal);
    sigmaGroup_->setVisible(!nominal);
    const int row = CurrentRow();
    includeBtn_->setEnabled(setup_.IncludeEnabled(row));
    excludeBtn_->setEnabled(setup_.ExcludeEnabled(row));
    filling_ = false;
}

void TForm_MSA::UpdatePages() {
    const bool analysable = HaveData(session()) && setup_.Complete();
    pages_->setTabVisible(ItemPage, analysable);
    pages_->setTabVisible(SystemPage, analysable);
    const int page = pages_->currentIndex();
    const bool analysis = page == ItemPage || page == SystemPage;
    if (saveAction_) saveAction_->setEnabled(page == SystemPage);
    if (printAction_) printAction_->setEnabled(page == SystemPage);
    copyAction_->setEnabled(analysis);
}

void TForm_MSA::SetLevel(MsaDataLevel level) {
    ReadSpecFields();
    settings_.level = level;
    UpdateSpecControls();
}

void TForm_MSA::IncludeBtn1Click() {
    ReadSpecFields();
    settings_.level = nominalRadio_->isChecked() ? MsaDataLevel::Nominal : MsaDataLevel::IntervalRatio;
    std::vector<int> picked;
    for (auto* item : varList_->selectedItems()) picked.push_back(item->data(Qt::UserRole).toInt());
    if (picked.empty()) return;
    setup_.Include(session(), CurrentRow(), picked, settings_);
    ShowSetup();
}

void TForm_MSA::ExcludeBtn1Click() {
    ReadSpecFields();
    const int row = CurrentRow();
    const int col = assignGrid_->currentColumn();
    const int size = static_cast<int>(setup_.rows[row].columns.size());
    setup_.Exclude(session(), row, col >= 1 && col <= size ? col : 0);
    ShowSetup();
}

void TForm_MSA::Button_StdClick() {
    ReadSpecFields();
    setup_.ToggleStandard(session(), CurrentRow());
    ShowSetup();
}

void TForm_MSA::SpinEdit_APChange(int count) {
    ReadSpecFields();
    setup_.SetAppraiserCount(count);
    ShowSetup();
}

void TForm_MSA::PageChanged(int page) {
    ReadSpecFields();
    settings_.level = nominalRadio_->isChecked() ? MsaDataLevel::Nominal : MsaDataLevel::IntervalRatio;
    if ((page == ItemPage || page == SystemPage) && RefuseTextMeasurements(session(), setup_, settings_)) {
        pages_->setCurrentIndex(SetupPage);
        return;
    }
    UpdatePages();
    if (page == ItemPage) BuildItemGrid();
    if (page == SystemPage) BuildReport();
}

void TForm_MSA::BuildItemGrid() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MsaSettings st = Settings();
    auto matrix = std::make_unique<MsaItemMatrix>(BuildItemMatrix(session(), setup_, st));
    itemModel_->SetGrid(std::move(matrix), &session(), st.decimals);
    itemGrid_->horizontalHeader()->setDefaultSectionSize(90);
    QApplication::restoreOverrideCursor();
}

void TForm_MSA::BuildReport(bool keepPosition) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int scroll = Pane()->verticalScrollBar()->value();
    const int caret = Pane()->textCursor().position();
    const MsaSettings st = Settings();
    const MsaItemMatrix mx = BuildItemMatrix(session(), setup_, st);
    ReportDocument doc;
    doc.defaultFont.size = st.bodySize;
    WriteMsaReport(session(), setup_, st, mx, doc);
    Pane()->ShowDocument(doc);
    if (keepPosition) {
        QTextCursor c = Pane()->textCursor();
        c.setPosition(std::min(caret, Pane()->document()->characterCount() - 1));
        Pane()->setTextCursor(c);
        Pane()->verticalScrollBar()->setValue(scroll);
    }
    QApplication::restoreOverrideCursor();
}

void TForm_MSA::GridFont(int delta) {
    const int size = std::clamp(gridFontSize_ + delta, 6, 72);
    if (size == gridFontSize_) return;
    gridFontSize_ = size;
    QFont f = assignGrid_->font();
    f.setPointSize(size);
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(assignGrid_), static_cast<QAbstractItemView*>(itemGrid_)})
        v->setFont(f);
    const int height = size * 20 / 8;
    assignGrid_->verticalHeader()->setDefaultSectionSize(height);
    itemGrid_->verticalHeader()->setDefaultSectionSize(height);
    if (delta < 0) {
        assignGrid_->horizontalHeader()->setDefaultSectionSize(20);
        itemGrid_->horizontalHeader()->setDefaultSectionSize(20);
    }
}

void TForm_MSA::CopyClick() {
    if (pages_->currentIndex() == SystemPage) {
        Pane()->copy();
        return;
    }
    if (pages_->currentIndex() != ItemPage) return;
    // The selected block as tab-separated lines.
    const QModelIndexList sel = itemGrid_->selectionModel()->selectedIndexes();
    if (sel.isEmpty()) return;
    int r0 = sel.first().row(), r1 = r0, c0 = sel.first().column(), c1 = c0;
    for (const QModelIndex& i : sel) {
        r0 = std::min(r0, i.row());
        r1 = std::max(r1, i.row());
        c0 = std::min(c0, i.column());
        c1 = std::max(c1, i.column());
    }
    QString text;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            if (c > c0) text += '\t';
            text += itemModel_->index(r, c).data().toString();
        }
        text += "\r\n";
    }
    QApplication::clipboard()->setText(text);
}

void TForm_MSA::CrossTabsClick() {
    QWidget* w = App().registry.Ensure("TForm_Crosstabs");
    if (!w) return;
    if (w->metaObject()->indexOfMethod("ShowFromCaller(QWidget*,QString)") >= 0) {
        QMetaObject::invokeMethod(w, "ShowFromCaller", Q_ARG(QWidget*, this), Q_ARG(QString, kFormName));
        App().registry.MarkActivated(w);
        return;
    }
    App().registry.ShowWindow(w);
}

// Cell edits and Process If change what the analysis pages show, not which
// columns the appraisers measured in: the assignment stays.
void TForm_MSA::VariablesVersionChanged() {
    ReadSpecFields();
    setup_.KeepExistingColumns(session());
    ShowSetup();
    const int page = pages_->currentIndex();
    if (page == ItemPage || page == SystemPage) PageChanged(page);
}

void TForm_MSA::DataVersionChanged() { ResetSetup(); }

void TForm_MSA::showEvent(QShowEvent* event) {
    TProcedureForm::showEvent(event);
    // FormActivate: the caption names the data file.
    const std::string& file = session().DataFilename;
    setWindowTitle(file.empty() ? "MSA" : "MSA - " + Q(file));
    UpdatePages();
}

bool TForm_MSA::eventFilter(QObject* watched, QEvent* event) {
    if (watched == itemGrid_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool up = k->key() == Qt::Key_Up, down = k->key() == Qt::Key_Down;
        if ((up || down) && (k->modifiers() & Qt::ControlModifier)) {
            // To the end of the filled block in the current column.
            const QModelIndex cur = itemGrid_->currentIndex();
            if (!cur.isValid()) return true;
            const int col = cur.column(), step = down ? 1 : -1;
            auto filled = [&](int r) { return !itemModel_->index(r, col).data().toString().isEmpty(); };
            int r = cur.row();
            const int last = itemModel_->rowCount() - 1;
            if (r + step >= 0 && r + step <= last && filled(r) && filled(r + step)) {
                while (r + step >= 0 && r + step <= last && filled(r + step)) r += step;
            } else {
                r += step;
                while (r >= 0 && r <= last && !filled(r)) r += step;
                r = std::clamp(r, 0, last);
            }
            const QModelIndex target = itemModel_->index(r, col);
            auto flags = QItemSelectionModel::ClearAndSelect;
            if (k->modifiers() & Qt::ShiftModifier) {
                itemGrid_->selectionModel()->select(QItemSelection(cur, target), QItemSelectionModel::Select);
                itemGrid_->selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
            } else {
                itemGrid_->selectionModel()->setCurrentIndex(target, flags);
            }
            itemGrid_->scrollTo(target);
            return true;
        }
    }
    return TProcedureForm::eventFilter(watched, event);
}

static WindowClassRegistration kMsaRegistration("TForm_MSA", [] { return new TForm_MSA(App().session); });

}  // namespace amx::gui
