#include "hypothesis/OnewayForm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <cmath>

#include "help/HelpTopics.h"
#include "output/ReportPane.h"
#include "procedure/DataFileItems.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/RecentFilesMenu.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataForm.h"
#include "worksheet/DataList.h"
#include "procedure/ReportWindowParts.h"

namespace amx::gui {
namespace {

const char* kFormName = "Oneway Form";
constexpr int HelpTopicNumber = help_topic::Oneway;
constexpr int DesignWidth = 700, DesignHeight = 620;

WindowClassRegistration registration("TOnewayForm", [] { return new TOnewayForm(App().session); });

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TOnewayForm::TOnewayForm(Session& session, QWidget* parent)
    : TProcedureForm(session,
                     [] {
                         ProcedureFormOptions o;
                         o.windowTitle = "Oneway ANOVA";
                         o.defaultDecimals = 4;
                         o.clearBeforeDisplay = true;
                         o.headingSize = 10;
                         o.bodySize = 8;
                         o.helpTopic = HelpTopicNumber;
                         return o;
                     }(),
                     parent) {
    setObjectName("OnewayForm");
    auto* grid = new QGridLayout;
    measure_ = new QComboBox;
    measure_->setObjectName("ComboBox_Meas");
    groups_ = new QComboBox;
    groups_->setObjectName("ComboBox_Groups");
    for (QComboBox* c : {measure_, groups_}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(20);
    }
    auto* measureLabel = new QLabel("&Measure:");
    measureLabel->setBuddy(measure_);
    auto* groupsLabel = new QLabel("&Groups:");
    groupsLabel->setBuddy(groups_);
    low_ = new QSpinBox;
    low_->setObjectName("SpinEdit1");
    high_ = new QSpinBox;
    high_->setObjectName("SpinEdit2");
    for (QSpinBox* sp : {low_, high_}) {
        sp->setRange(-2147483647, 2147483647);
        sp->setMinimumWidth(90);
    }
    auto* lowLabel = new QLabel("&Low Group:");
    lowLabel->setBuddy(low_);
    auto* highLabel = new QLabel("High Group:");
    highLabel->setBuddy(high_);
    lowText_ = new QLabel;
    lowText_->setObjectName("LowLevelLabel");
    highText_ = new QLabel;
    highText_->setObjectName("HighLevelLabel");
    conf_ = new QComboBox;
    conf_->setObjectName("ConfComboBox");
    conf_->setEditable(true);
    conf_->addItems({"90", "95", "99"});
    conf_->setCurrentText("95");
    auto* confLabel = new QLabel("&Conf:");
    confLabel->setBuddy(conf_);

    auto* typeBox = new QGroupBox("&Type");
    typeBox->setObjectName("RadioGroup1");
    auto* typeLayout = new QVBoxLayout(typeBox);
    type_ = new QButtonGroup(this);
    const char* types[] = {"Fixed", "Random", "Kruskal-Wallis"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(types[i]);
        b->setObjectName(QString("TypeRadio%1").arg(i));
        type_->addButton(b, i);
        typeLayout->addWidget(b);
    }
    type_->button(0)->setChecked(true);
    dispersion_ = new QCheckBox("Dispersion Tests");
    dispersion_->setObjectName("DispersionCheckBox");
    calc_ = new QPushButton("&Action");
    calc_->setObjectName("CalcButton");
    calc_->setDefault(true);

    grid->addWidget(measureLabel, 0, 0);
    grid->addWidget(measure_, 0, 1, 1, 2);
    grid->addWidget(groupsLabel, 1, 0);
    grid->addWidget(groups_, 1, 1, 1, 2);
    grid->addWidget(lowLabel, 2, 0);
    grid->addWidget(low_, 2, 1);
    grid->addWidget(lowText_, 2, 2);
    grid->addWidget(highLabel, 3, 0);
    grid->addWidget(high_, 3, 1);
    grid->addWidget(highText_, 3, 2);
    grid->addWidget(confLabel, 4, 0);
    grid->addWidget(conf_, 4, 1);
    grid->addWidget(typeBox, 0, 3, 4, 1);
    grid->addWidget(dispersion_, 4, 3);
    grid->addWidget(calc_, 0, 4);
    grid->setColumnStretch(5, 1);
    InputLayout()->addLayout(grid);

    if (auto* dec = findChild<QSpinBox*>("DecimalSpinEdit")) {
        for (QLabel* l : findChildren<QLabel*>())
            if (l->buddy() == dec) l->setText("&Decimals:");
        // Every change with a number in the box runs again, a report or not.
        connect(dec, qOverload<int>(&QSpinBox::valueChanged), this, [this, dec] {
            if (!dec->cleanText().trimmed().isEmpty()) CalcButtonClick();
        });
    }
    connect(measure_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (!filling_ && i >= 0) measurePosition_ = i;
    });
    connect(groups_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (filling_ || i < 0) return;
        groupPosition_ = i;
        ComboBox_GroupsChange();
    });
    connect(low_, qOverload<int>(&QSpinBox::valueChanged), this, &TOnewayForm::RefreshLevelTexts);
    connect(high_, qOverload<int>(&QSpinBox::valueChanged), this, &TOnewayForm::RefreshLevelTexts);
    connect(type_, &QButtonGroup::idClicked, this, &TOnewayForm::TypeChanged);
    connect(calc_, &QPushButton::clicked, this, &TOnewayForm::CalcButtonClick);

