#include "design/FactorialAnalysisForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <qcustomplot.h>

#include "charts/ChartCommands.h"
#include "charts/ChartStyle.h"
#include "charts/ChartWindowCommands.h"
#include "charts/FactorialPlots.h"
#include "common/MessageHelpers.h"
#include "design/doe/DesignRecord.h"
#include "design/doe/FactorialReport.h"
#include "output/ReportPane.h"
#include "procedure/ColumnChoice.h"
#include "procedure/DataFileItems.h"
#include "procedure/MenuItems.h"
#include "procedure/ReportWindowParts.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

namespace amx::gui {
namespace {

const QString Caption = "Analyse Factorial Design";

WindowClassRegistration registration("TForm_FactorialAnalysis",
                                     [] { return new TForm_FactorialAnalysis(App().session); });

ProcedureFormOptions FormOptions() {
    ProcedureFormOptions o;
    o.windowTitle = Caption;
    o.defaultDecimals = 4;
    o.clearBeforeDisplay = true;
    o.helpTopic = TForm_FactorialAnalysis::HelpTopicNumber;
    return o;
}

QString DesignSummary(const FactorialDesign& d) {
    const int k = d.FactorCount(), p = d.FractionExponent();
    QString kind = p == 0 ? QString("full factorial 2^%1").arg(k) : QString("fraction 2^(%1-%2)").arg(k).arg(p);
    return QString("Design: %1 factors, %2, %3 runs per replicate, %4 replicate(s), %5 center point(s) per block, "
                   "%6 block(s)")
        .arg(k)
        .arg(kind)
        .arg(d.CornerRunsPerReplicate())
        .arg(d.replicates)
        .arg(d.centerPoints)
        .arg(d.blocks);
}

}  // namespace

TForm_FactorialAnalysis::TForm_FactorialAnalysis(Session& session, QWidget* parent)
    : TProcedureForm(session, FormOptions(), parent) {
    setObjectName("Form_FactorialAnalysis");
    SetHelpItemText(this, "&Help on Analyse Factorial Design");
    BuildInputs();
    BuildGraphTabs();
    BuildGraphMenu();
    AddDataFileItems(this, "Analyse Factorial Design Form");
    connect(&ChartConventions::Instance(), &ChartConventions::blackAndWhiteChanged, this, [this] { DrawGraphs(); });
    resize(1150, 860);
    FormActivate();
}

void TForm_FactorialAnalysis::BuildInputs() {
    designLabel_ = new QLabel;
    designLabel_->setObjectName("DesignLabel");
    response_ = new QComboBox;
    response_->setObjectName("ResponseComboBox");
    response_->setMinimumContentsLength(14);
    byOrder_ = new QRadioButton("Terms up to &order:");
    byOrder_->setObjectName("RadioButton_Order");
    byOrder_->setChecked(true);
    order_ = new QSpinBox;
    order_->setObjectName("OrderSpinEdit");
    picked_ = new QRadioButton("&Picked terms:");
    picked_->setObjectName("RadioButton_Picked");
    terms_ = new QLineEdit;
    terms_->setObjectName("TermsEdit");
    terms_->setPlaceholderText("A B C AB AC");
    terms_->setToolTip("Terms as factor letters separated by blanks; lower-order terms are added as needed");
    blocks_ = new QCheckBox("&Blocks in the model");
    blocks_->setObjectName("BlocksCheckBox");
    blocks_->setChecked(true);
    fitted_ = new QListWidget;
    fitted_->setObjectName("FittedTermsList");
    fitted_->setMaximumHeight(110);
    fitted_->setToolTip("The terms of the last analysis");
    remove_ = new QPushButton("&Remove Term");
    remove_->setObjectName("RemoveTermButton");
    remove_->setToolTip("Remove the chosen term (and every term containing it) and analyse again");
    calc_ = AddActionButton(this, "Analyse the design", [this] { CalcButtonClick(); });

    auto* grid = new QGridLayout;
    grid->addWidget(designLabel_, 0, 0, 1, 6);
    grid->addWidget(BuddyLabel("Res&ponse:", response_), 1, 0);
    grid->addWidget(response_, 1, 1);
    grid->addWidget(byOrder_, 2, 0);
    grid->addWidget(order_, 2, 1);
    grid->addWidget(picked_, 3, 0);
    grid->addWidget(terms_, 3, 1, 1, 2);
    grid->addWidget(blocks_, 1, 2);
    grid->addWidget(BuddyLabel("&Fitted terms:", fitted_), 1, 3);
    grid->addWidget(fitted_, 1, 4, 3, 1);
    grid->addWidget(remove_, 2, 5);
    grid->addWidget(calc_, 1, 5);
    grid->setColumnStretch(4, 1);
    InputLayout()->addLayout(grid);
    connect(remove_, &QPushButton::clicked, this, &TForm_FactorialAnalysis::RemoveTermClick);
    connect(terms_, &QLineEdit::textEdited, this, [this] { picked_->setChecked(true); });
}

void TForm_FactorialAnalysis::BuildGraphTabs() {
    pages_ = new QTabWidget;
    pages_->setObjectName("PageControl1");
    pages_->addTab(Pane(), "Report");
    for (FactorialPlotKind kind : AllFactorialPlots()) {
        auto* plot = new QCustomPlot;
        plot->setObjectName(QString("Chart_") + FactorialPlotFileSuffix(kind));
        plots_.push_back(plot);
        drawings_.push_back(new FactorialPlot(plot));
        auto* commands = new ChartWindowCommands(plot, this, *session().messages);
        commands->redraw = [this] { DrawGraphs(); };
        pages_->addTab(plot, FactorialPlotCaption(kind));
    }
    InputLayout()->addWidget(pages_, 1);
    if (auto* split = findChild<QSplitter*>("ProcedureSplitter")) split->setStretchFactor(0, 1);
}

void TForm_FactorialAnalysis::BuildGraphMenu() {
    QMenu* graphMenu = menuBar()->addMenu("&Graph");
    graphMenu->setObjectName("GraphMenu");
    QAction* save = AddMenuItem(this, graphMenu, "&Save Graph As...", "SaveGraph1");
    QAction* print = AddMenuItem(this, graphMenu, "&Print Graph...", "PrintGraph1");
    QAction* copy = AddMenuItem(this, graphMenu, "&Copy Graph", "CopyGraph1");
    graphMenu->addSeparator();
    QAction* bw = AddMenuItem(this, graphMenu, "&Black && White", "BlackWhite1");
    bw->setCheckable(true);
    bw->setChecked(ChartConventions::Instance().BlackAndWhite());
    connect(save, &QAction::triggered, this, [this] {
        if (QCustomPlot* p = CurrentPlot()) SaveChart(p, this, *session().messages);
    });
    connect(print, &QAction::triggered, this, [this] {
        if (QCustomPlot* p = CurrentPlot()) PrintChart(p, this, *session().messages);
    });
    connect(copy, &QAction::triggered, this, [this] {
        if (QCustomPlot* p = CurrentPlot()) CopyChart(p, *session().messages);
    });
    connect(bw, &QAction::triggered, this, [] { ChartConventions::Instance().ToggleBlackAndWhite(); });
    connect(&ChartConventions::Instance(), &ChartConventions::blackAndWhiteChanged, bw, &QAction::setChecked);
    // The graph commands act on the graph tab showing.
    const auto enable = [save, print, copy, this] {
        const bool graph = CurrentPlot() != nullptr && analysis_.has_value();
        for (QAction* a : {save, print, copy}) a->setEnabled(graph);
    };
    connect(pages_, &QTabWidget::currentChanged, this, enable);
    enable();
    ToolBar()->addSeparator();
    for (QAction* a : {save, print, copy, bw}) ToolBar()->addAction(a);
}

QCustomPlot* TForm_FactorialAnalysis::CurrentPlot() const {
    const int page = pages_->currentIndex() - 1;
    return page >= 0 && page < static_cast<int>(plots_.size()) ? plots_[static_cast<std::size_t>(page)] : nullptr;
}

QCustomPlot* TForm_FactorialAnalysis::Plot(FactorialPlotKind kind) const {
    const auto& all = AllFactorialPlots();
    const auto it = std::find(all.begin(), all.end(), kind);
    return plots_[static_cast<std::size_t>(it - all.begin())];
}

void TForm_FactorialAnalysis::ShowDesign() {
    design_ = WorksheetDesign(session().worksheet);
    designLabel_->setText(design_ ? DesignSummary(*design_)
                                  : "The worksheet holds no factorial design: create one with Design > Create "
                                    "Factorial Design, type the responses, then analyse it here.");
    // A new design starts from its full model.
    const int k = design_ ? design_->FactorCount() : 1;
    order_->setRange(1, k);
    if (k != shownFactors_) order_->setValue(k);
    shownFactors_ = k;
    calc_->setEnabled(design_.has_value() && response_->count() > 0);
    remove_->setEnabled(analysis_.has_value());
}

void TForm_FactorialAnalysis::FormActivate() {
    FillColumnChoice(response_, session());
    if (design_ = WorksheetDesign(session().worksheet); design_ && !design_->responseColumns.empty()) {
        const int c = FindColumnByName(session().worksheet, design_->responseColumns.front());
        if (c > 0 && response_->currentIndex() == 0) response_->setCurrentIndex(response_->findData(c));
    }
    ShowDesign();
}

void TForm_FactorialAnalysis::DataVersionChanged() {
    analysis_.reset();
    fitted_->clear();
    for (QCustomPlot* p : plots_) {
        p->clearItems();
        p->clearPlottables();
        p->replot();
    }
}

bool TForm_FactorialAnalysis::ReadTerms(std::vector<DoeTermMask>& terms, int& order) {
    terms.clear();
    order = 0;
    if (byOrder_->isChecked()) {
        order = order_->value();
        return true;
    }
    std::string error;
    if (!ParseTerms(terms_->text().toStdString(), design_->FactorCount(), terms, error)) {
        ErrorMessage(session(), error);
        return false;
    }
    return true;
}

void TForm_FactorialAnalysis::CalcButtonClick() {
    ShowDesign();
    if (!design_) {
        ErrorMessage(session(), designLabel_->text().toStdString());
        return;
    }
    std::vector<DoeTermMask> terms;
    int order = 0;
    if (ReadTerms(terms, order)) Analyse(terms, order);
}

void TForm_FactorialAnalysis::RemoveTermClick() {
    if (!analysis_ || !fitted_->currentItem()) return;
    const DoeTermMask removed = static_cast<DoeTermMask>(fitted_->currentItem()->data(Qt::UserRole).toUInt());
    const std::vector<DoeTermMask> kept = RemoveTermHierarchically(analysis_->terms, removed);
    if (kept.empty()) {
        ErrorMessage(session(), "The model needs at least one term.");
        return;
    }
    QStringList names;
    for (DoeTermMask t : kept) names << QString::fromStdString(TermName(t));
    terms_->setText(names.join(' '));
    picked_->setChecked(true);
    Analyse(kept, 0);
}

void TForm_FactorialAnalysis::Analyse(const std::vector<DoeTermMask>& terms, int order) {
    DoeAnalysisRequest req;
    req.responseColumn = ColumnOfChoice(response_);
    req.terms = terms;
    req.order = order;
    req.blocksTerm = blocks_->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DoeAnalysis a = AnalyseFactorialDesign(session(), session().worksheet, *design_, req);
    QApplication::restoreOverrideCursor();
    if (!a.ok) {
        ErrorMessage(session(), a.error);
        return;
    }
    analysis_ = std::move(a);
    charts_ = FactorialChartData(session(), *design_, *analysis_);
    ShowResults();
}

void TForm_FactorialAnalysis::ShowResults() {
    OutputWriter& w = BeginReport(Caption.toStdString());
    WriteFactorialReport(w, session(), *design_, *analysis_, Decimals());
    EndReport();
    fitted_->clear();
    for (DoeTermMask t : analysis_->terms) {
        auto* item = new QListWidgetItem(QString::fromStdString(TermName(t)), fitted_);
        item->setData(Qt::UserRole, static_cast<unsigned>(t));
    }
    remove_->setEnabled(true);
    DrawGraphs();
    pages_->setCurrentIndex(0);
    emit pages_->currentChanged(0);
}

void TForm_FactorialAnalysis::DrawGraphs() {
    if (!analysis_) return;
    const QString title = QString::fromStdString(session().UserChartTitle);
    const auto& kinds = AllFactorialPlots();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const bool available = FactorialPlotAvailable(kinds[i], charts_);
        pages_->setTabEnabled(static_cast<int>(i) + 1, available);
        if (available) drawings_[i]->Draw(kinds[i], charts_, title);
    }
}

}  // namespace amx::gui
