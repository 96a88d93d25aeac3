#include "capability/CapabilityForm.h"

#include <QApplication>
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

WindowClassRegistration registration("TCapabilityForm", [] { return new TCapabilityForm(App().session); });

ProcedureFormOptions Options() {
    ProcedureFormOptions o;
    o.windowTitle = "Capability";
    o.defaultDecimals = 4;
    o.headingSize = 10;
    o.bodySize = 8;
    o.clearBeforeDisplay = true;
    o.helpTopic = TCapabilityForm::HelpTopicNumber;
    // No worksheet data is read.
    o.processIfItem = false;
    return o;
}

}  // namespace

TCapabilityForm::TCapabilityForm(Session& session, QWidget* parent) : TProcedureForm(session, Options(), parent) {
    setObjectName("CapabilityForm");
    SetupReplacingReport(this, [this] { CalcButtonClick(); }, RerunAlways);
    SetHelpItemText(this, "&Help on Capability");
    if (auto* decimals = findChild<QSpinBox*>("DecimalSpinEdit"))
        decimals->setToolTip("Decimals of the values and percentages");

    auto* row = new QHBoxLayout;
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    auto* meanLabel = new QLabel("&Mean:", InputPanel());
    mean_ = AddNumberBox("Edit_Mean", true);
    meanLabel->setBuddy(mean_);
    auto* stdLabel = new QLabel("&Std Dev:", InputPanel());
    std_ = AddNumberBox("Edit_Std", true);
    stdLabel->setBuddy(std_);
    fields->addWidget(meanLabel, 0, 0, Qt::AlignRight);
    fields->addWidget(mean_, 0, 1);
    fields->addWidget(stdLabel, 1, 0, Qt::AlignRight);
    fields->addWidget(std_, 1, 1);

    auto limitRow = [&](int r, const QString& caption, const QString& key, QCheckBox*& box, QLineEdit*& edit,
                        QLabel*& none) {
        box = new QCheckBox(caption, InputPanel());
        box->setObjectName("CheckBox_" + key);
        box->setChecked(true);
        // Caption first, box last: right-aligned like the labels above, the
        // three boxes then stand in one column beside their fields.
        box->setLayoutDirection(Qt::RightToLeft);
        edit = AddNumberBox("Edit_" + key, true);
        none = new QLabel("(None)", InputPanel());
        none->setObjectName("None_" + key);
        none->hide();
        // Absolute: a right-to-left widget would otherwise read "right" as left.
        fields->addWidget(box, r, 0, Qt::AlignRight | Qt::AlignAbsolute);
        fields->addWidget(edit, r, 1);
        fields->addWidget(none, r, 1);
        connect(box, &QCheckBox::toggled, this, [this] { LimitClick(); });
    };
    limitRow(2, "USL", "USL", uslBox_, usl_, uslNone_);
    limitRow(3, "Target", "Target", targetBox_, target_, targetNone_);
    limitRow(4, "LSL", "LSL", lslBox_, lsl_, lslNone_);
    fields->setRowStretch(5, 1);
    row->addLayout(fields);
    row->addSpacing(12);

    auto* radios = new QVBoxLayout;
    auto* distBox = new QGroupBox("&Distribution", InputPanel());
    dist_ = AddRadioGroup(distBox, "RadioGroup_Dist", {"Normal", "Nonnormal"}, 0);
    auto* studyBox = new QGroupBox("Study", InputPanel());
    study_ = AddRadioGroup(studyBox, "RadioGroup_Study", {"Short-term", "Long-term"}, 1);
    connect(dist_, &QButtonGroup::idClicked, this, [this] { RadioGroup_DistClick(); });
    radios->addWidget(distBox);
    radios->addWidget(studyBox);
    radios->addStretch(1);
    row->addLayout(radios);
    row->addSpacing(12);

    auto* limits = new QGridLayout;
    auto limitBox = [&](int r, const QString& caption, const QString& name, bool commas, QLabel*& label) {
        label = new QLabel(caption, InputPanel());
        label->setObjectName("Label_" + name.mid(5));
        QLineEdit* edit = AddNumberBox(name, commas);
        label->setBuddy(edit);
        limits->addWidget(label, r, 0, Qt::AlignRight);
        limits->addWidget(edit, r, 1);
        return edit;
    };
    upl_ = limitBox(0, "UPL:", "Edit_UPL", true, uplLabel_);
    lpl_ = limitBox(1, "LPL:", "Edit_LPL", true, lplLabel_);
    outUsl_ = limitBox(2, "Est % Out USL:", "Edit_OutUSL", false, outUslLabel_);
    outLsl_ = limitBox(3, "Est % Out LSL:", "Edit_OutLSL", false, outLslLabel_);
    limits->setRowStretch(4, 1);
    row->addLayout(limits);
    row->addStretch(1);

    calcButton_ = AddActionButton(this, "Display Results", [this] { CalcButtonClick(); });
    AddButtonColumn(row, {calcButton_});
    InputLayout()->addLayout(row);

    RadioGroup_DistClick();
    resize(700, 520);
}

