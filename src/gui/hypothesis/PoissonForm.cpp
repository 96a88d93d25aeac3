#include "hypothesis/PoissonForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "output/ReportPane.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "procedure/ReportWindowParts.h"

namespace amx::gui {
namespace {

WindowClassRegistration registration("TPoissonForm", [] { return new TPoissonForm(App().session); });

ProcedureFormOptions Options() {
    ProcedureFormOptions o = TestWindowOptions("Poisson Rate Tests", TPoissonForm::HelpTopicNumber);
    o.defaultDecimals = 4;
    o.minDecimals = 0;
    o.maxDecimals = 9;
    return o;
}

}  // namespace

TPoissonForm::TPoissonForm(Session& session, QWidget* parent) : TProcedureForm(session, Options(), parent) {
    setObjectName("PoissonForm");
    SetupReplacingReport(this, [this] { CalcButtonClick(); }, RerunAlways);
    SetHelpItemText(this, "&Help on Poisson Rate Form");
    auto calc = [this] { CalcButtonClick(); };

    auto* row = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    c1_ = AddNumberBox(this, grid, 0, 0, "&c1:", "Edit_c1", "0", "Enter Count from Sample 1", IntegerKey, calc);
    n1_ = AddNumberBox(this, grid, 1, 0, "&n1:", "Edit_n1", "1", "Enter Units of Opportunity for Sample 1",
                       PositiveRealKey, calc);
    c2_ = AddNumberBox(this, grid, 0, 2, "c2:", "Edit_c2", "0", "Enter Count from Sample 2", PositiveRealKey, calc);
    n2_ = AddNumberBox(this, grid, 1, 2, "n2:", "Edit_n2", "1", "Enter Units of Opportunity for Sample 2",
                       PositiveRealKey, calc);
    for (const LabelledBox* b : {&c1_, &n1_, &c2_, &n2_}) NormaliseOnLeave(this, b->edit);

    sample_ = AddSampleCombo(this, grid, 2, 0);
    hypothesis_ = AddHypothesisCombo(this, grid, 3, 0, {});
    conf_ = AddConfCombo(this, grid, 2, 2);
    row->addLayout(grid);
    row->addStretch(1);

    calcButton_ = AddActionButton(this, "Display Results", calc);
    AddButtonColumn(row, {calcButton_});
    InputLayout()->addLayout(row);

    connect(sample_, &QComboBox::currentIndexChanged, this, [this] { SampleClick(); });
    SampleClick();
    resize(680, 520);
}

void TPoissonForm::SampleClick() {
    const bool two = sample_->currentIndex() == 1;
    c1_.label->setText(two ? "&c1:" : "&c:");
    n1_.label->setText(two ? "&n1:" : "&n:");
    c2_.label->setText(two ? "c2:" : "Lo:");
    n2_.SetVisible(two);
    const int index = std::max(0, hypothesis_->currentIndex());
    hypothesis_->clear();
    for (int i = 0; i < 3; ++i) hypothesis_->addItem(QString::fromStdString(PoissonHypothesisItem(two, i)));
    hypothesis_->setCurrentIndex(index);
}

PoissonRateRequest TPoissonForm::Request() const {
    PoissonRateRequest rq;
    rq.c1Text = c1_.edit->text().toStdString();
    rq.n1Text = n1_.edit->text().toStdString();
    rq.c2Text = c2_.edit->text().toStdString();
    rq.n2Text = n2_.edit->text().toStdString();
    rq.twoSample = sample_->currentIndex() == 1;
    rq.hypothesis = hypothesis_->currentIndex();
    rq.confText = conf_->currentText().toStdString();
    rq.decimals = Decimals();
    rq.headingSize = FontSizes().heading;
    rq.bodySize = FontSizes().body;
    return rq;
}

void TPoissonForm::CalcButtonClick() {
    ReportDocument doc;
    doc.defaultFont = Pane()->defaultFont;
    last_ = RunPoissonRateTest(session(), Request(), doc);
    if (!last_.Failed()) Pane()->ShowDocument(doc);
}

}  // namespace amx::gui
