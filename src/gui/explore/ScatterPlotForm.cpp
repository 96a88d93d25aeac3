#include "explore/ExploreWindowParts.h"
#include "explore/ScatterPlotForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "charts/ChartStyle.h"
#include "charts/ChartWindowCommands.h"
#include "charts/ScatterChartPlot.h"
#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "engine/fitting/CurveFit.h"
#include "procedure/MenuItems.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/RecentFilesMenu.h"
#include "shell/ShellDefaults.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataForm.h"
#include "worksheet/DataList.h"
#include "worksheet/modifications/FileModText.h"

namespace amx::gui {
namespace {

const char* kFormName = "Scatter Plot Form";
constexpr int kHelpTopic = 1460;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TForm_ScatterPlot::TForm_ScatterPlot(Session& session, QWidget* parent) : QMainWindow(parent), s_(session) {
    setObjectName("TForm_ScatterPlot");
    setWindowTitle("Scatter Plot");
    resize(820, 640);
    BuildControls();
    BuildMenus();
}

void TForm_ScatterPlot::BuildControls() {
    auto* central = new QWidget;
    auto* v = new QVBoxLayout(central);
    auto* row = new QHBoxLayout;
    auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text);
        l->setBuddy(buddy);
        row->addWidget(l);
        row->addWidget(buddy);
        return l;
    };
    xBox_ = new QComboBox;
    xBox_->setObjectName("XComboBox");
    yBox_ = new QComboBox;
    yBox_->setObjectName("YComboBox");
    label("&X:", xBox_);
    label("&Y:", yBox_);
    lineBox_ = new QCheckBox("(y = x) &Line");
    lineBox_->setObjectName("LineCheckBox");
    row->addWidget(lineBox_);
    fitBox_ = new QComboBox;
    fitBox_->setObjectName("CurveFitComboBox");
    for (int m = 0; m < CurveModel::Count; ++m) fitBox_->addItem(CurveModelName(m));
    label("&Curve Fit", fitBox_);
    decBox_ = new QComboBox;
    decBox_->setObjectName("EqnDecComboBox");
    decBox_->addItem("Float");
    for (int d = 0; d <= 9; ++d) decBox_->addItem(QString::number(d));
    decBox_->setCurrentIndex(5);  // "4"
    decLabel_ = label("Eqn. &Dec:", decBox_);
    decLabel_->hide();
    decBox_->hide();
    row->addStretch(1);
    v->addLayout(row);

    auto* info = new QHBoxLayout;
    nLabel_ = new QLabel;
    nLabel_->setObjectName("NLabel");
    yRead_ = new QLabel;
    yRead_->setObjectName("YValueLabel");
    xRead_ = new QLabel;
    xRead_->setObjectName("XValueLabel");
    info->addWidget(nLabel_);
    info->addStretch(1);
    info->addWidget(yRead_);
    info->addSpacing(16);
    info->addWidget(xRead_);
    v->addLayout(info);

    plot_ = new QCustomPlot;
    plot_->setObjectName("ScatterChart");
    ApplyChartConventions(plot_);
    plot_->installEventFilter(this);
    plot_->setMouseTracking(true);
    v->addWidget(plot_, 1);
    setCentralWidget(central);

    connect(xBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!drawing_) DrawChart();
    });
    connect(yBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!drawing_) DrawChart();
    });
    connect(lineBox_, &QCheckBox::toggled, this, [this] { DrawChart(); });
    connect(fitBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!drawing_) ModelChanged();
    });
    connect(decBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { RebuildFootnote(); });
}

