#include "explore/AutocorrelationForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>

#include "common/MessageHelpers.h"
#include "procedure/DataFileItems.h"
#include "procedure/MenuItems.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/RecentFilesMenu.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataForm.h"
#include "worksheet/MeasureColumns.h"

namespace amx::gui {
namespace {

const char* kFormName = "Autocorrelation Form";
constexpr int HelpTopicNumber = 3890;
// The window's design size; it may grow, and shrink to 250 pixels less high.
constexpr int DesignWidth = 640, DesignHeight = 560;

WindowClassRegistration registration("TForm_AutoCorrelation",
                                     [] { return new TForm_AutoCorrelation(App().session); });

}  // namespace

TForm_AutoCorrelation::TForm_AutoCorrelation(Session& session, QWidget* parent)
    : TProcedureForm(session,
                     [] {
                         ProcedureFormOptions o;
                         o.windowTitle = "Autocorrelation";
                         o.defaultDecimals = 4;
                         o.clearBeforeDisplay = true;
                         o.helpTopic = HelpTopicNumber;
                         return o;
                     }(),
                     parent) {
    setObjectName("Form_AutoCorrelation");

    auto* grid = new QGridLayout;
    measure_ = new QComboBox;
    measure_->setObjectName("MeasureComboBox");
    measure_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    measure_->setMinimumContentsLength(24);
    auto* measureLabel = new QLabel("&Measure:");
    measureLabel->setBuddy(measure_);

    lagLow_ = new QSpinBox;
    lagLow_->setObjectName("LagLowSpinEdit");
    auto* lowLabel = new QLabel("&Lag Low:");
    lowLabel->setBuddy(lagLow_);
    lagHigh_ = new QSpinBox;
    lagHigh_->setObjectName("LagHighSpinEdit");
    auto* highLabel = new QLabel("Lag High:");
    highLabel->setBuddy(lagHigh_);
    for (QSpinBox* spin : {lagLow_, lagHigh_}) spin->setMinimumWidth(70);

    calc_ = new QPushButton("&Action");
    calc_->setObjectName("CalcButton");
    calc_->setToolTip("Compute and Display the Autocorrelations");
    calc_->setDefault(true);
    info_ = new QLabel;
    info_->setObjectName("InfoLabel");
    info_->setWordWrap(true);  // a refused column's reason is longer than the window is wide

    grid->addWidget(measureLabel, 0, 0);
    grid->addWidget(measure_, 0, 1, 1, 3);
    grid->addWidget(calc_, 0, 4);
    grid->addWidget(lowLabel, 1, 0);
    grid->addWidget(lagLow_, 1, 1);
    grid->addWidget(highLabel, 1, 2);
    grid->addWidget(lagHigh_, 1, 3);
    grid->addWidget(info_, 2, 0, 1, 6);
    grid->setColumnStretch(5, 1);
    InputLayout()->addLayout(grid);

    // The shared decimals box, with this window's accelerator.
    if (auto* dec = findChild<QSpinBox*>("DecimalSpinEdit"))
        for (QLabel* l : findChildren<QLabel*>())
            if (l->buddy() == dec) l->setText("&Decimals:");

    connect(measure_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (filling_ || index < 0) return;
        measurePosition_ = index;
        LoadMeasure();
    });
    connect(calc_, &QPushButton::clicked, this, &TForm_AutoCorrelation::CalcButtonClick);

    BuildCommands();
    resize(DesignWidth, DesignHeight);
    setMinimumSize(DesignWidth, DesignHeight - 250);
    FormActivate();
    measure_->setFocus();
}