QLineEdit* TCapabilityForm::AddNumberBox(const QString& name, bool commas) {
    auto* edit = new QLineEdit("0", InputPanel());
    edit->setObjectName(name);
    edit->setMaximumWidth(130);
    new KeyFilterAdapter(edit, RealKey, session().messages);
    // The percentages are read as typed, so they keep their text.
    if (commas) {
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            const QString text = QString::fromStdString(ReformatNumberText(session(), edit->text().toStdString()));
            if (text != edit->text()) edit->setText(text);
        });
    }
    connect(edit, &QLineEdit::returnPressed, this, [this] { CalcButtonClick(); });
    return edit;
}

void TCapabilityForm::RadioGroup_DistClick() {
    const bool nonnormal = dist_->checkedId() == 1;
    for (QWidget* w : {static_cast<QWidget*>(upl_), static_cast<QWidget*>(lpl_), static_cast<QWidget*>(uplLabel_),
                       static_cast<QWidget*>(lplLabel_)})
        w->setVisible(nonnormal);
    LimitClick();
}

void TCapabilityForm::LimitClick() {
    const bool nonnormal = dist_->checkedId() == 1;
    usl_->setVisible(uslBox_->isChecked());
    uslNone_->setVisible(!uslBox_->isChecked());
    target_->setVisible(targetBox_->isChecked());
    targetNone_->setVisible(!targetBox_->isChecked());
    lsl_->setVisible(lslBox_->isChecked());
    lslNone_->setVisible(!lslBox_->isChecked());
    outUsl_->setVisible(nonnormal && uslBox_->isChecked());
    outUslLabel_->setVisible(nonnormal && uslBox_->isChecked());
    outLsl_->setVisible(nonnormal && lslBox_->isChecked());
    outLslLabel_->setVisible(nonnormal && lslBox_->isChecked());
}

CapabilityCalcRequest TCapabilityForm::Request() const {
    CapabilityCalcRequest rq;
    rq.meanText = mean_->text().toStdString();
    rq.stdDevText = std_->text().toStdString();
    rq.uslText = usl_->text().toStdString();
    rq.targetText = target_->text().toStdString();
    rq.lslText = lsl_->text().toStdString();
    rq.uplText = upl_->text().toStdString();
    rq.lplText = lpl_->text().toStdString();
    rq.outUslText = outUsl_->text().toStdString();
    rq.outLslText = outLsl_->text().toStdString();
    rq.useUSL = uslBox_->isChecked();
    rq.useTarget = targetBox_->isChecked();
    rq.useLSL = lslBox_->isChecked();
    rq.nonnormal = dist_->checkedId() == 1;
    rq.shortTerm = study_->checkedId() == 0;
    rq.decimals = Decimals();
    rq.headingSize = FontSizes().heading;
    rq.bodySize = FontSizes().body;
    return rq;
}

QLineEdit* TCapabilityForm::FieldOf(CapabilityCalcField field) const {
    switch (field) {
        case CapabilityCalcField::Mean: return mean_;
        case CapabilityCalcField::StdDev: return std_;
        case CapabilityCalcField::USL: return usl_;
        case CapabilityCalcField::Target: return target_;
        case CapabilityCalcField::LSL: return lsl_;
        case CapabilityCalcField::UPL: return upl_;
        case CapabilityCalcField::LPL: return lpl_;
        case CapabilityCalcField::OutUSL: return outUsl_;
        case CapabilityCalcField::OutLSL: return outLsl_;
        case CapabilityCalcField::None: break;
    }
    return nullptr;
}

void TCapabilityForm::CalcButtonClick() {
    ReportDocument doc;
    doc.defaultFont = Pane()->defaultFont;
    last_ = CalculateCapability(session(), Request(), doc);
    Pane()->ShowDocument(doc);
    if (last_.Failed()) {
        if (QLineEdit* focus = FieldOf(last_.focus); focus && focus->isVisible()) {
            focus->setFocus();
            focus->selectAll();
        }
    }
}

}  // namespace amx::gui
