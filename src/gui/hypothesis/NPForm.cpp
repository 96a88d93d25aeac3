#include "hypothesis/NPForm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "output/ReportPane.h"
#include "procedure/DataFileItems.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataForm.h"
#include "worksheet/DataList.h"
#include "procedure/ReportWindowParts.h"

namespace amx::gui {
namespace {

const char* kFormName = "MW Form";
constexpr int HelpTopicNumber = 1800;
constexpr int DesignWidth = 720, DesignHeight = 640;

WindowClassRegistration registration("TNPForm", [] { return new TNPForm(App().session); });

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TNPForm::TNPForm(Session& session, QWidget* parent)
    : TProcedureForm(session,
                     [] {
                         ProcedureFormOptions o;
                         o.windowTitle = "Nonparametric Tests";
                         o.clearBeforeDisplay = true;
                         o.headingSize = 10;
                         o.bodySize = 8;
                         o.helpTopic = HelpTopicNumber;
                         return o;
                     }(),
                     parent) {
    setObjectName("NPForm");
    auto* top = new QGridLayout;
    auto* testBox = new QGroupBox("&Test");
    testBox->setObjectName("RadioGroup_Test");
    auto* tl = new QVBoxLayout(testBox);
    test_ = new QButtonGroup(this);
    const char* sub[] = {"One-Sample Tests", "Independent Two-Sample Tests", "Dependent Two-Sample Tests"};
    for (int t = 0; t < NPTestCount; ++t) {
        if (t == 0 || t == 2 || t == 4) {
            auto* h = new QLabel(sub[t / 2]);
            QFont f = h->font();
            f.setBold(true);
            h->setFont(f);
            tl->addWidget(h);
        }
        auto* b = new QRadioButton(NPTestButton(static_cast<NPTest>(t)));
        b->setObjectName(QString("TestRadio%1").arg(t));
        test_->addButton(b, t);
        tl->addWidget(b);
    }
    test_->button(2)->setChecked(true);

    pages_ = new QTabWidget;
    pages_->setObjectName("PageControl");
    auto* colPage = new QWidget;
    auto* cg = new QGridLayout(colPage);
    group1_ = new QComboBox;
    group1_->setObjectName("ComboBox_Group1");
    group2_ = new QComboBox;
    group2_->setObjectName("ComboBox_Group2");
    auto* g1 = new QLabel("Group &1:");
    g1->setBuddy(group1_);
    group2Label_ = new QLabel("Group &2:");
    group2Label_->setBuddy(group2_);
    cg->addWidget(g1, 0, 0);
    cg->addWidget(group1_, 0, 1);
    cg->addWidget(group2Label_, 1, 0);
    cg->addWidget(group2_, 1, 1);
    cg->setRowStretch(2, 1);
    pages_->addTab(colPage, "Define &Columns");
    auto* refPage = new QWidget;
    auto* rg = new QGridLayout(refPage);
    measure_ = new QComboBox;
    measure_->setObjectName("ComboBox_Meas");
    groups_ = new QComboBox;
    groups_->setObjectName("ComboBox_Groups");
    code1_ = new QSpinBox;
    code1_->setObjectName("SpinEdit1");
    code2_ = new QSpinBox;
    code2_->setObjectName("SpinEdit2");
    code1Text_ = new QLabel;
    code2Text_ = new QLabel;
    auto* ml = new QLabel("&Measure:");
    ml->setBuddy(measure_);
    rg->addWidget(ml, 0, 0);
    rg->addWidget(measure_, 0, 1, 1, 2);
    rg->addWidget(new QLabel("Groups:"), 1, 0);
    rg->addWidget(groups_, 1, 1, 1, 2);
    rg->addWidget(new QLabel("Group1:"), 2, 0);
    rg->addWidget(code1_, 2, 1);
    rg->addWidget(code1Text_, 2, 2);
    rg->addWidget(new QLabel("Group2:"), 3, 0);
    rg->addWidget(code2_, 3, 1);
    rg->addWidget(code2Text_, 3, 2);
    pages_->addTab(refPage, "Define &Reference");
    for (QComboBox* c : {group1_, group2_, measure_, groups_}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(18);
    }

    conf_ = new QComboBox;
    conf_->setObjectName("ConfComboBox");
    conf_->setEditable(true);
    conf_->addItems({"90", "95", "99"});
    conf_->setCurrentText("95");
    auto* confLabel = new QLabel("Con&f:");
    confLabel->setBuddy(conf_);
    hyp_ = new QComboBox;
    hyp_->setObjectName("RadioGroup_Hyp");
    hyp_->setToolTip("Select one or two-tailed tests");
    auto* hypLabel = new QLabel("&Hypothesis");
    hypLabel->setBuddy(hyp_);
    location_ = new QLineEdit("0");
    location_->setObjectName("LocationEdit");
    locationLabel_ = new QLabel("&Location:");
    locationLabel_->setBuddy(location_);
    includeEqual_ = new QCheckBox("Include equal");
    includeEqual_->setObjectName("IncludeEqualCheckBox");
    calc_ = new QPushButton("&Action");
    calc_->setObjectName("CalcButton");
    calc_->setDefault(true);

    top->addWidget(testBox, 0, 0, 6, 1);
    top->addWidget(pages_, 0, 1, 3, 3);
    top->addWidget(confLabel, 3, 1);
    top->addWidget(conf_, 3, 2);
    top->addWidget(hypLabel, 4, 1);
    top->addWidget(hyp_, 4, 2);
    top->addWidget(locationLabel_, 5, 1);
    top->addWidget(location_, 5, 2);
    top->addWidget(includeEqual_, 5, 3);
    top->addWidget(calc_, 3, 3);
    InputLayout()->addLayout(top);
    HideDecimalsBox(this);

    connect(test_, &QButtonGroup::idClicked, this, &TNPForm::RadioGroup_TestClick);
    connect(hyp_, qOverload<int>(&QComboBox::currentIndexChanged), this, &TNPForm::RadioGroup_HypClick);
    connect(groups_, qOverload<int>(&QComboBox::currentIndexChanged), this, &TNPForm::ComboBox_GroupsChange);
    connect(code1_, qOverload<int>(&QSpinBox::valueChanged), this, &TNPForm::RefreshLevelTexts);
    connect(code2_, qOverload<int>(&QSpinBox::valueChanged), this, &TNPForm::RefreshLevelTexts);
    connect(calc_, &QPushButton::clicked, this, &TNPForm::CalcButtonClick);

    BuildCommands();
    resize(DesignWidth, DesignHeight);
    RadioGroup_TestClick();
    FormActivate();
}

void TNPForm::BuildCommands() {
    AddDataFileItems(this, kFormName);
    if (auto* print = findChild<QAction*>("Print1")) {
        print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
        print->setShortcutContext(Qt::WindowShortcut);
    }
    SetHelpItemText(this, "&Help on Nonparametrics Form");
}

int TNPForm::Column(const QComboBox* box) const { return box->currentIndex() < 0 ? 0 : box->currentData().toInt(); }

void TNPForm::FormActivate() {
    Session& s = session();
    EnsureDataCurrent(s);
    if (filledVersion_ != s.DataVersion || group1_->count() == 0) {
        filledVersion_ = s.DataVersion;
        for (QComboBox* c : {group1_, group2_, measure_, groups_}) {
            c->blockSignals(true);
            c->clear();
            if (HaveData(s))
                for (int col = 1; col <= MaxCol(s); ++col) c->addItem(Q(ColumnName(s, col)), col);
            c->blockSignals(false);
        }
        ComboBox_GroupsChange();
    }
    calc_->setEnabled(group1_->count() > 0);
}

void TNPForm::RadioGroup_TestClick() {
    const int t = std::max(0, test_->checkedId());
    const bool twoSample = t == 2 || t == 3;
    pages_->setTabVisible(1, twoSample);
    if (!twoSample) pages_->setCurrentIndex(0);
    group2_->setVisible(t > 1);
    group2Label_->setVisible(t > 1);
    location_->setVisible(t <= 1);
    locationLabel_->setVisible(t <= 1);
    hyp_->setVisible(t != 6);
    const int keep = std::max(0, hyp_->currentIndex());
    hyp_->blockSignals(true);
    hyp_->clear();
    for (const std::string& item : NPHypothesisItems(static_cast<NPTest>(t))) hyp_->addItem(Q(item));
    hyp_->setCurrentIndex(keep);
    hyp_->blockSignals(false);
    RadioGroup_HypClick();
}

void TNPForm::RadioGroup_HypClick() { includeEqual_->setVisible(test_->checkedId() == 0 && hyp_->currentIndex() > 0); }

void TNPForm::ComboBox_GroupsChange() {
    Session& s = session();
    const int g = Column(groups_);
    int lo = 0, hi = 0;
    if (g > 0) {
        lo = static_cast<int>(std::lround(s.DataList.ColumnLow[static_cast<std::size_t>(g)]));
        hi = static_cast<int>(std::lround(s.DataList.ColumnHigh[static_cast<std::size_t>(g)]));
    }
    for (QSpinBox* sp : {code1_, code2_}) sp->setRange(std::min(lo, hi), std::max(lo, hi));
    code1_->setValue(lo);
    code2_->setValue(hi);
    RefreshLevelTexts();
}

void TNPForm::RefreshLevelTexts() {
    Session& s = session();
    const int g = Column(groups_);
    const bool text = g > 0 && s.DataList.StringVar[static_cast<std::size_t>(g)];
    code1Text_->setText(text ? Q(GetLevelName(s, g, code1_->value())) : QString());
    code2Text_->setText(text ? Q(GetLevelName(s, g, code2_->value())) : QString());
}

NPRequest TNPForm::Request() const {
    NPRequest rq;
    rq.test = static_cast<NPTest>(std::max(0, test_->checkedId()));
    rq.byReference = pages_->isTabVisible(1) && pages_->currentIndex() == 1;
    rq.column1 = Column(group1_);
    rq.column2 = Column(group2_);
    rq.measure = Column(measure_);
    rq.groups = Column(groups_);
    rq.code1 = code1_->value();
    rq.code2 = code2_->value();
    rq.locationText = location_->text().trimmed().toStdString();
    rq.includeEqual = includeEqual_->isChecked();
    rq.hypothesis = std::max(0, hyp_->currentIndex());
    rq.confText = conf_->currentText().trimmed().toStdString();
    return rq;
}

void TNPForm::CalcButtonClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReportDocument doc;
    if (RunNPTest(session(), Request(), doc, result_, FontSizes().heading, FontSizes().body)) Pane()->ShowDocument(doc);
    QApplication::restoreOverrideCursor();
}

}  // namespace amx::gui
