#include "spc/ChartPerformanceForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <cmath>
#include <qcustomplot.h>

#include "charts/ChartStyle.h"
#include "charts/ChartWindowCommands.h"
#include "charts/CurveChartPlot.h"
#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "worksheet/CellText.h"
#include "help/HelpTopics.h"
#include "modifications/KeyFilterAdapter.h"
#include "procedure/ReportWindowParts.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "spc/ControlLimits.h"

namespace amx::gui {
namespace {

WindowClassRegistration registration("TForm_ChartPerformance",
                                     [] { return new TForm_ChartPerformance(App().session); });

const PerformanceChart kCharts[] = {PerformanceChart::Shewhart, PerformanceChart::Cusum, PerformanceChart::Ewma,
                                    PerformanceChart::P,        PerformanceChart::NP,    PerformanceChart::C,
                                    PerformanceChart::U};

// Numbers of a field, comma- or blank-separated ("1, 2, 5"); a field that is
// not a list of numbers gives a NaN, which the request's checks refuse.
std::vector<double> Numbers(const QLineEdit* edit) {
    std::vector<double> out;
    for (const QString& item : edit->text().split(QRegularExpression("[,;\\s]+"), Qt::SkipEmptyParts)) {
        int err = 0;
        const long double v = ConvertExtended(item.toStdString(), err);
        out.push_back(err == 0 ? static_cast<double>(v) : std::nan(""));
    }
    return out;
}

double Number(const QLineEdit* edit) {
    const std::vector<double> v = Numbers(edit);
    return v.size() == 1 ? v.front() : std::nan("");
}

QLineEdit* Field(const char* name, const QString& text) {
    auto* e = new QLineEdit(text);
    e->setObjectName(name);
    return e;
}

}  // namespace

TForm_ChartPerformance::TForm_ChartPerformance(Session& session, QWidget* parent)
    : TProcedureForm(session,
                     [] {
                         ProcedureFormOptions o;
                         o.windowTitle = "Chart Performance (ARL, OC Curves)";
                         o.defaultDecimals = 4;
                         o.helpTopic = help_topic::ChartPerformance;
                         o.processIfItem = false;
                         return o;
                     }(),
                     parent) {
    setObjectName("Form_ChartPerformance");
    BuildInputs();
    BuildChart();
    SetupReplacingReport(this, [this] { CalcButtonClick(); });
    SetHelpItemText(this, "&Help on Chart Performance");
    RefreshFields();
    resize(820, 820);
}

void TForm_ChartPerformance::BuildInputs() {
    Messages* messages = session().messages;
    auto* grid = new QGridLayout;
    chart_ = new QComboBox;
    chart_->setObjectName("ChartComboBox");
    for (PerformanceChart c : kCharts) chart_->addItem(QString::fromStdString(PerformanceChartName(c)));
    n_ = Field("NEdit", "5");
    L_ = Field("LEdit", "3");
    k_ = Field("KEdit", "0.5");
    h_ = Field("HEdit", "4");
    fir_ = new QCheckBox("FIR (headstart) H/2");
    fir_->setObjectName("FIRCheckBox");
    lambda_ = Field("LambdaEdit", "0.2");
    centre_ = Field("CentreEdit", "0.1");
    centreLabel_ = new QLabel("p0:");
    method_ = new QComboBox;
    method_->setObjectName("MethodComboBox");
    method_->addItems({"Exact", "Normal Approximation"});
    shifts_ = Field("ShiftsEdit", "0, 0.5, 1, 1.5, 2, 3");
    shiftsLabel_ = new QLabel("&Shifts:");
    shiftsLabel_->setBuddy(shifts_);
    arl0_ = Field("ARL0Edit", "370.4");
    for (QLineEdit* e : {L_, k_, h_, lambda_, centre_, arl0_}) new KeyFilterAdapter(e, PositiveRealKey, messages);

    auto add = [&](int row, int col, const QString& caption, QWidget* w) {
        auto* l = new QLabel(caption);
        l->setBuddy(w);
        grid->addWidget(l, row, col);
        grid->addWidget(w, row, col + 1);
    };
    add(0, 0, "&Chart:", chart_);
    add(0, 2, "&n:", n_);
    add(0, 4, "L:", L_);
    add(1, 0, "k:", k_);
    add(1, 2, "h:", h_);
    grid->addWidget(fir_, 1, 4, 1, 2);
    add(2, 0, "Lambda:", lambda_);
    grid->addWidget(centreLabel_, 2, 2);
    grid->addWidget(centre_, 2, 3);
    add(2, 4, "Limits:", method_);
    grid->addWidget(shiftsLabel_, 3, 0);
    grid->addWidget(shifts_, 3, 1, 1, 5);
    add(4, 0, "In-control ARL:", arl0_);
    find_ = new QPushButton("Find &h");
    find_->setObjectName("FindButton");
    grid->addWidget(find_, 4, 2);
    grid->setColumnStretch(6, 1);
    InputLayout()->addLayout(grid);

    auto* row = new QHBoxLayout;
    auto* curveBox = new QGroupBox("Curve");
    curve_ = AddRadioGroup(curveBox, "CurveRadio", {"OC Curve", "ARL Curve"}, 0, false);
    row->addWidget(curveBox);
    row->addStretch(1);
    QPushButton* calc = AddActionButton(this, "Compute the ARL Table and Draw the Curve", [this] { CalcButtonClick(); });
    AddButtonColumn(row, {calc});
    InputLayout()->addLayout(row);

    connect(chart_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { RefreshFields(); });
    connect(find_, &QPushButton::clicked, this, &TForm_ChartPerformance::FindClick);
    connect(curve_, &QButtonGroup::idClicked, this, [this] { DrawCurve(); });
}

void TForm_ChartPerformance::BuildChart() {
    plot_ = new QCustomPlot;
    plot_->setObjectName("Chart");
    plot_->setMinimumHeight(300);
    ApplyChartConventions(plot_);
    InputLayout()->addWidget(plot_, 1);
    commands_ = new ChartWindowCommands(plot_, this, *session().messages);
    commands_->redraw = [this] { DrawCurve(); };
    QMenu* chartMenu = menuBar()->addMenu("&Chart");
    chartMenu->setObjectName("ChartMenu");
    commands_->AddTo(ToolBar(), chartMenu, chartMenu, chartMenu);
    // The report pane keeps Ctrl+C and Ctrl+P; the chart has its menu.
    for (const char* name : {"CopyChart1", "PrintGraph1"})
        if (auto* a = findChild<QAction*>(name)) a->setShortcut({});
}

bool TForm_ChartPerformance::OcCurveShown() const { return curve_->checkedId() == 0; }

void TForm_ChartPerformance::RefreshFields() {
    const PerformanceChart c = kCharts[std::max(0, chart_->currentIndex())];
    const bool attribute = IsAttributeChart(c);
    const bool cusum = c == PerformanceChart::Cusum, ewma = c == PerformanceChart::Ewma;
    n_->setEnabled(!cusum && !ewma && c != PerformanceChart::C);
    L_->setEnabled(!cusum);
    k_->setEnabled(cusum);
    h_->setEnabled(cusum);
    fir_->setEnabled(cusum);
    lambda_->setEnabled(ewma);
    centre_->setEnabled(attribute);
    method_->setEnabled(attribute);
    centreLabel_->setText(c == PerformanceChart::C || c == PerformanceChart::U ? "c0:" : "p0:");
    shiftsLabel_->setText(attribute ? (c == PerformanceChart::C  ? "True &c:"
                                       : c == PerformanceChart::U ? "True &u:"
                                                                  : "True &p:")
                                    : "&Shifts:");
    // The fields that change meaning take a fitting start.
    if (attribute && centre_->text().isEmpty()) centre_->setText("0.1");
    if (attribute) {
        const bool perUnit = c == PerformanceChart::C || c == PerformanceChart::U;
        if (shifts_->text().startsWith("0, 0.5")) shifts_->setText(perUnit ? "4, 6, 8, 10" : "0.1, 0.15, 0.2, 0.3");
        if (perUnit && centre_->text() == "0.1") centre_->setText("4");
        if (!perUnit && centre_->text() == "4") centre_->setText("0.1");
        if (n_->text() == "5") n_->setText(perUnit ? "1" : "50");
    } else if (!shifts_->text().startsWith("0, 0.5")) {
        shifts_->setText("0, 0.5, 1, 1.5, 2, 3");
    }
    find_->setEnabled(cusum || ewma);
    find_->setText(ewma ? "Find &L" : "Find &h");
    for (QAbstractButton* b : curve_->buttons()) b->setEnabled(true);
    if (cusum || ewma) {
        curve_->button(0)->setEnabled(false);
        curve_->button(1)->setChecked(true);
    } else if (attribute) {
        curve_->button(1)->setEnabled(false);
        curve_->button(0)->setChecked(true);
    }
}

PerformanceRequest TForm_ChartPerformance::Request() const {
    PerformanceRequest r;
    r.chart = kCharts[std::max(0, chart_->currentIndex())];
    r.n = Numbers(n_);
    r.L = Number(L_);
    r.k = Number(k_);
    r.h = Number(h_);
    r.fir = fir_->isChecked();
    r.lambda = Number(lambda_);
    r.centre = Number(centre_);
    r.method = method_->currentIndex() == 0 ? MethodExact : MethodApproximate;
    r.shifts = Numbers(shifts_);
    return r;
}

void TForm_ChartPerformance::CalcButtonClick() {
    Session& s = session();
    const PerformanceRequest r = Request();
    const std::string problem = CheckPerformanceRequest(r);
    if (!problem.empty()) {
        ErrorMessage(s, problem);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ResultTable table = ArlTable(s, r, Decimals());
    WritePerformanceReport(s, BeginReport("Chart Performance", {}, {}, false), r, table);
    EndReport();
    last_ = r;
    haveCurve_ = true;
    DrawCurve();
    QApplication::restoreOverrideCursor();
}

void TForm_ChartPerformance::FindClick() {
    Session& s = session();
    PerformanceRequest r = Request();
    const bool cusum = r.chart == PerformanceChart::Cusum;
    r.shifts = {0};
    // Only the parameters the search keeps fixed are checked.
    if (cusum) r.h = 1;
    else r.L = 1;
    std::string problem = CheckPerformanceRequest(r);
    const double arl0 = Number(arl0_);
    if (problem.empty() && !(arl0 > 1)) problem = "The wanted in-control ARL must be greater than 1!";
    if (!problem.empty()) {
        ErrorMessage(s, problem);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DesignSearch found = cusum ? FindCusumH(r.k, arl0, r.fir) : FindEwmaL(r.lambda, arl0);
    QApplication::restoreOverrideCursor();
    WriteDesignSearch(s, BeginReport("Chart Performance", {}, {}, false), r.chart, arl0, found, Decimals());
    EndReport();
    // Three decimals, as designs are published.
    if (found.found) (cusum ? h_ : L_)->setText(QString::fromStdString(NumberCellText(std::round(found.value * 1e3) / 1e3)));
}

void TForm_ChartPerformance::DrawCurve() {
    if (!haveCurve_) return;
    const Session& s = session();
    const bool timeWeighted = last_.chart == PerformanceChart::Cusum || last_.chart == PerformanceChart::Ewma;
    const bool oc = IsAttributeChart(last_.chart) || (OcCurveShown() && !timeWeighted);
    CurveChartDrawing d = oc ? OcCurveDrawing(session(), last_, s.UserChartTitle) : ArlCurveDrawing(last_, s.UserChartTitle);
    d.blackAndWhite = ChartConventions::Instance().BlackAndWhite();
    DrawCurveChart(plot_, d);
    commands_->Zoom()->Reset();
}

}  // namespace amx::gui
