#include "hypothesis/ProportionForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "modifications/KeyFilterAdapter.h"
#include "output/ReportPane.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "procedure/ReportWindowParts.h"

namespace amx::gui {
namespace {

WindowClassRegistration registration("TProportionForm", [] { return new TProportionForm(App().session); });

ProcedureFormOptions Options() {
    ProcedureFormOptions o = TestWindowOptions("Proportion Tests", TProportionForm::HelpTopicNumber);
    o.defaultDecimals = 4;
    o.minDecimals = 1;
    o.maxDecimals = 9;
    return o;
}

}  // namespace

TProportionForm::TProportionForm(Session& session, QWidget* parent) : TProcedureForm(session, Options(), parent) {
    setObjectName("ProportionForm");
    SetupReplacingReport(this, [this] { CalcButtonClick(); }, RerunAlways);
    SetHelpItemText(this, "&Help on Proportion Form");
    auto calc = [this] { CalcButtonClick(); };

    auto* row = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    value1_ = AddNumberBox(this, grid, 0, 0, "&p1:", "Edit_p1", "0", "Enter Proportion or Count for Sample 1",
                           ProbabilityKey, calc);
    n1_ = AddNumberBox(this, grid, 1, 0, "&n1:", "Edit_n1", "0", "Enter Sample Size 1", IntegerKey, calc);
    value2_ = AddNumberBox(this, grid, 0, 2, "p2:", "Edit_p2", "0", "Enter Proportion or Count for Sample 2",
                           ProbabilityKey, calc);
    n2_ = AddNumberBox(this, grid, 1, 2, "n2:", "Edit_n2", "0", "Enter Sample Size 2", IntegerKey, calc);
    for (const LabelledBox* b : {&value1_, &n1_, &value2_, &n2_}) NormaliseOnLeave(this, b->edit);

    sample_ = AddSampleCombo(this, grid, 2, 0);
    hypothesis_ = AddHypothesisCombo(this, grid, 3, 0, {});
    conf_ = AddConfCombo(this, grid, 2, 2);

    count_ = new QCheckBox("Enter &Count", InputPanel());
    count_->setObjectName("CountCheckBox");
    count_->setToolTip("Selet entry of counts or proportions");
    exact_ = new QCheckBox("&Exact Test", InputPanel());
    exact_->setObjectName("ExactCheckBox");
    exact_->setToolTip("Select Exact Binomial or Approximate Test");
    exact_->setChecked(true);
    grid->addWidget(count_, 3, 3);
    grid->addWidget(exact_, 4, 3);
    row->addLayout(grid);
    row->addStretch(1);

    calcButton_ = AddActionButton(this, "Display Results", calc);
    AddButtonColumn(row, {calcButton_});
    InputLayout()->addLayout(row);

    connect(sample_, &QComboBox::currentIndexChanged, this, [this] { UpdateNaming(); });
    connect(count_, &QCheckBox::toggled, this, [this] { UpdateNaming(); });
    UpdateNaming();
    resize(680, 520);
}

void TProportionForm::UpdateNaming() {
    const bool two = sample_->currentIndex() == 1, counts = count_->isChecked();
    const ProportionNames nm = ProportionNaming(two);
    value1_.label->setText(QString::fromStdString((counts ? "n&p" : "&p") + nm.e1 + ":"));
    value2_.label->setText(QString::fromStdString((counts && two ? "n" : "") + nm.e2 + ":"));
    n1_.label->setText(QString::fromStdString("&n" + nm.e1 + ":"));
    n2_.SetVisible(two);
    const int index = std::max(0, hypothesis_->currentIndex());
    hypothesis_->clear();
    for (int i = 0; i < 3; ++i) hypothesis_->addItem(QString::fromStdString(ProportionHypothesisItem(two, i)));
    hypothesis_->setCurrentIndex(index);
    auto set = [](QLineEdit* edit, KeyFilterAdapter::Filter f) {
        if (auto* adapter = edit->findChild<KeyFilterAdapter*>()) adapter->SetFilter(std::move(f));
    };
    set(value1_.edit, counts ? KeyFilterAdapter::Filter(IntegerKey) : KeyFilterAdapter::Filter(ProbabilityKey));
    set(value2_.edit, counts && two ? KeyFilterAdapter::Filter(IntegerKey) : KeyFilterAdapter::Filter(ProbabilityKey));
}

ProportionRequest TProportionForm::Request() const {
    ProportionRequest rq;
    rq.value1Text = value1_.edit->text().toStdString();
    rq.n1Text = n1_.edit->text().toStdString();
    rq.value2Text = value2_.edit->text().toStdString();
    rq.n2Text = n2_.edit->text().toStdString();
    rq.counts = count_->isChecked();
    rq.exact = exact_->isChecked();
    rq.twoSample = sample_->currentIndex() == 1;
    rq.hypothesis = hypothesis_->currentIndex();
    rq.confText = conf_->currentText().toStdString();
    rq.decimals = Decimals();
    rq.headingSize = FontSizes().heading;
    rq.bodySize = FontSizes().body;
    return rq;
}

void TProportionForm::CalcButtonClick() {
    ReportDocument doc;
    doc.defaultFont = Pane()->defaultFont;
    setCursor(Qt::WaitCursor);
    last_ = RunProportionTest(session(), Request(), doc);
    unsetCursor();
    // A refused entry leaves the pane as it was.
    if (!last_.Failed()) Pane()->ShowDocument(doc);
}

}  // namespace amx::gui
