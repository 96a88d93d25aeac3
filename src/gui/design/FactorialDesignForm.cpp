#include "design/FactorialDesignForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/Messages.h"
#include "design/doe/DesignLayout.h"
#include "design/doe/DesignReport.h"
#include "design/doe/DesignSetup.h"
#include "design/doe/DesignWorksheet.h"
#include "design/doe/GeneratorTable.h"
#include "procedure/ReportWindowParts.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataForm.h"

namespace amx::gui {
namespace {

WindowClassRegistration registration("TFactorialDesignForm", [] { return new TFactorialDesignForm(App().session); });

ProcedureFormOptions FormOptions() {
    ProcedureFormOptions o;
    o.windowTitle = "Create Factorial Design";
    o.helpTopic = TFactorialDesignForm::HelpTopicNumber;
    o.processIfItem = false;
    o.clearBeforeDisplay = true;
    return o;
}

enum FactorColumn { NameColumn, LowColumn, HighColumn, CenterColumn };

QString CellText(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

QSpinBox* SpinBox(QWidget* parent, const QString& name, int low, int high, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

}  // namespace

TFactorialDesignForm::TFactorialDesignForm(Session& session, QWidget* parent)
    : TProcedureForm(session, FormOptions(), parent) {
    setObjectName("FactorialDesignForm");
    HideDecimalsBox(this);  // the report holds no rounded numbers
    BuildTopRow();
    BuildCountsRow();
    auto* body = new QHBoxLayout;
    BuildFactorTable();
    body->addWidget(table_, 1);
    InputLayout()->addLayout(body);
    BuildButtons();
    connect(factors_, &QSpinBox::valueChanged, this, [this] { FactorsChange(); });
    ResetClick();
    GiveInputsTheRoom(330, 300);
    resize(760, 700);
}

void TFactorialDesignForm::BuildTopRow() {
    auto* row = new QHBoxLayout;
    factors_ = SpinBox(InputPanel(), "SpinEdit_Factors", DoeMinFactors, DoeMaxFactors, 3);
    runs_ = new QComboBox(InputPanel());
    runs_->setObjectName("ComboBox_Runs");
    // Wide enough for "32768 (full factorial)" whatever the factor count.
    runs_->setMinimumContentsLength(22);
    runs_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    generators_ = new QLineEdit(InputPanel());
    generators_->setObjectName("Edit_Generators");
    generators_->setPlaceholderText("e.g. D = ABC, E = -ABD (instead of the table's)");
    auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, InputPanel());
        l->setBuddy(buddy);
        row->addWidget(l);
        row->addWidget(buddy);
    };
    label("F&actors", factors_);
    row->addSpacing(12);
    label("R&uns", runs_);
    row->addSpacing(12);
    label("&Generators", generators_);
    row->setStretchFactor(generators_, 1);
    InputLayout()->addLayout(row);
}

void TFactorialDesignForm::BuildCountsRow() {
    auto* row = new QHBoxLayout;
    replicates_ = SpinBox(InputPanel(), "SpinEdit_Replicates", 1, DoeMaxReplicates, 1);
    centerPoints_ = SpinBox(InputPanel(), "SpinEdit_CenterPoints", 0, DoeMaxCenterPoints, 0);
    blocks_ = new QComboBox(InputPanel());
    blocks_->setObjectName("ComboBox_Blocks");
    for (int b : {1, 2, 4, 8}) blocks_->addItem(QString::number(b), b);
    randomize_ = new QCheckBox("Ra&ndomize, seed", InputPanel());
    randomize_->setObjectName("CheckBox_Randomize");
    seed_ = SpinBox(InputPanel(), "SpinEdit_Seed", 0, 999999999, 1);
    auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, InputPanel());
        l->setBuddy(buddy);
        row->addWidget(l);
        row->addWidget(buddy);
        row->addSpacing(12);
    };
    label("&Replicates", replicates_);
    label("Center p&oints per block", centerPoints_);
    label("&Blocks", blocks_);
    row->addWidget(randomize_);
    row->addWidget(seed_);
    row->addStretch(1);
    connect(randomize_, &QCheckBox::toggled, seed_, &QWidget::setEnabled);
    InputLayout()->addLayout(row);
}

void TFactorialDesignForm::BuildFactorTable() {
    table_ = new QTableWidget(DoeMaxFactors, 4, InputPanel());
    table_->setObjectName("FactorTable");
    table_->setHorizontalHeaderLabels({"Name", "Low", "High", "Center"});
    QStringList letters;
    for (int i = 0; i < DoeMaxFactors; ++i) letters << QString(QChar(DoeFactorLetter(i)));
    table_->setVerticalHeaderLabels(letters);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->verticalHeader()->setDefaultSectionSize(22);
    table_->setToolTip("Levels: two numbers, or two texts (text factors have no center value); an empty "
                       "Center is the midpoint.");
}