void TForm_ScatterPlot::BuildMenus() {
    commands_ = new ChartWindowCommands(plot_, this, *s_.messages);
    commands_->redraw = [this] { DrawChart(); };

    auto [tools, file, edit, view, help] = AddExploreWindowMenus(this, true);

    return_.action = AddMenuItem(this, file, "&Return to Main Form", "ReturnItem");
    return_.action->setToolTip("Return to Main Form");
    connect(return_.action, &QAction::triggered, this, &TForm_ScatterPlot::ReturnClick);
    tools->addAction(return_.action);
    QAction* open = AddMenuItem(this, file, "&Open Data File", "OpenDataFile1", QKeySequence::Open);
    tools->addAction(open);
    connect(open, &QAction::triggered, this, [this] {
        // A new file starts without a fitted curve.
        fitBox_->setCurrentIndex(0);
        RunMainCommand(MainCommand::Open);
    });
    QAction* editor = AddMenuItem(this, file, "&Data Editor", "DataEditor1", Qt::Key_F4);
    tools->addAction(editor);
    connect(editor, &QAction::triggered, this, [this] { App().EnsureDataEditor()->ShowDataEditor(this, kFormName); });
    QAction* processIf = AddMenuItem(this, file, "Process &If", "ProcessIf1", Qt::Key_F8);
    connect(processIf, &QAction::triggered, this, [this] {
        RunMainCommand(MainCommand::ProcessIf);
        DrawChart();
    });
    file->addSeparator();
    commands_->AddTo(tools, file, nullptr, view);
    auto* recent = new RecentFilesMenu(file, [this](const QString& path) {
        fitBox_->setCurrentIndex(0);
        if (App().mainForm) App().mainForm->OpenRecentFile(path);
    });
    connect(file, &QMenu::aboutToShow, recent, &RecentFilesMenu::Refresh);
    QAction* hide = AddMenuItem(this, file, "&Hide Form", "HideForm1", QKeySequence::Close);
    connect(hide, &QAction::triggered, this, &QWidget::hide);

    // Edit: the chart commands, then the equation in full precision.
    if (auto* copy = findChild<QAction*>("CopyChart1")) edit->addAction(copy);
    copyEquation_ = AddMenuItem(this, edit, "Copy &Equation", "CopyEquation1");
    copyEquation_->setEnabled(false);
    connect(copyEquation_, &QAction::triggered, this, [this] {
        if (result_.fitted) QApplication::clipboard()->setText(Q(result_.fullEquation));
    });
    if (auto* titles = findChild<QAction*>("EditTitles1")) edit->addAction(titles);

    view->addSeparator();
    fileMods_ = AddMenuItem(this, view, "Add File &Modifications to Chart", "AddFileModsCheck1");
    fileMods_->setCheckable(true);
    addEquation_ = AddMenuItem(this, view, "Add &Regression Equation to Chart", "AddEquation1");
    addEquation_->setCheckable(true);
    addEquation_->setChecked(true);
    connect(fileMods_, &QAction::toggled, this, [this] { DrawChart(); });
    connect(addEquation_, &QAction::toggled, this, [this] { DrawChart(); });

    QAction* mainForm = AddMenuItem(this, view, "&Main Form", "MainForm1");
    tools->addAction(mainForm);
    connect(mainForm, &QAction::triggered, this, [] {
        if (App().mainForm) App().registry.ShowWindow(App().mainForm);
    });

    AddHelpItems(this, s_, help, tools, kHelpTopic, "Scatter Plot Form");
    AddHideButton(this, tools);

    tools->addSeparator();
    pointSize_ = new QSpinBox;
    pointSize_->setObjectName("PointSizeSpinEdit");
    pointSize_->setRange(1, 25);
    pointSize_->setValue(4);
    pointSize_->setToolTip("Set Point Size = 4");
    lineWidth_ = new QSpinBox;
    lineWidth_->setObjectName("LineThicknessSpinEdit");
    lineWidth_->setRange(1, 10);
    lineWidth_->setValue(2);
    lineWidth_->setToolTip("Line Thickness = 2");
    tools->addWidget(new QLabel(" Point "));
    tools->addWidget(pointSize_);
    tools->addWidget(new QLabel(" Line "));
    tools->addWidget(lineWidth_);
    connect(pointSize_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        pointSize_->setToolTip("Set Point Size = " + QString::number(v));
        DrawChart();
    });
    connect(lineWidth_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        lineWidth_->setToolTip("Line Thickness = " + QString::number(v));
        ApplyPens();
        plot_->replot();
    });
}

void TForm_ScatterPlot::SetCaller(QWidget* caller, const QString& name) {
    return_.Set(caller, name);
}

void TForm_ScatterPlot::ReturnClick() { return_.Return(); }

void TForm_ScatterPlot::RefreshColumns() {
    drawing_ = true;
    xBox_->clear();
    yBox_->clear();
    for (int c = 1; c <= MaxCol(s_); ++c) {
        const QString name = Q(ColumnName(s_, c));
        xBox_->addItem(name);
        yBox_->addItem(name);
    }
    xBox_->setCurrentIndex(0);
    yBox_->setCurrentIndex(0);
    drawing_ = false;
}

