#include "design/SampleSizeForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "common/NumberText.h"
#include "design/DesignAidFormSupport.h"
#include "output/ReportPane.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "procedure/ReportWindowParts.h"

namespace amx::gui {
using namespace aid;
namespace {

WindowClassRegistration registration("TSampleSizeForm", [] { return new TSampleSizeForm(App().session); });

ProcedureFormOptions Options() {
    ProcedureFormOptions o;
    o.windowTitle = "Sample Size";
    o.headingSize = 10;
    o.bodySize = 8;
    o.clearBeforeDisplay = true;
    o.helpTopic = TSampleSizeForm::HelpTopicNumber;
    o.processIfItem = false;
    return o;
}

struct FieldSpec {
    const char* caption;
    const char* name;
    const char* text;
    KeyResult (*filter)(const KeyBox&, char32_t);
    Normalise normalise;
};

struct PageSpec {
    const char* caption;
    FieldSpec first, second, third;  // third only on the ANOVA page
    const char* nText;
    KeyResult (*nFilter)(const KeyBox&, char32_t);
};

const PageSpec kPages[6] = {
    {"Means", {"σ:", "Edit_Sigma", "1", PositiveRealKey, Normalise::OnExit},
     {"Δ:", "Edit_Delta", "1", PositiveRealKey, Normalise::OnExit}, {}, "0", IntegerKey},
    {"Variances", {"σ&0/σ1:", "Edit_Ratio", "1.5", PositiveRealKey, Normalise::OnExit}, {}, {}, "0", IntegerKey},
    {"Proportions", {"π(&0):", "Edit_P0", "0.5", ProbabilityKey, Normalise::No},
     {"π(&1):", "Edit_P1", "0.1", ProbabilityKey, Normalise::No}, {}, "0", IntegerKey},
    {"Rates", {"λ&1:", "Edit_Rate1", "10", PositiveRealKey, Normalise::OnExit},
     {"λ&2:", "Edit_Rate2", "20", PositiveRealKey, Normalise::OnExit}, {}, "0", PositiveRealKey},
    {"ANOVA", {"Δ:", "Edit_Delta", "1", PositiveRealKey, Normalise::OnExit},
     {"σ:", "Edit_Sigma", "1", PositiveRealKey, Normalise::OnExit},
     {"&Effect df+1:", "Edit_Levels", "4", IntegerKey, Normalise::OnExit}, "10", PositiveRealKey},
    {"Correlations", {"ρ(&0):", "Edit_Rho0", "0", RealKey, Normalise::No},
     {"ρ(&1):", "Edit_Rho1", "0.5", RealKey, Normalise::No}, {}, "0", IntegerKey},
};

constexpr int kAnova = 4;

}  // namespace

TSampleSizeForm::TSampleSizeForm(Session& session, QWidget* parent) : TProcedureForm(session, Options(), parent) {
    setObjectName("SampleSizeForm");
    HideDecimalsBox(this);
    HideClearBox(this);
    SetHelpItemText(this, "&Help on Sample Size");

    auto* row = new QHBoxLayout;
    tabs_ = new QTabWidget(InputPanel());
    tabs_->setObjectName("PageControl1");
    for (int i = 0; i < 6; ++i) BuildPage(i);
    row->addWidget(tabs_, 1);
    calcButton_ = AddActionButton(this, "Display Results", [this] { Calc_ButtonClick(); });
    calcButton_->setObjectName("Calc_Button");
    AddButtonColumn(row, {calcButton_});
    InputLayout()->addLayout(row);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { PageChanged(i); });
    resize(720, 640);
}

