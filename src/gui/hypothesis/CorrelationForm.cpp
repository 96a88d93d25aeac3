#include "hypothesis/CorrelationForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "hypothesis/TestFormParts.h"
#include "output/ReportPane.h"
#include "procedure/MenuItems.h"
#include "shell/MainForm.h"
#include "worksheet/DataForm.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataList.h"
#include "procedure/ReportWindowParts.h"

namespace amx::gui {
namespace {

// How the data editor names this window in its "Return to" item.
const char* const kCallerName = "Correlation Tests Form";

WindowClassRegistration registration("TCorrelationForm", [] { return new TCorrelationForm(App().session); });

ProcedureFormOptions Options() {
    return TestWindowOptions("Correlation Tests", TCorrelationForm::HelpTopicNumber);
}

QComboBox* ColumnCombo(Session& s, QWidget* parent, const QString& name, int selected) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    for (int c = 1; c <= MaxCol(s); ++c) combo->addItem(QString::fromStdString(ColumnTitleOrName(s, c)));
    combo->setCurrentIndex(std::clamp(selected - 1, 0, std::max(0, combo->count() - 1)));
    return combo;
}

}  // namespace

// ---- Variable Selection ------------------------------------------------------

TForm_CorrColSel::TForm_CorrColSel(Session& session, CorrColumnSelection& selection, QWidget* parent)
    : QDialog(parent), session_(session), sel_(selection) {
    setObjectName("Form_CorrColSel");
    setWindowTitle("Variable Selection");
    EnsureDataCurrent(session_);
    auto* outer = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl");

    auto* columnsPage = new QWidget;
    auto* cf = new QFormLayout(columnsPage);
    var1_ = ColumnCombo(session_, columnsPage, "Var1ComboBox", sel_.var1);
    var2_ = ColumnCombo(session_, columnsPage, "Var2ComboBox", sel_.var2);
    var3_ = ColumnCombo(session_, columnsPage, "Var3ComboBox", sel_.var3);
    cf->addRow("Variable 1:", var1_);
    cf->addRow("Variable 2:", var2_);
    var3Label_ = new QLabel("Variable 3:", columnsPage);
    cf->addRow(var3Label_, var3_);
    pages_->addTab(columnsPage, "Define Columns");

    auto* refPage = new QWidget;
    auto* rf = new QFormLayout(refPage);
    reference_ = ColumnCombo(session_, refPage, "ReferenceComboBox", sel_.reference);
    refVar1_ = ColumnCombo(session_, refPage, "RefVar1ComboBox", sel_.refVar1);
    refVar2_ = ColumnCombo(session_, refPage, "RefVar2ComboBox", sel_.refVar2);
    rf->addRow("Reference:", reference_);
    rf->addRow("Variable 1:", refVar1_);
    rf->addRow("Variable 2:", refVar2_);
    auto groupRow = [&](const QString& name, QSpinBox*& spin, QLabel*& text) {
        auto* row = new QHBoxLayout;
        spin = new QSpinBox(refPage);
        spin->setObjectName(name);
        text = new QLabel(refPage);
        row->addWidget(spin);
        row->addWidget(text, 1);
        connect(spin, &QSpinBox::valueChanged, this, [this, spin, text] { UpdateLevelText(spin, text); });
        return row;
    };
    rf->addRow("Group 1:", groupRow("Group1SpinEdit", group1_, group1Text_));
    rf->addRow("Group 2:", groupRow("Group2SpinEdit", group2_, group2Text_));
    pages_->addTab(refPage, "Define Reference");
    outer->addWidget(pages_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("OKButton");
    QPushButton* cancel = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("CancelButton");
    QPushButton* data = buttons->addButton("&Data", QDialogButtonBox::ActionRole);
    data->setObjectName("DataButton");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(data, &QPushButton::clicked, this, [this] {
        dataRequested_ = true;
        reject();
    });
    outer->addWidget(buttons);

    connect(reference_, &QComboBox::currentIndexChanged, this, [this] { ReferenceChanged(); });
    ReferenceChanged();
    group1_->setValue(static_cast<int>(sel_.group1));
    group2_->setValue(static_cast<int>(sel_.group2));
}

void TForm_CorrColSel::ReferenceChanged() {
    const int col = reference_->currentIndex() + 1;
    const TDataList& dl = session_.DataList;
    int low = 1, high = 1;
    if (col >= 1 && col < ColumnSlots && dl.Highlow[col]) {
        low = static_cast<int>(std::floor(dl.ColumnLow[col]));
        high = static_cast<int>(std::ceil(dl.ColumnHigh[col]));
    }
    for (QSpinBox* s : {group1_, group2_}) s->setRange(low, std::max(low, high));
    UpdateLevelText(group1_, group1Text_);
    UpdateLevelText(group2_, group2Text_);
}

void TForm_CorrColSel::UpdateLevelText(QSpinBox* spin, QLabel* label) {
    // A text column shows the level's text beside its number.
    const int col = reference_->currentIndex() + 1, level = spin->value();
    const TDataList& dl = session_.DataList;
    QString text;
    if (col >= 1 && col < ColumnSlots && dl.StringVar[col] && col < static_cast<int>(dl.LevelRows.size()) &&
        level >= 1 && level < static_cast<int>(dl.LevelRows[col].size()))
        text = QString::fromStdString(session_.worksheet.Cell(col, dl.LevelRows[col][level]));
    label->setText(text);
}

bool TForm_CorrColSel::GetColumns(int test) {
    const bool reference = test == 2;
    pages_->setTabVisible(0, !reference);
    pages_->setTabVisible(1, reference);
    pages_->setCurrentIndex(reference ? 1 : 0);
    var3_->setVisible(test == 3);
    var3Label_->setVisible(test == 3);
    dataRequested_ = false;
    if (exec() != QDialog::Accepted) return false;
    sel_.var1 = var1_->currentIndex() + 1;
    sel_.var2 = var2_->currentIndex() + 1;
    sel_.var3 = var3_->currentIndex() + 1;
    sel_.reference = reference_->currentIndex() + 1;
    sel_.refVar1 = refVar1_->currentIndex() + 1;
    sel_.refVar2 = refVar2_->currentIndex() + 1;
    sel_.group1 = group1_->value();
    sel_.group2 = group2_->value();
    return true;
}

// ---- Correlation Tests ---------------------------------------------------------

TCorrelationForm::TCorrelationForm(Session& session, QWidget* parent) : TProcedureForm(session, Options(), parent) {
    setObjectName("CorrelationForm");
    SetupReplacingReport(this, [this] { CalcButtonClick(); });
    SetHelpItemText(this, "&Help on Correlation Tests Form");
    HideDecimalsBox(this);
    auto calc = [this] { CalcButtonClick(); };

    auto* row = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    r12_ = AddNumberBox(this, grid, 0, 0, "&r:", "r12Edit", "0", {}, RealKey, calc);
    r34_ = AddNumberBox(this, grid, 1, 0, "r&34:", "r34Edit", "0", {}, RealKey, calc);
    r13_ = AddNumberBox(this, grid, 2, 0, "r13:", "r13Edit", "0", {}, RealKey, calc);
    rho_ = AddNumberBox(this, grid, 1, 0, "ρ:", "RhoEdit", "0", "Rho (0) for Testing", RealKey, calc);
    n1_ = AddNumberBox(this, grid, 0, 2, "&n:", "nEdit", "0", {}, IntegerKey, calc);
    n2_ = AddNumberBox(this, grid, 1, 2, "n&2:", "n2Edit", "0", {}, IntegerKey, calc);
    for (const LabelledBox* b : {&r12_, &r34_, &r13_, &rho_}) {
        QLineEdit* edit = b->edit;
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { r12EditExit(edit); });
    }
    for (const LabelledBox* b : {&n1_, &n2_}) NormaliseOnLeave(this, b->edit);

    auto* testLabel = new QLabel("&Test", InputPanel());
    test_ = new QComboBox(InputPanel());
    test_->setObjectName("TestRadioGroup");
    test_->setToolTip("Type of Test");
    test_->addItems({"One-Sample", "Two-Ind.", "Two-Dep."});
    testLabel->setBuddy(test_);
    grid->addWidget(testLabel, 0, 4, Qt::AlignRight);
    grid->addWidget(test_, 0, 5);
    hypothesis_ = AddHypothesisCombo(this, grid, 1, 4, {});
    conf_ = AddConfCombo(this, grid, 2, 4, "% Confidence");
    row->addLayout(grid);
    row->addStretch(1);

    calcButton_ = AddActionButton(this, "Display Results", calc);
    fileData_ = new QPushButton("F&ile Data", InputPanel());
    fileData_->setObjectName("BitBtn_FileData");
    fileData_->setToolTip("Compute the coefficients from worksheet columns");
    connect(fileData_, &QPushButton::clicked, this, [this] { BitBtn_FileDataClick(); });
    AddButtonColumn(row, {calcButton_, fileData_});
    InputLayout()->addLayout(row);

    // The worksheet the coefficients may come from.
    QAction* hide = findChild<QAction*>("HideForm1");
    auto* open = new QAction("&Open Data File", this);
    open->setObjectName("OpenDataFile1");
    connect(open, &QAction::triggered, this, [] {
        RunMainCommand(MainCommand::Open);
    });
    auto* editor = new QAction("&Data Editor", this);
    editor->setObjectName("FileDataEditor1");
    editor->setShortcut(Qt::Key_F4);
    editor->setShortcutContext(Qt::WindowShortcut);
    connect(editor, &QAction::triggered, this, [this] { ShowDataEditor(); });
    FileMenu()->insertAction(hide, open);
    FileMenu()->insertAction(hide, editor);
    FileMenu()->insertSeparator(hide);

    connect(test_, &QComboBox::currentIndexChanged, this, [this] { TestRadioGroupClick(); });
    connect(rho_.edit, &QLineEdit::textChanged, this, [this] { TestRadioGroupClick(); });
    TestRadioGroupClick();
    fileData_->setEnabled(HaveData(session));
    resize(700, 540);
}

void TCorrelationForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) fileData_->setEnabled(HaveData(session()));
    TProcedureForm::changeEvent(event);
}

void TCorrelationForm::VariablesVersionChanged() { selection_ = CorrColumnSelection{}; }

void TCorrelationForm::ShowDataEditor() {
    if (TDataForm* editor = App().EnsureDataEditor()) editor->ShowDataEditor(this, kCallerName);
}

void TCorrelationForm::TestRadioGroupClick() {
    const auto test = static_cast<CorrTestKind>(std::max(0, test_->currentIndex()));
    const CorrFieldLabels l = CorrTestLabels(test);
    r12_.label->setText(QString::fromStdString(l.r12));
    n1_.label->setText(QString::fromStdString(l.n1));
    if (l.showR34) r34_.label->setText(QString::fromStdString(l.r34));
    r34_.SetVisible(l.showR34);
    r13_.SetVisible(l.showR13);
    rho_.SetVisible(l.showRho);
    n2_.SetVisible(l.showN2);
    const int index = std::max(0, hypothesis_->currentIndex());
    const QSignalBlocker block(hypothesis_);
    hypothesis_->clear();
    for (int i = 0; i < 3; ++i)
        hypothesis_->addItem(QString::fromStdString(CorrHypothesisItem(test, i, rho_.edit->text().toStdString())));
    hypothesis_->setCurrentIndex(index);
}