void TFactorialDesignForm::BuildButtons() {
    auto* row = new QHBoxLayout;
    response_ = new QLineEdit(InputPanel());
    response_->setObjectName("Edit_Response");
    auto* responseLabel = new QLabel("Res&ponse column", InputPanel());
    responseLabel->setBuddy(response_);
    row->addWidget(responseLabel);
    row->addWidget(response_);
    row->addSpacing(12);
    blockGenerators_ = new QLineEdit(InputPanel());
    blockGenerators_->setObjectName("Edit_BlockGenerators");
    blockGenerators_->setPlaceholderText("automatic");
    blockGenerators_->setToolTip("Effects to confound with blocks, e.g. ABC, CDE for 4 blocks; empty: the "
                                 "highest-order interactions the design allows.");
    auto* blockLabel = new QLabel("Bloc&k generators", InputPanel());
    blockLabel->setBuddy(blockGenerators_);
    row->addWidget(blockLabel);
    row->addWidget(blockGenerators_);
    row->addStretch(1);
    auto button = [&](const QString& caption, const QString& name, auto slot) {
        auto* b = new QPushButton(caption, InputPanel());
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    button("&Create", "Action", [this] { CreateClick(); })->setDefault(true);
    button("Rese&t", "Reset", [this] { ResetClick(); });
    InputLayout()->addLayout(row);
}

void TFactorialDesignForm::FillRunChoices() {
    const int k = factors_->value();
    const int wanted = runs_->currentData().toInt();
    const bool wasFull = runs_->count() == 0 || runs_->currentIndex() == runs_->count() - 1;
    runs_->clear();
    for (int n : StandardRunCounts(k)) {
        const QString text = n == (1 << k) ? QString("%1 (full factorial)").arg(n)
                                           : QString("%1 (1/%2 fraction)").arg(n).arg((1 << k) / n);
        runs_->addItem(text, n);
    }
    // A full factorial stays full; a fraction keeps its run count when the
    // new factor count has it, else the design becomes the full factorial.
    const int at = wasFull ? -1 : runs_->findData(wanted);
    runs_->setCurrentIndex(at >= 0 ? at : runs_->count() - 1);
}

void TFactorialDesignForm::FactorsChange() {
    const int k = factors_->value();
    for (int i = 0; i < DoeMaxFactors; ++i) table_->setRowHidden(i, i >= k);
    FillRunChoices();
}

void TFactorialDesignForm::ResetClick() {
    for (int i = 0; i < DoeMaxFactors; ++i) {
        table_->setItem(i, NameColumn, new QTableWidgetItem(QString(QChar(DoeFactorLetter(i)))));
        table_->setItem(i, LowColumn, new QTableWidgetItem("-1"));
        table_->setItem(i, HighColumn, new QTableWidgetItem("1"));
        table_->setItem(i, CenterColumn, new QTableWidgetItem(""));
    }
    factors_->setValue(3);
    generators_->clear();
    blockGenerators_->clear();
    replicates_->setValue(1);
    centerPoints_->setValue(0);
    blocks_->setCurrentIndex(0);
    randomize_->setChecked(true);
    seed_->setEnabled(true);
    seed_->setValue(static_cast<int>(QRandomGenerator::global()->bounded(1, 1000000)));
    response_->setText(QString::fromStdString(DefaultResponseColumn));
    FactorsChange();
}

bool TFactorialDesignForm::Refuse(const std::string& message) {
    session().messages->Error(message);
    return false;
}

std::optional<FactorialDesign> TFactorialDesignForm::DesignFromInputs() {
    FactorialDesign d;
    for (int i = 0; i < factors_->value(); ++i) {
        std::string error;
        auto f = FactorFromTexts(CellText(table_, i, NameColumn).toStdString(),
                                 CellText(table_, i, LowColumn).toStdString(),
                                 CellText(table_, i, HighColumn).toStdString(),
                                 CellText(table_, i, CenterColumn).toStdString(), error);
        if (!f) {
            Refuse(error);
            return std::nullopt;
        }
        d.factors.push_back(*f);
    }
    const std::string typed = generators_->text().trimmed().toStdString();
    if (!typed.empty()) {
        d.generators = SplitGeneratorList(typed);
    } else {
        std::string error;
        auto gens = GeneratorsForRuns(d.FactorCount(), runs_->currentData().toInt(), error);
        if (!gens) {
            Refuse(error);
            return std::nullopt;
        }
        d.generators = *gens;
    }
    d.replicates = replicates_->value();
    d.centerPoints = centerPoints_->value();
    d.blocks = blocks_->currentData().toInt();
    d.blockGenerators = SplitGeneratorList(blockGenerators_->text().toStdString());
    d.randomized = randomize_->isChecked();
    d.seed = d.randomized ? static_cast<unsigned long long>(seed_->value()) : 0;
    const std::string response = response_->text().trimmed().toStdString();
    d.responseColumns = {response.empty() ? DefaultResponseColumn : response};
    return d;
}

bool TFactorialDesignForm::CreateClick() {
    const auto design = DesignFromInputs();
    if (!design) return false;
    std::string error;
    const auto layout = LayOutDesign(*design, error);
    if (!layout) return Refuse(error);
    Worksheet sheet;
    WriteDesignWorksheet(*design, *layout, sheet);
    if (!App().EnsureDataEditor()->NewWorksheetFrom(std::move(sheet))) return false;
    const ReportFontSizes& sizes = FontSizes();
    WriteDesignReport(BeginReport(DesignReportTitle, {}, {}, false), *design, *layout, sizes.heading, sizes.body);
    EndReport();
    return true;
}

}  // namespace amx::gui