void TSampleSizeForm::BuildPage(int index) {
    const PageSpec& spec = kPages[index];
    PageControls& pc = pages_[index];
    pc.page = new QWidget(tabs_);
    pc.page->setObjectName(QString("TabSheet%1").arg(index + 1));
    auto* layout = new QHBoxLayout(pc.page);
    auto* grid = new QGridLayout;
    int r = 0;
    auto addField = [&](const QString& caption, QLineEdit* edit) {
        auto* label = new QLabel(caption, pc.page);
        label->setBuddy(edit);
        grid->addWidget(label, r, 0, Qt::AlignRight);
        grid->addWidget(edit, r, 1);
        ++r;
        connect(edit, &QLineEdit::returnPressed, this, [this] { Calc_ButtonClick(); });
        return label;
    };
    pc.alpha = NumberBox(this, pc.page, "Edit_Alpha", "0.05", ProbabilityKey, Normalise::No);
    addField("α:", pc.alpha);
    pc.beta = NumberBox(this, pc.page, "Edit_Beta", "0.10", ProbabilityKey, Normalise::No);
    pc.betaLabel = addField("β:", pc.beta);
    pc.first = NumberBox(this, pc.page, spec.first.name, spec.first.text, spec.first.filter, spec.first.normalise);
    pc.firstLabel = addField(spec.first.caption, pc.first);
    if (spec.second.caption) {
        pc.second =
            NumberBox(this, pc.page, spec.second.name, spec.second.text, spec.second.filter, spec.second.normalise);
        pc.secondLabel = addField(spec.second.caption, pc.second);
    }
    if (spec.third.caption) {
        pc.third = NumberBox(this, pc.page, spec.third.name, spec.third.text, spec.third.filter, spec.third.normalise);
        addField(spec.third.caption, pc.third);
    }
    pc.n = NumberBox(this, pc.page, "Edit_N", spec.nText, spec.nFilter, Normalise::OnExit);
    pc.nLabel = addField("&n:", pc.n);
    grid->setRowStretch(r, 1);
    layout->addLayout(grid);

    // Leaving a correlation that is no number or not inside (-1, 1) beeps
    // and keeps the focus there.
    if (index == 5)
        for (QLineEdit* e : {pc.first, pc.second}) e->installEventFilter(this);

    auto* choices = new QVBoxLayout;
    pc.power = new QCheckBox("&Power", pc.page);
    pc.power->setObjectName("CheckBox_Power");
    pc.power->setToolTip("Power Calculation for a given n");
    choices->addWidget(pc.power);
    connect(pc.power, &QCheckBox::toggled, this, [this, index] { UpdateVisibility(index); });
    if (index != kAnova) {
        auto* opts = new QHBoxLayout;
        pc.sampleBox = new QGroupBox("&Sample", pc.page);
        pc.sample = AddRadioGroup(pc.sampleBox, "RadioGroup_Sample", {"Estimation", "One-Sample", "Two-Sample"}, 1);
        pc.tailsBox = new QGroupBox("Tai&ls", pc.page);
        pc.tails = AddRadioGroup(pc.tailsBox, "RadioGroup_Tails", {"One-Tail", "Two-Tail"}, 1);
        opts->addWidget(pc.sampleBox);
        opts->addWidget(pc.tailsBox);
        choices->addLayout(opts);
        connect(pc.sample, &QButtonGroup::idClicked, this, [this, index] {
            UpdateVisibility(index);
            RelabelForSample(index);
        });
    }
    choices->addStretch(1);
    layout->addLayout(choices);
    layout->addStretch(1);
    tabs_->addTab(pc.page, spec.caption);
    UpdateVisibility(index);
}

void TSampleSizeForm::UpdateVisibility(int index) {
    PageControls& pc = pages_[index];
    const bool estimation = pc.sample && pc.sample->checkedId() == 0;
    if (estimation) {
        for (QWidget* w : {static_cast<QWidget*>(pc.power), static_cast<QWidget*>(pc.tailsBox),
                           static_cast<QWidget*>(pc.n), static_cast<QWidget*>(pc.nLabel),
                           static_cast<QWidget*>(pc.beta), static_cast<QWidget*>(pc.betaLabel)})
            w->setVisible(false);
        return;
    }
    pc.power->setVisible(true);
    if (pc.tailsBox) pc.tailsBox->setVisible(true);
    const bool power = pc.power->isChecked();
    pc.n->setVisible(power);
    pc.nLabel->setVisible(power);
    pc.beta->setVisible(!power);
    pc.betaLabel->setVisible(!power);
}