void TForm_AutoCorrelation::BuildCommands() {
    QMenu* file = FileMenu();
    const DataFileItems items = AddDataFileItems(this, kFormName);
    QAction* open = items.open;
    QAction* editor = items.editor;
    open->setToolTip("Open Data File");
    editor->setToolTip("Data Editor");

    if (auto* print = findChild<QAction*>("Print1")) {
        print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
        print->setShortcutContext(Qt::WindowShortcut);
    }
    if (auto* save = findChild<QAction*>("SaveAs1")) save->setToolTip("Save to File");
    QAction* ret = findChild<QAction*>("Return1");
    QAction* hide = findChild<QAction*>("HideForm1");
    if (ret && hide) file->insertAction(hide, ret);

    // The recent files open through the main window, as from its own menu.
    auto* recent = new RecentFilesMenu(file, [](const QString& path) {
        if (App().mainForm) App().mainForm->OpenRecentFile(path);
    });
    connect(file, &QMenu::aboutToShow, recent, &RecentFilesMenu::Refresh);

    if (auto* help = findChild<QAction*>("Help1")) {
        help->setText("&Help on Autocorrelation Form");
        help->setToolTip("Help");
    }

    // Tool bar: the data commands after "Return", Main Form and Help at the end.
    QToolBar* tools = ToolBar();
    const QList<QAction*> present = tools->actions();
    QAction* afterReturn = present.size() > 2 ? present.at(2) : nullptr;
    tools->insertActions(afterReturn, {open, editor});
    tools->insertSeparator(afterReturn);
    tools->addSeparator();
    if (auto* mainForm = findChild<QAction*>("MainForm1")) {
        mainForm->setToolTip("Main Form");
        tools->addAction(mainForm);
    }
    if (auto* help = findChild<QAction*>("Help1")) tools->addAction(help);

    // Thirteen commands fit the window's width only as icons, drawn as the
    // data editor draws its own; the names stay in the hints and menus.
    tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tools->setIconSize(QSize(18, 18));
    const std::pair<const char*, QStyle::StandardPixmap> icons[] = {
        {"HideForm1", QStyle::SP_TitleBarMinButton},      {"Return1", QStyle::SP_ArrowBack},
        {"OpenDataFile1", QStyle::SP_DialogOpenButton},   {"DataEditor1", QStyle::SP_FileDialogInfoView},
        {"SaveAs1", QStyle::SP_DialogSaveButton},         {"CopyButton", QStyle::SP_FileDialogDetailedView},
        {"PasteButton", QStyle::SP_FileDialogContentsView}, {"IncreaseFont1", QStyle::SP_ArrowUp},
        {"DecreaseFont1", QStyle::SP_ArrowDown},          {"FormResize1", QStyle::SP_TitleBarMaxButton},
        {"MainForm1", QStyle::SP_ComputerIcon},           {"Help1", QStyle::SP_DialogHelpButton}};
    for (const auto& [name, pixmap] : icons)
        if (auto* a = findChild<QAction*>(name)) a->setIcon(style()->standardIcon(pixmap));
    if (auto* print = findChild<QAction*>("Print1"))
        print->setIcon(QIcon::fromTheme("document-print", style()->standardIcon(QStyle::SP_FileIcon)));
}

int TForm_AutoCorrelation::ChosenColumn() const {
    return measure_->currentIndex() < 0 ? 0 : measure_->currentData().toInt();
}

void TForm_AutoCorrelation::FormActivate() {
    Session& s = session();
    EnsureDataCurrent(s);
    filling_ = true;
    measure_->clear();
    if (HaveData(s))
        for (int c = 1; c <= MaxCol(s); ++c) measure_->addItem(QString::fromStdString(ColumnName(s, c)), c);
    if (measure_->count() > 0) {
        measurePosition_ = std::min(measurePosition_, measure_->count() - 1);
        measure_->setCurrentIndex(measurePosition_);
    }
    filling_ = false;
    LoadMeasure();
}

void TForm_AutoCorrelation::LoadMeasure() {
    Session& s = session();
    const int column = ChosenColumn();
    // A text column is said so under the list rather than in a box: the list
    // is walked with the arrow keys.
    const int chosen[] = {column};
    const std::string refusal = column > 0 ? TextMeasureRefusal(s, chosen) : std::string();
    n_ = column > 0 && refusal.empty() ? LoadAutocorrMeasure(s, runInfo_, column) : 0;
    const int limit = LagLimit();
    // Every load (each activation too) starts again from the full range 1 … L.
    for (QSpinBox* spin : {lagLow_, lagHigh_}) {
        spin->setRange(limit >= 1 ? 1 : 0, std::max(0, limit));
        spin->setEnabled(limit >= 1);
    }
    lagLow_->setValue(limit >= 1 ? 1 : 0);
    lagHigh_->setValue(std::max(0, limit));
    calc_->setEnabled(limit >= 1);
    if (column == 0)
        info_->setText("No data: open a data file.");
    else if (!refusal.empty())
        info_->setText(QString::fromStdString(refusal));
    else if (limit < 1)
        info_->setText(QString("%1 values: autocorrelation needs at least %2.").arg(n_).arg(AutocorrSpareValues + 1));
    else
        info_->setText(QString("%1 values: lags 1 to %2.").arg(n_).arg(limit));
}

void TForm_AutoCorrelation::CalcButtonClick() {
    Session& s = session();
    const int column = ChosenColumn();
    if (column == 0 || LagLimit() < 1) return;
    const int lo = lagLow_->value(), hi = lagHigh_->value();
    if (lo > hi) {
        ErrorMessage(s, "Lag Low is greater than Lag High!");
        lagLow_->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The current sample is shared by every window: load this one's measure
    // again before computing on it.
    n_ = LoadAutocorrMeasure(s, runInfo_, column);
    result_ = ComputeAutocorrelation(s, lo, std::min(hi, LagLimit()));
    OutputWriter& out = BeginReport("Autocorrelation");
    WriteAutocorrelationBody(s, out, runInfo_.MeasureName, result_, Decimals());
    EndReport();
    QApplication::restoreOverrideCursor();
}

}  // namespace amx::gui
