#include "capability/DistCalcForm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include "capability/CapabilityAnalysis.h"
#include "common/KeyFilters.h"
#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "modifications/KeyFilterAdapter.h"
#include "procedure/ReportWindowParts.h"
#include "session/Session.h"
#include "shell/ShellDefaults.h"

namespace amx::gui {

TForm_DistCalc::TForm_DistCalc(Session& session, QWidget* parent) : QWidget(parent, Qt::Window), session_(session) {
    setObjectName("Form_DistCalc");
    setWindowTitle("Distribution Calculations");
    auto* outer = new QVBoxLayout(this);
    distLabel_ = new QLabel("Distribution: ");
    distLabel_->setObjectName("Label_Dist");
    analysisLabel_ = new QLabel("Analysis: ");
    analysisLabel_->setObjectName("Label_Analysis");
    outer->addWidget(distLabel_);
    outer->addWidget(analysisLabel_);
    auto* row = new QHBoxLayout;
    auto* wantBox = new QGroupBox("&Want");
    want_ = AddRadioGroup(wantBox, "RadioGroup_Want",
                          {"Proportion Below", "Proportion Above", "Value (Given Upper-Proportion)",
                           "Value (Given Lower-Proportion)"},
                          0, false);
    auto* displayBox = new QGroupBox("&Display");
    display_ = AddRadioGroup(displayBox, "RadioGroup_Display", {"Percent", "Proportion", "ppm", "ppb"}, 0, false);
    row->addWidget(wantBox);
    row->addWidget(displayBox);
    outer->addLayout(row);

    auto* grid = new QGridLayout;
    valueCaption_ = new QLabel("Value:");
    value_ = new QLineEdit("0");
    value_->setObjectName("Edit_Value");
    valueCaption_->setBuddy(value_);
    unit_ = new QLabel;
    unit_->setObjectName("Label_Unit");
    resultCaption_ = new QLabel("Est. Proportion Below:");
    result_ = new QLineEdit;
    result_->setObjectName("Edit_Result");
    result_->setReadOnly(true);
    observedCaption_ = new QLabel("Observed Below:");
    observed_ = new QLineEdit;
    observed_->setObjectName("Edit_Observed");
    observed_->setReadOnly(true);
    grid->addWidget(valueCaption_, 0, 0);
    grid->addWidget(value_, 0, 1);
    grid->addWidget(unit_, 0, 2);
    grid->addWidget(resultCaption_, 1, 0);
    grid->addWidget(result_, 1, 1);
    grid->addWidget(observedCaption_, 2, 0);
    grid->addWidget(observed_, 2, 1);
    auto* decLabel = new QLabel("Decimal:");
    decimals_ = new QSpinBox;
    decimals_->setObjectName("SpinEdit_Decimals");
    decimals_->setRange(1, 9);
    decimals_->setValue(4);
    decLabel->setBuddy(decimals_);
    grid->addWidget(decLabel, 3, 0);
    grid->addWidget(decimals_, 3, 1);
    outer->addLayout(grid);
    auto* action = new QPushButton("&Action");
    action->setObjectName("Button_Action");
    auto* close = new QPushButton("&Close");
    close->setObjectName("Button_Close");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(action);
    buttons->addWidget(close);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    filter_ = new KeyFilterAdapter(value_, RealKey, session_.messages);

    connect(action, &QPushButton::clicked, this, &TForm_DistCalc::Calculate);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, &QWidget::close);
    connect(want_, &QButtonGroup::idClicked, this, [this] { WantChanged(); });
    connect(display_, &QButtonGroup::idClicked, this, [this] { WantChanged(); });
    connect(decimals_, &QSpinBox::valueChanged, this, [this] { Calculate(); });
    connect(value_, &QLineEdit::returnPressed, this, &TForm_DistCalc::Calculate);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this,
            [this] { HelpTopic(session_, HelpTopicNumber, HelpBaseAddress, AppHelpFile); });
    WantChanged();
    resize(520, 360);
}

void TForm_DistCalc::SetAnalysis(const QString& distribution, const QString& analysis, std::vector<double> sorted) {
    distLabel_->setText("Distribution: " + distribution);
    analysisLabel_->setText("Analysis: " + analysis);
    data_ = std::move(sorted);
}

void TForm_DistCalc::WantChanged() {
    static const char* captions[4][3] = {{"Value:", "Est. Proportion Below:", "Observed Below:"},
                                         {"Value:", "Est. Proportion Above:", "Observed Above:"},
                                         {"Proportion Above:", "Est. Value:", "Actual Value:"},
                                         {"Proportion Below:", "Est. Value:", "Actual Value:"}};
    const int want = want_->checkedId();
    const int display = display_->checkedId();
    valueCaption_->setText(captions[want][0]);
    resultCaption_->setText(captions[want][1]);
    observedCaption_->setText(captions[want][2]);
    const bool valueWanted = want >= DistCalcWant::ValueGivenUpper;
    QString unit;
    if (valueWanted) unit = QString(DistCalcUnit(display)).trimmed();
    unit_->setText(unit);
    filter_->SetFilter(valueWanted && display == DistCalcDisplay::Proportion ? ProbabilityKey : RealKey);
    Calculate();
}

void TForm_DistCalc::Calculate() {
    int errorPos = 0;
    const long double v = ConvertExtended(RemoveCommas(value_->text().toStdString()), errorPos);
    if (errorPos != 0) {
        result_->setText("Error");
        observed_->setText("Error");
        return;
    }
    const DistCalcResult r =
        DistributionCalculation(session_, data_, want_->checkedId(), display_->checkedId(), v, decimals_->value());
    result_->setText(QString::fromStdString(r.estimated));
    observed_->setText(QString::fromStdString(r.observed));
}

}  // namespace amx::gui
