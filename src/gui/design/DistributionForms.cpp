#include "design/DistributionForms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/NumberText.h"
#include "output/ReportPane.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "procedure/ReportWindowParts.h"

namespace amx::gui {
namespace {

WindowClassRegistration binomialRegistration("TBinomialDist", [] { return new TBinomialDist(App().session); });
WindowClassRegistration poissonRegistration("TPoissonDistForm", [] { return new TPoissonDistForm(App().session); });
WindowClassRegistration hyperRegistration("THypergeometricForm",
                                          [] { return new THypergeometricForm(App().session); });
WindowClassRegistration geometricRegistration("TGeoDistForm", [] { return new TGeoDistForm(App().session); });

ProcedureFormOptions Options(const char* title, int helpTopic, int minDecimals = 0) {
    ProcedureFormOptions o;
    o.windowTitle = title;
    o.defaultDecimals = 4;
    o.minDecimals = minDecimals;
    o.headingSize = 10;
    o.bodySize = 8;
    o.clearBeforeDisplay = true;
    o.helpTopic = helpTopic;
    o.processIfItem = false;
    return o;
}

std::string TextOf(const QLineEdit* edit) { return edit->text().toStdString(); }

// The boxes on the left, the button on the right.
QGridLayout* StartRow(QVBoxLayout* layout, QHBoxLayout*& row) {
    row = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    row->addLayout(grid);
    layout->addLayout(row);
    return grid;
}

void FinishRow(QHBoxLayout* row, QPushButton* action) {
    row->addStretch(1);
    AddButtonColumn(row, {action});
}

// Runs a table into a fresh document and shows it; a refused run focuses the
// box at fault and keeps the previous report.
template <class Compute, class Focus>
void RunTable(ReportPane* pane, Compute compute, Focus focusOf) {
    ReportDocument doc;
    doc.defaultFont = pane->defaultFont;
    BusyRun run(pane);
    const DistTableResult r = compute(doc);
    if (r.Failed()) {
        TCalculatorForm::FocusBox(focusOf(r.focus));
        return;
    }
    pane->ShowDocument(doc);
}

}  // namespace

// ---------------------------------------------------------------------------

TBinomialDist::TBinomialDist(Session& session, QWidget* parent)
    : TCalculatorForm(session, Options("Binomial Distribution", HelpTopicNumber, 1), parent) {
    setObjectName("BinomialDist");
    QHBoxLayout* row = nullptr;
    QGridLayout* grid = StartRow(InputLayout(), row);
    pi_ = AddNumberBox(grid, 0, "&\u03C0:", "PEdit", "0", ProbabilityKey);
    n_ = AddNumberBox(grid, 1, "&n:", "Nedit", "1", IntegerKey);
    grid->setRowStretch(2, 1);
    auto* box = new QGroupBox("Values", InputPanel());
    values_ = AddRadioGroup(box, "RadioGroup_Values", {"r", "Proportion"}, 0);
    connect(values_, &QButtonGroup::idClicked, this, [this] { CalcButtonClick(); });
    row->addSpacing(12);
    row->addWidget(box);
    FinishRow(row, AddActionButton());
    resize(620, 560);
}

BinomialRequest TBinomialDist::Request() const {
    BinomialRequest rq;
    rq.piText = TextOf(pi_);
    rq.nText = TextOf(n_);
    rq.proportion = values_->checkedId() == 1;
    rq.decimals = Decimals();
    rq.headingSize = FontSizes().heading;
    rq.bodySize = FontSizes().body;
    return rq;
}

void TBinomialDist::CalcButtonClick() {
    RunTable(
        Pane(), [this](ReportDocument& doc) { return BinomialTable(session(), Request(), doc); },
        [this](DistField f) { return f == DistField::N ? n_ : pi_; });
}

// ---------------------------------------------------------------------------

TPoissonDistForm::TPoissonDistForm(Session& session, QWidget* parent)
    : TCalculatorForm(session, Options("Poisson Distribution", HelpTopicNumber), parent) {
    setObjectName("PoissonDistForm");
    QHBoxLayout* row = nullptr;
    QGridLayout* grid = StartRow(InputLayout(), row);
    lambda_ = AddNumberBox(grid, 0, "&\u03BB:", "LambdaEdit", "0", PositiveRealKey);
    FinishRow(row, AddActionButton());
    resize(620, 560);
}

PoissonRequest TPoissonDistForm::Request() const {
    PoissonRequest rq;
    rq.lambdaText = TextOf(lambda_);
    rq.decimals = Decimals();
    rq.headingSize = FontSizes().heading;
    rq.bodySize = FontSizes().body;
    return rq;
}

void TPoissonDistForm::CalcButtonClick() {
    RunTable(
        Pane(), [this](ReportDocument& doc) { return PoissonTable(session(), Request(), doc); },
        [this](DistField) { return lambda_; });
}

// ---------------------------------------------------------------------------

THypergeometricForm::THypergeometricForm(Session& session, QWidget* parent)
    : TCalculatorForm(session, Options("Hypergeometric Distribution", HelpTopicNumber), parent) {
    setObjectName("HypergeometricForm");
    QHBoxLayout* row = nullptr;
    QGridLayout* grid = StartRow(InputLayout(), row);
    p_ = AddNumberBox(grid, 0, "&p:", "Edit_P", "0", ProbabilityKey, &pLabel_);
    n_ = AddNumberBox(grid, 1, "&n:", "Edit_n", "1", IntegerKey);
    lot_ = AddNumberBox(grid, 2, "&N:", "Edit_LotN", "1", IntegerKey);
    count_ = new QCheckBox("Enter &Count", InputPanel());
    count_->setObjectName("CheckBox_Count");
    grid->addWidget(count_, 0, 2);
    connect(count_, &QCheckBox::toggled, this, [this] { CountBoxClick(); });
    FinishRow(row, AddActionButton());
    resize(620, 560);
}

void THypergeometricForm::CountBoxClick() {
    const bool count = count_->isChecked();
    pLabel_->setText(count ? "N&p:" : "&p:");
    SetBoxFilter(p_, count ? KeyFilterAdapter::Filter(IntegerKey) : KeyFilterAdapter::Filter(ProbabilityKey));
}

HypergeometricRequest THypergeometricForm::Request() const {
    HypergeometricRequest rq;
    rq.pText = TextOf(p_);
    rq.enterCount = count_->isChecked();
    rq.nText = TextOf(n_);
    rq.lotText = TextOf(lot_);
    rq.decimals = Decimals();
    rq.headingSize = FontSizes().heading;
    rq.bodySize = FontSizes().body;
    return rq;
}

void THypergeometricForm::CalcButtonClick() {
    RunTable(
        Pane(), [this](ReportDocument& doc) { return HypergeometricTable(session(), Request(), doc); },
        [this](DistField f) { return f == DistField::N ? n_ : f == DistField::Lot ? lot_ : p_; });
}

// ---------------------------------------------------------------------------

TGeoDistForm::TGeoDistForm(Session& session, QWidget* parent)
    : TCalculatorForm(session, Options("Geometric Distribution", HelpTopicNumber), parent) {
    setObjectName("GeoDistForm");
    QHBoxLayout* row = nullptr;
    QGridLayout* grid = StartRow(InputLayout(), row);
    pi_ = AddNumberBox(grid, 0, "&\u03C0:", "PEdit", "0", ProbabilityKey);
    start_ = new QSpinBox(InputPanel());
    start_->setObjectName("StartSpinEdit");
    start_->setRange(1, 2147483647);
    start_->setValue(1);
    start_->setMinimumWidth(120);
    auto* startLabel = new QLabel("&Start:", InputPanel());
    startLabel->setBuddy(start_);
    grid->addWidget(startLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(start_, 1, 1);
    // An emptied box goes back to 1.
    connect(start_, &QSpinBox::editingFinished, this, [this] {
        if (start_->cleanText().trimmed().isEmpty()) start_->setValue(1);
    });
    FinishRow(row, AddActionButton());
    resize(620, 560);
}

bool TGeoDistForm::RecalculateOnDecimals() const {
    bool ok = false;
    const double pi = QString::fromStdString(RemoveCommas(TextOf(pi_))).toDouble(&ok);
    return ok && pi > 0 && TCalculatorForm::RecalculateOnDecimals();
}

GeometricRequest TGeoDistForm::Request() const {
    GeometricRequest rq;
    rq.piText = TextOf(pi_);
    rq.start = start_->value();
    rq.decimals = Decimals();
    rq.headingSize = FontSizes().heading;
    rq.bodySize = FontSizes().body;
    return rq;
}

void TGeoDistForm::CalcButtonClick() {
    RunTable(
        Pane(), [this](ReportDocument& doc) { return GeometricTable(session(), Request(), doc); },
        [this](DistField) { return pi_; });
}

}  // namespace amx::gui
