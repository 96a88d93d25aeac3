#include "hypothesis/CmdForm.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/NumberText.h"
#include "modifications/KeyFilterAdapter.h"
#include "output/ReportPane.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "procedure/ReportWindowParts.h"

namespace amx::gui {
namespace {

WindowClassRegistration cmdRegistration("TCMD_Form", [] { return new TCMD_Form(App().session); });
WindowClassRegistration omegaRegistration("TOmega2form", [] { return new TOmega2form(App().session); });

ProcedureFormOptions CalculatorOptions(const QString& title, int decimals, int topic, int emptiedDecimals = -1) {
    ProcedureFormOptions o;
    o.windowTitle = title;
    o.defaultDecimals = decimals;
    o.emptiedDecimals = emptiedDecimals;
    o.headingSize = 10;
    o.bodySize = 8;
    o.clearBeforeDisplay = true;
    o.helpTopic = topic;
    o.processIfItem = false;  // no worksheet data is read
    return o;
}

// Every run replaces the report; no worksheet is involved.
void CalculatorWindow(TProcedureForm* w, const QString& helpText, std::function<void()> calculate = {}) {
    SetupReplacingReport(w, std::move(calculate), RerunAlways);  // decimals: Critical Mean Difference only
    SetHelpItemText(w, helpText);
    if (auto* data = w->findChild<QAction*>("DataEditor1")) data->setVisible(false);
}

// A field rewritten in normalised form when left; Return presses "&Action".
QLineEdit* NumberBox(TProcedureForm* w, QGridLayout* grid, int row, const QString& caption, const QString& name,
                     KeyFilterAdapter::Filter filter, bool normalise, QLabel** labelOut = nullptr) {
    auto* edit = new QLineEdit("0", w->InputPanel());
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(130);
    new KeyFilterAdapter(edit, std::move(filter), w->session().messages);
    if (normalise)
        QObject::connect(edit, &QLineEdit::editingFinished, w, [w, edit] {
            const QString t = QString::fromStdString(ReformatNumberText(w->session(), edit->text().toStdString()));
            if (t != edit->text()) edit->setText(t);
        });
    QObject::connect(edit, &QLineEdit::returnPressed, w, [w] {
        if (auto* calc = w->findChild<QPushButton*>("CalcButton")) calc->click();
    });
    auto* label = new QLabel(caption, w->InputPanel());
    label->setBuddy(edit);
    grid->addWidget(label, row, 0, Qt::AlignRight);
    grid->addWidget(edit, row, 1);
    if (labelOut) *labelOut = label;
    return edit;
}

std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

TCMD_Form::TCMD_Form(Session& session, QWidget* parent)
    : TProcedureForm(session, CalculatorOptions("Critical Mean Difference", 2, HelpTopicNumber, 4), parent) {
    setObjectName("TCMD_Form");
    CalculatorWindow(this, "&Help on CMD Form", [this] { Calc_ButtonClick(); });
    auto* row = new QHBoxLayout;
    auto* grid = new QGridLayout;
    // α keeps its text as typed; the other fields are normalised when left.
    alpha_ = NumberBox(this, grid, 0, "\u03b1:", "AlphaEdit", PositiveRealKey, false);
    alpha_->setText("0.05");
    groups_ = NumberBox(this, grid, 1, "&Groups:", "GroupsEdit", IntegerKey, true, &groupsLabel_);
    mse_ = NumberBox(this, grid, 2, "M&SE:", "MSEEdit", PositiveRealKey, true);
    df_ = NumberBox(this, grid, 3, "&df(MSE):", "dfEdit", IntegerKey, true);
    n1_ = NumberBox(this, grid, 4, "&n1:", "n1Edit", IntegerKey, true);
    n2_ = NumberBox(this, grid, 5, "n2:", "n2Edit", IntegerKey, true);
    grid->setRowStretch(6, 1);
    row->addLayout(grid);
    row->addSpacing(12);
    auto* box = new QGroupBox("Me&thod", InputPanel());
    box->setObjectName("Method_RadioGroup");
    method_ = new QButtonGroup(box);
    auto* bl = new QVBoxLayout(box);
    const char* items[] = {"Tukey", "Bonferroni", "Scheffe", "t-test"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(items[i], box);
        radio->setObjectName(QString("Method_%1").arg(i));
        method_->addButton(radio, i);
        bl->addWidget(radio);
    }
    method_->button(0)->setChecked(true);
    bl->addStretch(1);
    row->addWidget(box);
    row->addStretch(1);
    AddButtonColumn(row, {AddActionButton(this, "Display Results", [this] { Calc_ButtonClick(); })});
    InputLayout()->addLayout(row);

    connect(method_, &QButtonGroup::idClicked, this, &TCMD_Form::Method_RadioGroupClick);
    // Typing starts in the first field, not in the report.
    alpha_->setFocus();
    if (auto* decimals = findChild<QSpinBox*>("DecimalSpinEdit"))
        decimals->setToolTip("Decimals of the critical difference");
    resize(620, 480);
}

void TCMD_Form::Method_RadioGroupClick() {
    const auto m = static_cast<CmdMethod>(method_->checkedId());
    groups_->setVisible(m != CmdMethod::TTest);
    groupsLabel_->setVisible(m != CmdMethod::TTest);
    groupsLabel_->setText(m == CmdMethod::Bonferroni ? "Tests:" : "&Groups:");
}

CmdRequest TCMD_Form::Request() const {
    CmdRequest rq;
    rq.alphaText = Text(alpha_);
    rq.groupsText = Text(groups_);
    rq.mseText = Text(mse_);
    rq.dfText = Text(df_);
    rq.n1Text = Text(n1_);
    rq.n2Text = Text(n2_);
    rq.method = static_cast<CmdMethod>(method_->checkedId());
    rq.decimals = Decimals();
    rq.headingSize = FontSizes().heading;
    rq.bodySize = FontSizes().body;
    return rq;
}

void TCMD_Form::Calc_ButtonClick() {
    ReportDocument doc = Pane()->ToDocument();
    doc.defaultFont = Pane()->defaultFont;
    last_ = CalculateCriticalDifference(session(), Request(), doc);
    // A refusal leaves the pane as it was.
    if (!last_.Failed()) Pane()->ShowDocument(doc);
}

TOmega2form::TOmega2form(Session& session, QWidget* parent)
    : TProcedureForm(session, CalculatorOptions("Omega-Squared Calculation", 1, HelpTopicNumber), parent) {
    setObjectName("TOmega2form");
    CalculatorWindow(this, "&Help on w^2 Form");
    // ω² always prints with one decimal.
    HideDecimalsBox(this);
    auto* row = new QHBoxLayout;
    auto* grid = new QGridLayout;
    sse_ = NumberBox(this, grid, 0, "SS(&Effect):", "SSEEdit", PositiveRealKey, true);
    sse_->setToolTip("Sum of Squares of Effect");
    sst_ = NumberBox(this, grid, 1, "SS(&Total):", "SSTEdit", PositiveRealKey, true);
    sst_->setToolTip("Total Sum of Squares");
    df_ = NumberBox(this, grid, 2, "&df(Effect):", "dfEdit", PositiveRealKey, true);
    df_->setToolTip("Degrees of Freedom of Effect");
    mse_ = NumberBox(this, grid, 3, "&MSE:", "MSEEdit", PositiveRealKey, true);
    mse_->setToolTip("Mean-Square Residual");
    grid->setRowStretch(4, 1);
    row->addLayout(grid);
    row->addStretch(1);
    AddButtonColumn(row, {AddActionButton(this, "Display Results", [this] { CalcButtonClick(); })});
    InputLayout()->addLayout(row);
    sse_->setFocus();
    resize(560, 420);
}

Omega2Request TOmega2form::Request() const {
    Omega2Request rq;
    rq.ssEffectText = Text(sse_);
    rq.ssTotalText = Text(sst_);
    rq.dfText = Text(df_);
    rq.mseText = Text(mse_);
    rq.headingSize = FontSizes().heading;
    rq.bodySize = FontSizes().body;
    return rq;
}

void TOmega2form::CalcButtonClick() {
    ReportDocument doc = Pane()->ToDocument();
    doc.defaultFont = Pane()->defaultFont;
    last_ = CalculateOmega2(session(), Request(), doc);
    if (!last_.Failed()) Pane()->ShowDocument(doc);
}

}  // namespace amx::gui