void TForm_ScatterPlot::CheckDataVersion() {
    if (listsStamp_.Stale(s_)) {
        listsStamp_.Take(s_);
        RefreshColumns();
    }
    DrawChart();
}

ScatterRequest TForm_ScatterPlot::Request() const {
    ScatterRequest rq;
    rq.xcol = xBox_->currentIndex() + 1;
    rq.ycol = yBox_->currentIndex() + 1;
    rq.model = fitBox_->currentIndex();
    rq.eqnDecimals = decBox_->currentIndex() - 1;
    rq.line = lineBox_->isChecked();
    rq.addFileMods = fileMods_->isChecked();
    rq.addEquation = addEquation_->isChecked();
    return rq;
}

void TForm_ScatterPlot::ModelChanged() {
    const bool model = fitBox_->currentIndex() > 0;
    decLabel_->setVisible(model);
    decBox_->setVisible(model);
    copyEquation_->setEnabled(model);
    DrawChart();
}

void TForm_ScatterPlot::ApplyPens() { SetScatterLineWidth(plot_, lineWidth_->value()); }

void TForm_ScatterPlot::DrawChart() {
    if (drawing_ || xBox_->count() == 0) {
        plot_->clearPlottables();
        SetChartFootnote(plot_, {});
        nLabel_->clear();
        plot_->replot();
        return;
    }
    drawing_ = true;
    const ScatterRequest rq = Request();
    result_ = ComputeScatter(s_, rq);
    if (result_.model != rq.model) {
        // A refused model: the list shows "None" again.
        fitBox_->setCurrentIndex(result_.model);
        decLabel_->setVisible(false);
        decBox_->setVisible(false);
        copyEquation_->setEnabled(false);
    }
    ScatterChartText text;
    text.userTitle = Q(s_.UserChartTitle);
    text.xTitle = Q(ColumnTitleOrName(s_, rq.xcol));
    text.yTitle = Q(ColumnTitleOrName(s_, rq.ycol));
    DrawScatterChart(plot_, result_, text, {pointSize_->value(), lineWidth_->value()});
    if (result_.haveData)
        nLabel_->setText(Q(result_.nLabel));
    else
        nLabel_->clear();
    commands_->Zoom()->Reset();
    plot_->replot();
    drawing_ = false;
}

void TForm_ScatterPlot::RebuildFootnote() {
    if (!result_.fitted) return;
    const ScatterRequest rq = Request();
    result_.equation = result_.fit.RegressionString(rq.eqnDecimals);
    QStringList foot;
    for (const auto& l : ScatterFootnote(s_, rq, result_)) foot << Q(l);
    SetChartFootnote(plot_, foot.join('\n'));
    plot_->replot();
}

void TForm_ScatterPlot::ShowReadout(const QPoint& pos) {
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        QCPAbstractPlottable* p = plot_->plottable(i);
        QCPPlottableInterface1D* data = p->interface1D();
        QVariant details;
        const double d = p->selectTest(pos, false, &details);
        if (data && d >= 0 && d < 5) {
            const QCPDataSelection sel = details.value<QCPDataSelection>();
            if (!sel.isEmpty()) {
                const int at = sel.dataRange().begin();
                plot_->setCursor(Qt::CrossCursor);
                yRead_->setText("Y = " + Q(FormatGeneral(data->dataMainValue(at))));
                xRead_->setText("X = " + Q(FormatGeneral(data->dataMainKey(at))));
                return;
            }
        }
    }
    yRead_->clear();
    xRead_->clear();
}

bool TForm_ScatterPlot::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_ && event->type() == QEvent::MouseMove)
        ShowReadout(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (watched == plot_ && event->type() == QEvent::MouseButtonDblClick) {
        if (auto* copy = findChild<QAction*>("CopyChart1")) copy->trigger();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm_ScatterPlot::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) CheckDataVersion();
}

void TForm_ScatterPlot::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    CheckDataVersion();
}

void TForm_ScatterPlot::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

static WindowClassRegistration kScatterRegistration("TForm_ScatterPlot",
                                                    [] { return new TForm_ScatterPlot(App().session); });

}  // namespace amx::gui
