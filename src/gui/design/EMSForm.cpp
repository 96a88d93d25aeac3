#include "design/EMSForm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "design/DesignAidFormSupport.h"
#include "output/ReportPane.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/ScreenFit.h"
#include "shell/WindowRegistry.h"
#include "procedure/ReportWindowParts.h"

namespace amx::gui {
using namespace aid;
namespace {

WindowClassRegistration registration("TEMS_form", [] { return new TEMS_form(App().session); });

ProcedureFormOptions FormOptions() {
    ProcedureFormOptions o;
    o.windowTitle = "Expected Mean Squares";
    o.helpTopic = TEMS_form::HelpTopicNumber;
    o.processIfItem = false;
    return o;
}

ProcedureFormOptions OutputOptions() {
    ProcedureFormOptions o;
    o.windowTitle = "Expected Mean Squares - Output";
    o.headingSize = 10;
    o.bodySize = 8;
    o.clearBeforeDisplay = true;
    o.helpTopic = TEMSOutput_Form::HelpTopicNumber;
    o.processIfItem = false;
    return o;
}

}  // namespace

TEMSOutput_Form::TEMSOutput_Form(Session& session, QWidget* parent)
    : TProcedureForm(session, OutputOptions(), parent) {
    setObjectName("EMSOutput_Form");
    HideDecimalsBox(this);
    HideClearBox(this);
    // A report window only: the splitter's upper part holds no controls here.
    if (auto* splitter = findChild<QSplitter*>("ProcedureSplitter")) splitter->widget(0)->hide();
    SetHelpItemText(this, "&Help on EMS Output");
    resize(720, 560);
}

TEMS_form::TEMS_form(Session& session, QWidget* parent) : TProcedureForm(session, FormOptions(), parent) {
    setObjectName("EMS_form");
    HideDecimalsBox(this);
    HideClearBox(this);
    // The report is written into the output window.
    Pane()->hide();
    SetHelpItemText(this, "&Help on EMS Form");

    auto* top = new QHBoxLayout;
    auto* factorsLabel = new QLabel("Number of Factors", InputPanel());
    factors_ = new QSpinBox(InputPanel());
    factors_->setObjectName("SpinEdit_Factors");
    factors_->setRange(1, EmsMaxFactors);
    factors_->setValue(3);
    factorsLabel->setBuddy(factors_);
    auto* nLabel = new QLabel("n:", InputPanel());
    n_ = new QSpinBox(InputPanel());
    n_->setObjectName("SpinEdit_N");
    n_->setRange(1, 99999);
    n_->setValue(1);
    nLabel->setBuddy(n_);
    top->addWidget(factorsLabel);
    top->addWidget(factors_);
    top->addSpacing(16);
    top->addWidget(nLabel);
    top->addWidget(n_);
    top->addStretch(1);
    InputLayout()->addLayout(top);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("F/R", InputPanel()), 0, 1);
    grid->addWidget(new QLabel("Levels", InputPanel()), 0, 2);
    auto* nestHead = new QLabel("Factors Nested Within", InputPanel());
    grid->addWidget(nestHead, 0, 3, 1, EmsMaxFactors);
    for (int j = 0; j < EmsMaxFactors; ++j) {
        columnHeads_[j] = new QLabel(QString(QChar('A' + j)), InputPanel());
        grid->addWidget(columnHeads_[j], 1, 3 + j, Qt::AlignCenter);
    }
    for (int i = 0; i < EmsMaxFactors; ++i) {
        FactorRow& row = rows_[i];
        const QString letter(QChar('A' + i));
        row.label = new QLabel(letter + ":", InputPanel());
        row.fixed = new QComboBox(InputPanel());
        row.fixed->setObjectName("ComboBox_FR" + letter);
        row.fixed->addItems({"F", "R"});
        row.levels = new QSpinBox(InputPanel());
        row.levels->setObjectName("SpinEdit_Levels" + letter);
        row.levels->setRange(2, 99);
        grid->addWidget(row.label, 2 + i, 0, Qt::AlignRight);
        grid->addWidget(row.fixed, 2 + i, 1);
        grid->addWidget(row.levels, 2 + i, 2);
        for (int j = 0; j < EmsMaxFactors; ++j) {
            row.nested[j] = new QCheckBox(InputPanel());
            row.nested[j]->setObjectName(QString("CheckBox_%1%2").arg(letter).arg(QChar('A' + j)));
            grid->addWidget(row.nested[j], 2 + i, 3 + j, Qt::AlignCenter);
        }
    }
    auto* body = new QHBoxLayout;
    body->addLayout(grid);
    body->addStretch(1);
    auto* buttons = new QVBoxLayout;
    auto button = [&](const QString& caption, const QString& name, auto slot) {
        auto* b = new QPushButton(caption, InputPanel());
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button("&Action", "Action", [this] { ActionClick(); })->setDefault(true);
    button("&Reset", "Reset", [this] { ResetClick(); });
    button("&View EMS Output", "ViewOutput", [this] { ViewOutputClick1(); })->setToolTip("View EMS Output");
    buttons->addStretch(1);
    body->addLayout(buttons);
    InputLayout()->addLayout(body);
    InputLayout()->addStretch(1);

    connect(factors_, &QSpinBox::valueChanged, this, [this] { SpinEdit_FactorsChange(); });
    ResetClick();
    SpinEdit_FactorsChange();
    resize(640, 460);
}

void TEMS_form::SpinEdit_FactorsChange() {
    const int F = factors_->value();
    for (int i = 0; i < EmsMaxFactors; ++i) {
        const bool shown = i < F;
        rows_[i].label->setVisible(shown);
        rows_[i].fixed->setVisible(shown);
        rows_[i].levels->setVisible(shown);
        columnHeads_[i]->setVisible(shown);
        for (int j = 0; j < EmsMaxFactors; ++j)
            // A factor is never nested within itself.
            rows_[i].nested[j]->setVisible(shown && j < F && j != i);
    }
}

void TEMS_form::ResetClick() {
    n_->setValue(1);
    for (FactorRow& row : rows_) {
        row.fixed->setCurrentIndex(0);
        row.levels->setValue(2);
        for (QCheckBox* box : row.nested) box->setChecked(false);
    }
}

EmsRequest TEMS_form::Request() const {
    EmsRequest rq;
    rq.factors = factors_->value();
    rq.n = n_->value();
    for (int i = 0; i < EmsMaxFactors; ++i) {
        rq.factor[i].fixed = rows_[i].fixed->currentIndex() == 0;
        rq.factor[i].levels = rows_[i].levels->value();
        for (int j = 0; j < EmsMaxFactors; ++j) rq.factor[i].nestedIn[j] = rows_[i].nested[j]->isChecked();
    }
    return rq;
}

TEMSOutput_Form* TEMS_form::Output() {
    if (!output_) {
        output_ = new TEMSOutput_Form(session(), this);
        PlaceCascaded(output_, this);
    }
    // Returning forgets the caller; every showing offers the way back again.
    output_->SetCaller(this, "EMS Form");
    return output_;
}

void TEMS_form::ActionClick() {
    TEMSOutput_Form* out = Output();
    EmsRequest rq = Request();
    rq.headingSize = out->FontSizes().heading;
    rq.bodySize = out->FontSizes().body;
    ReportDocument doc;
    doc.defaultFont = out->Pane()->defaultFont;
    last_ = CalculateExpectedMeanSquares(session(), rq, doc);
    out->Pane()->ShowDocument(doc);
    if (!last_.Failed()) ViewOutputClick1();
}

void TEMS_form::ViewOutputClick1() {
    TEMSOutput_Form* out = Output();
    if (out->isMinimized()) out->showNormal();
    else out->show();
    out->raise();
    out->activateWindow();
}

void TEMS_form::closeEvent(QCloseEvent* event) {
    if (output_) output_->hide();
    TProcedureForm::closeEvent(event);
}

}  // namespace amx::gui