void TCorrelationForm::r12EditExit(QLineEdit* edit) {
    int errorPos = 0;
    const long double v = ConvertExtended(RemoveCommas(edit->text().toStdString()), errorPos);
    if (errorPos == 0 && std::fabs(v) < 1) return;
    Beep(session());
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
}

void TCorrelationForm::BitBtn_FileDataClick() {
    if (!HaveData(session())) return;
    const int test = test_->currentIndex() + 1;
    bool ok = false, wantData = false;
    {
        TForm_CorrColSel dialog(session(), selection_, this);
        ok = dialog.GetColumns(test);
        wantData = dialog.DataRequested();
    }
    if (wantData) {
        ShowDataEditor();
        return;
    }
    if (!ok) return;
    CorrelationTestRequest rq = Request();
    if (!CorrelationFileData(session(), selection_, rq)) return;
    Pane()->clear();
    r12_.edit->setText(QString::fromStdString(rq.r12Text));
    r34_.edit->setText(QString::fromStdString(rq.r34Text));
    r13_.edit->setText(QString::fromStdString(rq.r13Text));
    n1_.edit->setText(QString::fromStdString(rq.n1Text));
    n2_.edit->setText(QString::fromStdString(rq.n2Text));
}

CorrelationTestRequest TCorrelationForm::Request() const {
    CorrelationTestRequest rq;
    rq.test = static_cast<CorrTestKind>(std::max(0, test_->currentIndex()));
    rq.r12Text = r12_.edit->text().toStdString();
    rq.r34Text = r34_.edit->text().toStdString();
    rq.r13Text = r13_.edit->text().toStdString();
    rq.rhoText = rho_.edit->text().toStdString();
    rq.n1Text = n1_.edit->text().toStdString();
    rq.n2Text = n2_.edit->text().toStdString();
    rq.confText = conf_->currentText().toStdString();
    rq.hypothesis = hypothesis_->currentIndex();
    rq.headingSize = FontSizes().heading;
    rq.bodySize = FontSizes().body;
    return rq;
}

void TCorrelationForm::CalcButtonClick() {
    ReportDocument doc;
    doc.defaultFont = Pane()->defaultFont;
    last_ = RunCorrelationTest(session(), Request(), doc);
    if (!last_.Failed()) Pane()->ShowDocument(doc);
}

}  // namespace amx::gui
