#include "capability/AttrCapabilityForm.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "charts/CapabilityPages.h"
#include "common/KeyFilters.h"
#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "modifications/KeyFilterAdapter.h"
#include "procedure/ColumnChoice.h"
#include "procedure/DataFileItems.h"
#include "report/ResultTable.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

namespace amx::gui {
namespace {

const QString Caption = "Attribute Capability";

WindowClassRegistration registration("TForm_AttrCapability",
                                     [] { return new TForm_AttrCapability(App().session); });

ProcedureFormOptions FormOptions() {
    ProcedureFormOptions o;
    o.windowTitle = Caption;
    o.defaultDecimals = 4;
    o.clearBeforeDisplay = true;
    o.helpTopic = TForm_AttrCapability::HelpTopicNumber;
    return o;
}

bool Number(const QLineEdit* e, long double& x) {
    int errorPos = 0;
    x = ConvertExtended(RemoveCommas(e->text().toStdString()), errorPos);
    return errorPos == 0;
}

}  // namespace

TForm_AttrCapability::TForm_AttrCapability(Session& session, QWidget* parent)
    : TProcedureForm(session, FormOptions(), parent) {
    setObjectName("Form_AttrCapability");
    if (auto* help = findChild<QAction*>("Help1")) help->setText("&Help on Attribute Capability");
    auto* grid = new QGridLayout;
    type_ = new QButtonGroup(this);
    auto* binomial = new QRadioButton("&Binomial (defectives)");
    binomial->setObjectName("RadioButton_Binomial");
    auto* poisson = new QRadioButton("&Poisson (defects)");
    poisson->setObjectName("RadioButton_Poisson");
    type_->addButton(binomial, AttrCapType::Binomial);
    type_->addButton(poisson, AttrCapType::Poisson);
    binomial->setChecked(true);
    count_ = new QComboBox;
    count_->setObjectName("CountComboBox");
    count_->setMinimumContentsLength(14);
    auto* countLabel = new QLabel("&Count:");
    countLabel->setBuddy(count_);
    size_ = new QComboBox;
    size_->setObjectName("SizeComboBox");
    size_->setMinimumContentsLength(14);
    sizeLabel_ = new QLabel;
    sizeLabel_->setBuddy(size_);
    constant_ = new QLineEdit;
    constant_->setObjectName("Edit_ConstantSize");
    constant_->setMaximumWidth(90);
    new KeyFilterAdapter(constant_, PositiveRealKey, session.messages);
    useTarget_ = new QCheckBox("&Target:");
    useTarget_->setObjectName("CheckBox_Target");
    target_ = new QLineEdit("0");
    target_->setObjectName("Edit_Target");
    target_->setMaximumWidth(90);
    new KeyFilterAdapter(target_, PositiveRealKey, session.messages);
    calc_ = new QPushButton("&Action");
    calc_->setObjectName("CalcButton");
    calc_->setToolTip("Display Results");
    calc_->setDefault(true);
    grid->addWidget(binomial, 0, 0);
    grid->addWidget(poisson, 1, 0);
    grid->addWidget(countLabel, 0, 1);
    grid->addWidget(count_, 0, 2);
    grid->addWidget(sizeLabel_, 1, 1);
    grid->addWidget(size_, 1, 2);
    grid->addWidget(constant_, 1, 3);
    grid->addWidget(useTarget_, 0, 4);
    grid->addWidget(target_, 0, 5);
    grid->addWidget(calc_, 1, 5);
    grid->setColumnStretch(6, 1);
    InputLayout()->addLayout(grid);
    page_ = new AttrCapabilityPage;
    page_->setMinimumSize(860, 520);
    InputLayout()->addWidget(page_, 1);
    GiveInputsTheRoom(740, 160);

    AddDataFileItems(this, "Attribute Capability Form");
    AddChartPageCommands(page_, this, *session.messages, FileMenu(), findChild<QAction*>("Print1"), ToolBar());
    SetSketch(ChartPageSketch(page_));

    connect(type_, &QButtonGroup::idClicked, this, [this] { ShowState(); });
    connect(size_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ShowState(); });
    connect(useTarget_, &QCheckBox::toggled, this, [this] { ShowState(); });
    connect(calc_, &QPushButton::clicked, this, &TForm_AttrCapability::CalcButtonClick);
    resize(1200, 900);
    FormActivate();
}

void TForm_AttrCapability::ShowState() {
    const bool poisson = type_->checkedId() == AttrCapType::Poisson;
    sizeLabel_->setText(poisson ? "&Units:" : "Sample Si&ze:");
    size_->setItemText(0, "(Constant)");
    constant_->setVisible(ColumnOfChoice(size_) == 0);
    target_->setEnabled(useTarget_->isChecked());
    useTarget_->setToolTip(poisson ? "Target DPU" : "Target %Defective");
}

void TForm_AttrCapability::FormActivate() {
    FillColumnChoice(count_, session());
    FillColumnChoice(size_, session(), "(Constant)");
    calc_->setEnabled(count_->count() > 0);
    ShowState();
}

void TForm_AttrCapability::DataVersionChanged() {
    result_ = AttrCapabilityResult{};
    page_->Draw(result_, QString());
}

void TForm_AttrCapability::CalcButtonClick() {
    AttrCapabilityRequest req;
    req.type = type_->checkedId();
    req.countColumn = ColumnOfChoice(count_);
    req.sizeColumn = ColumnOfChoice(size_);
    if (req.sizeColumn == 0 && !Number(constant_, req.constantSize)) req.constantSize = 0;
    req.haveTarget = useTarget_->isChecked();
    if (req.haveTarget && !Number(target_, req.target)) {
        ErrorMessage(session(), "Target Not Valid!");
        return;
    }
    req.decimals = Decimals();
    AttrCapabilityResult r = AnalyseAttributeCapability(session(), req);
    if (!r.ok) return;
    result_ = std::move(r);
    page_->Draw(result_, QString::fromStdString(session().UserChartTitle));
    OutputWriter& w = BeginReport(Caption.toStdString(), {result_.title});
    w.SetFontCourier();
    for (const std::string& line : ResultTableLines(result_.summary)) w.WriteLine(line);
    EndReport();
}

}  // namespace amx::gui
