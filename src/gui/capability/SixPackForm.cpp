#include "capability/SixPackForm.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>

#include "charts/CapabilityPages.h"
#include "procedure/ColumnChoice.h"
#include "procedure/DataFileItems.h"
#include "report/ResultTable.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

namespace amx::gui {
namespace {

const QString Caption = "Capability Six-Pack";

WindowClassRegistration registration("TForm_SixPack", [] { return new TForm_SixPack(App().session); });

ProcedureFormOptions FormOptions() {
    ProcedureFormOptions o;
    o.windowTitle = Caption;
    o.defaultDecimals = 4;
    o.minDecimals = 1;
    o.clearBeforeDisplay = true;
    o.helpTopic = TForm_SixPack::HelpTopicNumber;
    return o;
}

}  // namespace

TForm_SixPack::TForm_SixPack(Session& session, QWidget* parent) : TProcedureForm(session, FormOptions(), parent) {
    setObjectName("Form_SixPack");
    if (auto* help = findChild<QAction*>("Help1")) help->setText("&Help on Capability Six-Pack");
    auto* row = new QHBoxLayout;
    measure_ = new QComboBox;
    measure_->setObjectName("MeasureComboBox");
    measure_->setMinimumContentsLength(16);
    size_ = new QSpinBox;
    size_->setObjectName("SubgroupSizeSpinEdit");
    size_->setRange(1, 999);
    size_->setValue(5);
    size_->setToolTip("1: individual values (I/MR chart)");
    sample_ = new QComboBox;
    sample_->setObjectName("SampleComboBox");
    sample_->setMinimumContentsLength(12);
    calc_ = new QPushButton("&Action");
    calc_->setObjectName("CalcButton");
    calc_->setToolTip("Display the Six-Pack");
    calc_->setDefault(true);
    row->addWidget(BuddyLabel("&Measure:", measure_));
    row->addWidget(measure_);
    row->addSpacing(12);
    row->addWidget(BuddyLabel("Subgroup &Size:", size_));
    row->addWidget(size_);
    row->addSpacing(12);
    row->addWidget(BuddyLabel("or Sample &Variable:", sample_));
    row->addWidget(sample_);
    row->addSpacing(12);
    row->addWidget(calc_);
    row->addStretch(1);
    InputLayout()->addLayout(row);
    page_ = new SixPackPage;
    page_->setMinimumSize(900, 560);
    InputLayout()->addWidget(page_, 1);
    // The page takes the room; the report below holds the indices.
    GiveInputsTheRoom(760, 140);

    AddDataFileItems(this, "Capability Six-Pack Form");
    AddChartPageCommands(page_, this, *session.messages, FileMenu(), findChild<QAction*>("Print1"), ToolBar());
    SetSketch(ChartPageSketch(page_));

    connect(sample_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { size_->setEnabled(ColumnOfChoice(sample_) == 0); });
    connect(calc_, &QPushButton::clicked, this, &TForm_SixPack::CalcButtonClick);
    resize(1240, 900);
    FormActivate();
}

void TForm_SixPack::FormActivate() {
    FillColumnChoice(measure_, session());
    FillColumnChoice(sample_, session(), "(None)");
    size_->setEnabled(ColumnOfChoice(sample_) == 0);
    calc_->setEnabled(measure_->count() > 0);
}

void TForm_SixPack::DataVersionChanged() {
    // The page describes data that are gone.
    result_ = SixPackResult{};
    page_->Draw(result_, QString());
}

void TForm_SixPack::CalcButtonClick() {
    SixPackRequest req;
    req.measure = ColumnOfChoice(measure_);
    req.sampleColumn = ColumnOfChoice(sample_);
    req.subgroupSize = req.sampleColumn > 0 ? 1 : size_->value();
    req.decimals = Decimals();
    SixPackResult r = AnalyseSixPack(session(), req);
    if (!r.ok) return;
    result_ = std::move(r);
    page_->Draw(result_, QString::fromStdString(session().UserChartTitle));
    OutputWriter& w = BeginReport(Caption.toStdString(), {result_.title});
    w.SetFontCourier();
    for (const std::string& line : ResultTableLines(result_.indices)) w.WriteLine(line);
    EndReport();
}

}  // namespace amx::gui