void TSampleSizeForm::RelabelForSample(int index) {
    PageControls& pc = pages_[index];
    const bool two = pc.sample->checkedId() == 2;
    switch (index) {
        case 1: pc.firstLabel->setText(two ? "σ&1/σ2:" : "σ&0/σ1:"); break;
        case 2:
            pc.firstLabel->setText(two ? "π(&1):" : "π(&0):");
            pc.secondLabel->setText(two ? "π(&2):" : "π(&1):");
            break;
        case 3:
            pc.firstLabel->setText(two ? "λ&1:" : "λ&0:");
            pc.secondLabel->setText(two ? "λ&2:" : "λ&1:");
            break;
        case 5:
            pc.firstLabel->setText(two ? "ρ(&1):" : "ρ(&0):");
            pc.secondLabel->setText(two ? "ρ(&2):" : "ρ(&1):");
            break;
        default: break;
    }
}

void TSampleSizeForm::PageChanged(int index) {
    pages_[current_].report = Pane()->ToDocument();
    current_ = index;
    Pane()->ShowDocument(pages_[current_].report);
}

void TSampleSizeForm::SetPage(SampleSizePage page) { tabs_->setCurrentIndex(static_cast<int>(page) - 1); }

bool TSampleSizeForm::CorrelationExitCheck(QLineEdit* edit) {
    int errorPos = 0;
    const long double v = ConvertExtended(RemoveCommas(edit->text().trimmed().toStdString()), errorPos);
    if (errorPos == 0 && std::fabs(v) < 1) return true;
    session().messages->Beep();
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
    return false;
}

bool TSampleSizeForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut)
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->isVisible()) CorrelationExitCheck(edit);
    return TProcedureForm::eventFilter(watched, event);
}

SampleSizeRequest TSampleSizeForm::Request() const {
    const PageControls& pc = Active();
    SampleSizeRequest rq;
    rq.page = static_cast<SampleSizePage>(current_ + 1);
    if (pc.sample) rq.kind = static_cast<SampleKind>(pc.sample->checkedId());
    if (pc.tails) rq.tails = pc.tails->checkedId() == 0 ? 1 : 2;
    rq.power = pc.power->isChecked();
    rq.alphaText = pc.alpha->text().toStdString();
    rq.betaText = pc.beta->text().toStdString();
    rq.nText = pc.n->text().toStdString();
    const std::string a = pc.first->text().toStdString(), b = pc.second ? pc.second->text().toStdString() : "";
    switch (rq.page) {
        case SampleSizePage::Means: rq.sigmaText = a; rq.deltaText = b; break;
        case SampleSizePage::Variances: rq.ratioText = a; break;
        case SampleSizePage::Proportions: rq.p0Text = a; rq.p1Text = b; break;
        case SampleSizePage::Rates: rq.rate0Text = a; rq.rate1Text = b; break;
        case SampleSizePage::Anova:
            rq.deltaText = a;
            rq.sigmaText = b;
            rq.levelsText = pc.third->text().toStdString();
            break;
        case SampleSizePage::Correlations: rq.rho0Text = a; rq.rho1Text = b; break;
    }
    rq.textScale = FormScale();
    return rq;
}

void TSampleSizeForm::ScaleReportText(double ratio) {
    TProcedureForm::ScaleReportText(ratio);
    for (size_t i = 0; i < pages_.size(); ++i)
        if (static_cast<int>(i) != current_) pages_[i].report.ScaleFontsBy(ratio);
}

void TSampleSizeForm::Calc_ButtonClick() {
    ReportDocument doc;
    doc.defaultFont = Pane()->defaultFont;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    last_ = CalculateSampleSize(session(), Request(), doc);
    QApplication::restoreOverrideCursor();
    Pane()->ShowDocument(doc);
    pages_[current_].report = doc;
}

}  // namespace amx::gui