    BuildCommands();
    resize(DesignWidth, DesignHeight);
    setMinimumSize(DesignWidth, DesignHeight - 250);
    FormActivate();
}

void TOnewayForm::BuildCommands() {
    AddDataFileItems(this, kFormName);
    if (auto* print = findChild<QAction*>("Print1")) {
        print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
        print->setShortcutContext(Qt::WindowShortcut);
    }
    QMenu* file = FileMenu();
    auto* recent = new RecentFilesMenu(file, [](const QString& path) {
        if (App().mainForm) App().mainForm->OpenRecentFile(path);
    });
    connect(file, &QMenu::aboutToShow, recent, &RecentFilesMenu::Refresh);
    SetHelpItemText(this, "&Help on Oneway ANOVA Form");

    QAction* plots = new QAction("Plots", this);
    plots->setObjectName("ToolButton_Plots");
    plots->setToolTip("Group Plots of the Selection");
    connect(plots, &QAction::triggered, this, &TOnewayForm::ToolButton_PlotsClick);
    plots->setEnabled(WindowRegistry::HasClass("TPlot_Form"));
    ToolBar()->addSeparator();
    ToolBar()->addAction(plots);
}

void TOnewayForm::FormActivate() {
    Session& s = session();
    EnsureDataCurrent(s);
    filling_ = true;
    measure_->clear();
    groups_->clear();
    if (HaveData(s))
        for (int c = 1; c <= MaxCol(s); ++c) {
            measure_->addItem(Q(ColumnName(s, c)), c);
            groups_->addItem(Q(ColumnName(s, c)), c);
        }
    if (measure_->count() > 0) {
        measurePosition_ = std::min(measurePosition_, measure_->count() - 1);
        groupPosition_ = std::min(groupPosition_, groups_->count() - 1);
        measure_->setCurrentIndex(measurePosition_);
        groups_->setCurrentIndex(groupPosition_);
    }
    filling_ = false;
    calc_->setEnabled(measure_->count() > 0);
    ComboBox_GroupsChange();
}

void TOnewayForm::ComboBox_GroupsChange() {
    Session& s = session();
    const int g = groups_->currentIndex() < 0 ? 0 : groups_->currentData().toInt();
    int lo = 0, hi = 0;
    if (g > 0) {
        lo = static_cast<int>(std::lround(s.DataList.ColumnLow[static_cast<std::size_t>(g)]));
        hi = static_cast<int>(std::lround(s.DataList.ColumnHigh[static_cast<std::size_t>(g)]));
    }
    for (QSpinBox* sp : {low_, high_}) sp->setRange(std::min(lo, hi), std::max(lo, hi));
    low_->setValue(lo);
    high_->setValue(hi);
    RefreshLevelTexts();
}

void TOnewayForm::RefreshLevelTexts() {
    Session& s = session();
    const int g = groups_->currentIndex() < 0 ? 0 : groups_->currentData().toInt();
    const bool text = g > 0 && s.DataList.StringVar[static_cast<std::size_t>(g)];
    lowText_->setText(text ? Q(GetLevelName(s, g, low_->value())) : QString());
    highText_->setText(text ? Q(GetLevelName(s, g, high_->value())) : QString());
}

void TOnewayForm::TypeChanged() { dispersion_->setVisible(type_->checkedId() != 2); }

OnewayRequest TOnewayForm::Request() const {
    OnewayRequest rq;
    rq.measure = measure_->currentIndex() < 0 ? 0 : measure_->currentData().toInt();
    rq.groups = groups_->currentIndex() < 0 ? 0 : groups_->currentData().toInt();
    rq.low = low_->value();
    rq.high = high_->value();
    rq.type = static_cast<OnewayType>(std::max(0, type_->checkedId()));
    rq.decimals = Decimals();
    rq.confText = conf_->currentText().trimmed().toStdString();
    rq.dispersion = dispersion_->isChecked();
    rq.clearBeforeDisplay = ClearBeforeDisplay();
    return rq;
}

void TOnewayForm::CalcButtonClick() {
    const OnewayRequest rq = Request();
    if (rq.measure == 0 || rq.groups == 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReportDocument doc = rq.clearBeforeDisplay ? ReportDocument{} : Pane()->ToDocument();
    if (RunOneway(session(), rq, doc, run_, FontSizes().heading, FontSizes().body)) {
        Pane()->ShowDocument(doc);
        Pane()->ScrollToEnd();
    }
    QApplication::restoreOverrideCursor();
}

void TOnewayForm::ToolButton_PlotsClick() {
    const OnewayRequest rq = Request();
    if (rq.measure == 0 || rq.groups == 0) return;
    StoreOnewaySelection(session(), rq);
    QWidget* w = App().registry.Ensure("TPlot_Form");
    if (!w) return;
    QMetaObject::invokeMethod(w, "ShowFromCaller", Q_ARG(QWidget*, this), Q_ARG(QString, "Oneway ANOVA Form"));
    App().registry.MarkActivated(w);
}

}  // namespace amx::gui
