#include "hypothesis/MeanTestForm.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "modifications/KeyFilterAdapter.h"
#include "output/ReportPane.h"
#include "procedure/MenuItems.h"
#include "session/Session.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/ScreenFit.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataForm.h"
#include "worksheet/DataList.h"
#include "procedure/ReportWindowParts.h"

namespace amx::gui {
namespace {

WindowClassRegistration registration("TT_testForm", [] { return new TT_testForm(App().session); });

const char* kFormName = "Mean/Dispersion Tests Form";
QString Q(const std::string& s) { return QString::fromStdString(s); }

QButtonGroup* RadioGroup(QGroupBox* box, const QString& name, const QStringList& items, int checked) {
    box->setObjectName(name);
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        radio->setObjectName(QString("%1_%2").arg(name).arg(i));
        group->addButton(radio, i);
        layout->addWidget(radio);
        if (i == checked) radio->setChecked(true);
    }
    return group;
}

void FillColumnList(const Session& s, QListWidget* list) {
    list->clear();
    for (int c = 1; c <= MaxCol(s); ++c) list->addItem(Q(ColumnName(s, c)));
}

int Row(const QListWidget* list) { return list->currentRow() < 0 ? 1 : list->currentRow() + 1; }

}  // namespace

// ---- output window ------------------------------------------------------------

TTFOutputForm::TTFOutputForm(Session& session, QWidget* parent)
    : TProcedureForm(session,
                     [] {
                         ProcedureFormOptions o;
                         o.windowTitle = "Mean/Dispersion Tests Output";
                         o.headingSize = 10;
                         o.bodySize = 9;
                         o.clearBeforeDisplay = true;
                         o.helpTopic = TT_testForm::HelpTopicNumber;
                         o.processIfItem = false;
                         return o;
                     }(),
                     parent) {
    setObjectName("TTFOutputForm");
    // The decimals belong to the test window.
    if (auto* spin = findChild<QSpinBox*>("DecimalSpinEdit")) spin->hide();
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == "Decimals:") l->hide();
    InputPanel()->hide();
    Pane()->setLineWrapMode(QTextEdit::NoWrap);
    if (auto* print = findChild<QAction*>("Print1")) {
        print->setShortcut(QKeySequence::Print);
        print->setShortcutContext(Qt::WindowShortcut);
    }
    resize(720, 560);
}

bool TTFOutputForm::WriteRun(const std::function<bool(ReportDocument&, bool, int, int)>& write) {
    const ReportDocument before = Pane()->ToDocument();
    ReportDocument doc = before;
    doc.defaultFont.size = FontSizes().body;
    if (!write(doc, ClearBeforeDisplay(), FontSizes().heading, FontSizes().body)) return false;
    Pane()->ShowAppended(before, doc);
    Pane()->ScrollToEnd();
    return true;
}

// ---- selection dialog -----------------------------------------------------------

TColSel_Form::TColSel_Form(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("TColSel_Form");
    setWindowTitle("Variable Selection");
    seenDataVersion_ = session.DataVersion;
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl");

    auto* cols = new QWidget;
    auto* cl = new QGridLayout(cols);
    group1_ = new QListWidget;
    group1_->setObjectName("ListBox_Group1");
    group2_ = new QListWidget;
    group2_->setObjectName("ListBox_Group2");
    auto* g1 = new QLabel("Group 1:");
    g1->setBuddy(group1_);
    group2Label_ = new QLabel("Group 2:");
    group2Label_->setBuddy(group2_);
    pairs_ = new QCheckBox("&Exclude Incomplete Pairs");
    pairs_->setObjectName("CheckBox_Pairs");
    cl->addWidget(g1, 0, 0);
    cl->addWidget(group2Label_, 0, 1);
    cl->addWidget(group1_, 1, 0);
    cl->addWidget(group2_, 1, 1);
    cl->addWidget(pairs_, 2, 0, 1, 2);
    pages_->addTab(cols, "Define Columns");

    auto* ref = new QWidget;
    auto* rl = new QGridLayout(ref);
    data_ = new QListWidget;
    data_->setObjectName("ListBox_Data");
    reference_ = new QListWidget;
    reference_->setObjectName("ListBox_Reference");
    auto* dl = new QLabel("Data:");
    dl->setBuddy(data_);
    auto* rfl = new QLabel("Reference:");
    rfl->setBuddy(reference_);
    level1_ = new QSpinBox;
    level1_->setObjectName("SpinEdit_Group1");
    level2_ = new QSpinBox;
    level2_->setObjectName("SpinEdit_Group2");
    for (QSpinBox* sp : {level1_, level2_}) sp->setRange(-2147483647, 2147483647);
    level1Text_ = new QLabel;
    level1Text_->setObjectName("Label_Level1");
    level2Text_ = new QLabel;
    level2Text_->setObjectName("Label_Level2");
    auto* l1 = new QLabel("Group 1:");
    l1->setBuddy(level1_);
    level2Caption_ = new QLabel("Group 2:");
    level2Caption_->setBuddy(level2_);
    rl->addWidget(dl, 0, 0);
    rl->addWidget(rfl, 0, 1, 1, 2);
    rl->addWidget(data_, 1, 0, 3, 1);
    rl->addWidget(reference_, 1, 1, 1, 2);
    rl->addWidget(l1, 2, 1);
    rl->addWidget(level1_, 2, 2);
    rl->addWidget(level1Text_, 2, 3);
    rl->addWidget(level2Caption_, 3, 1);
    rl->addWidget(level2_, 3, 2);
    rl->addWidget(level2Text_, 3, 3);
    pages_->addTab(ref, "Define Reference");
    layout->addWidget(pages_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* dataButton = buttons->addButton("&Data", QDialogButtonBox::ActionRole);
    dataButton->setObjectName("DataButton");
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OKButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelButton");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TColSel_Form::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        OKClose = false;
        reject();
    });
    connect(dataButton, &QPushButton::clicked, this, [this] {
        // Closes without touching OKClose: a confirmation given earlier still counts.
        done(QDialog::Rejected);
        App().EnsureDataEditor()->ShowDataEditor(parentWidget(), "T/F Tests Form");
    });
    connect(reference_, &QListWidget::currentRowChanged, this, [this] { ReferenceChanged(); });
    connect(level1_, &QSpinBox::valueChanged, this, [this] { UpdateLevelTexts(); });
    connect(level2_, &QSpinBox::valueChanged, this, [this] { UpdateLevelTexts(); });
    resize(520, 360);
}

void TColSel_Form::FillLists() {
    if (session_.DataVersion != seenDataVersion_) {
        seenDataVersion_ = session_.DataVersion;
        pages_->setCurrentIndex(0);
        SelectedCol1 = SelectedCol2 = ReferenceCol = DataCol = 1;
        Reference1 = Reference2 = 1;
    }
    for (QListWidget* l : {group1_, group2_, data_, reference_}) {
        QSignalBlocker block(l);
        FillColumnList(session_, l);
    }
    auto select = [](QListWidget* l, int col) {
        QSignalBlocker block(l);
        if (l->count() > 0) l->setCurrentRow(std::clamp(col, 1, l->count()) - 1);
    };
    select(group1_, SelectedCol1);
    select(group2_, SelectedCol2);
    select(data_, DataCol);
    select(reference_, ReferenceCol);
    const std::int32_t r1 = Reference1, r2 = Reference2;
    ReferenceChanged();
    // The stored levels come back when the column still has them.
    if (r1 >= level1_->minimum() && r1 <= level1_->maximum()) level1_->setValue(r1);
    if (r2 >= level2_->minimum() && r2 <= level2_->maximum()) level2_->setValue(r2);
    UpdateLevelTexts();
}

void TColSel_Form::ReferenceChanged() {
    const int col = Row(reference_);
    const TDataList& dl = session_.DataList;
    int low = 1, high = 1;
    if (col >= 1 && col < ColumnSlots && dl.Highlow[static_cast<size_t>(col)]) {
        low = static_cast<int>(std::max(-2147483647.0, dl.ColumnLow[static_cast<size_t>(col)]));
        high = static_cast<int>(std::min(2147483647.0, dl.ColumnHigh[static_cast<size_t>(col)]));
    }
    for (QSpinBox* sp : {level1_, level2_}) {
        QSignalBlocker block(sp);
        sp->setRange(low, std::max(low, high));
    }
    level1_->setValue(low);
    level2_->setValue(std::max(low, high));
    UpdateLevelTexts();
}

void TColSel_Form::UpdateLevelTexts() {
    const int col = Row(reference_);
    const bool text = col >= 1 && col < ColumnSlots && session_.DataList.StringVar[static_cast<size_t>(col)];
    level1Text_->setText(text ? Q(GetLevelName(session_, col, level1_->value())) : QString());
    level2Text_->setText(text ? Q(GetLevelName(session_, col, level2_->value())) : QString());
}

void TColSel_Form::Prepare(int CStest) {
    TwoSample = CStest > 2;
    for (QWidget* w : std::initializer_list<QWidget*>{group2_, group2Label_, pairs_, level2_, level2Caption_,
                                                      level2Text_})
        w->setVisible(TwoSample);
    pages_->setTabVisible(1, CStest != 4);
    if (CStest == 4) pages_->setCurrentIndex(0);
    FillLists();
}

bool TColSel_Form::GetColumns(int CStest) {
    Prepare(CStest);
    return exec() == QDialog::Accepted;
}

void TColSel_Form::OkClick() {
    byReference = pages_->currentIndex() == 1;
    if (byReference) {
        ReferenceCol = Row(reference_);
        DataCol = Row(data_);
        Reference1 = level1_->value();
        Reference2 = level2_->value();
    } else {
        SelectedCol1 = Row(group1_);
        SelectedCol2 = Row(group2_);
        excludeIncomplete = pairs_->isChecked();
    }
    OKClose = true;
    accept();
}

MeanTestSelection TColSel_Form::Selection() const {
    MeanTestSelection sel;
    sel.byReference = byReference;
    sel.col1 = SelectedCol1;
    sel.col2 = SelectedCol2;
    sel.excludeIncomplete = excludeIncomplete;
    sel.dataCol = DataCol;
    sel.referenceCol = ReferenceCol;
    sel.level1 = Reference1;
    sel.level2 = Reference2;
    return sel;
}

// ---- test window ----------------------------------------------------------------

TT_testForm::TT_testForm(Session& session, QWidget* parent)
    : TProcedureForm(session,
                     [] {
                         ProcedureFormOptions o;
                         o.windowTitle = "Mean/Dispersion Tests";
                         o.defaultDecimals = 4;
                         o.helpTopic = HelpTopicNumber;
                         return o;
                     }(),
                     parent) {
    setObjectName("TT_testForm");
    // The report goes to the output window: no pane here, and nothing of it
    // to save or print.
    Pane()->hide();
    if (auto* clear = findChild<QCheckBox*>("ClearCheckBox")) clear->hide();
    for (const char* name : {"SaveAs1", "Print1", "IncreaseFont1", "DecreaseFont1"})
        if (auto* a = findChild<QAction*>(name)) a->setVisible(false);
    SetHelpItemText(this, "&Help on Mean/Dispersion Tests");

    QMenu* file = FileMenu();
    QAction* first = file->actions().isEmpty() ? nullptr : file->actions().first();
    auto* items = new QMenu(this);
    QAction* open = AddMenuItem(this, items, "&Open Data File", "OpenDataFile1", QKeySequence::Open);
    connect(open, &QAction::triggered, this, [] {
        RunMainCommand(MainCommand::Open);
    });
    QAction* editor = AddMenuItem(this, items, "&Data Editor", "DataEditor2", Qt::Key_F4);
    connect(editor, &QAction::triggered, this, [this] { App().EnsureDataEditor()->ShowDataEditor(this, kFormName); });
    QAction* view = AddMenuItem(this, items, "&View T/F Output", "ViewOutput1");
    connect(view, &QAction::triggered, this, [this] { App().registry.ShowWindow(OutputForm()); });
    for (QAction* a : items->actions()) file->insertAction(first, a);
    file->insertSeparator(first);
    ToolBar()->addSeparator();
    ToolBar()->addAction(view);

    auto* top = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    caption1_ = new QLabel("Group1");
    caption1_->setObjectName("Label_Group1");
    caption2_ = new QLabel("Group2");
    caption2_->setObjectName("Label_Group2");
    bar1_ = new QLabel("_");
    bar2_ = new QLabel("_");
    grid->addWidget(caption1_, 0, 1);
    grid->addWidget(caption2_, 0, 3);
    grid->addWidget(bar1_, 1, 0, Qt::AlignRight | Qt::AlignBottom);
    grid->addWidget(bar2_, 1, 2, Qt::AlignRight | Qt::AlignBottom);
    auto place = [&](MeanTestField f, const QString& name, int row, int col) {
        QLineEdit* e = AddField(f, name);
        auto* label = new QLabel;
        label->setObjectName("Label_" + name);
        label->setBuddy(e);
        labels_[f] = label;
        grid->addWidget(label, row, col, Qt::AlignRight);
        grid->addWidget(e, row, col + 1);
    };
    place(MeanTestField::Mean1, "Mean1Edit", 2, 0);
    place(MeanTestField::Mean2, "mean2edit", 2, 2);
    place(MeanTestField::Disp1, "Std1Edit", 3, 0);
    place(MeanTestField::Disp2, "Std2Edit", 3, 2);
    place(MeanTestField::N1, "n1edit", 4, 0);
    place(MeanTestField::N2, "n2edit", 4, 2);
    place(MeanTestField::R12, "r12edit", 5, 0);
    place(MeanTestField::Dfs, "dfsEdit", 5, 2);
    conf_ = new QComboBox;
    conf_->setObjectName("ConfComboBox");
    conf_->setEditable(true);
    conf_->addItems({"90", "95", "99"});
    conf_->setCurrentText("95");
    new KeyFilterAdapter(conf_->lineEdit(), ComboRealKey, session.messages);
    auto* confLabel = new QLabel("C&onf:");
    confLabel->setBuddy(conf_);
    grid->addWidget(confLabel, 6, 0, Qt::AlignRight);
    grid->addWidget(conf_, 6, 1);
    connect(conf_, &QComboBox::currentTextChanged, this, [this] { ConfChanged(); });
    grid->setRowStretch(7, 1);
    top->addLayout(grid);

    auto* choices = new QGridLayout;
    auto* testBox = new QGroupBox("&Test");
    testGroup_ = RadioGroup(testBox, "RadioGroup_Test",
                            {"One-Sample Mean Test", "One-Sample Variance Test", "Two-Sample Independent Tests",
                             "Two-Sample Dependent Tests"},
                            2);
    dfBox_ = new QGroupBox("df Calculations");
    dfGroup_ = RadioGroup(dfBox_, "RadioGroup_df", {"Standard", "df from MSE", "\u03c3 Known"}, 0);
    hypMeansBox_ = new QGroupBox("&Hyp Means");
    hypMeans_ = RadioGroup(hypMeansBox_, "RadioGroup_HypMeans", {"", "", ""}, 0);
    hypVarBox_ = new QGroupBox("Hyp Variance");
    hypVar_ = RadioGroup(hypVarBox_, "RadioGroup_HypVar", {"", "", ""}, 0);
    auto* varBox = new QGroupBox("&Variance");
    varGroup_ = RadioGroup(varBox, "RadioGroup_Var", {"Enter Standard Deviation", "Enter Variance"}, 0);
    choices->addWidget(testBox, 0, 0);
    choices->addWidget(dfBox_, 0, 1);
    choices->addWidget(varBox, 1, 0);
    choices->addWidget(hypMeansBox_, 1, 1);
    choices->addWidget(hypVarBox_, 1, 2);
    top->addLayout(choices);

    auto* buttons = new QVBoxLayout;
    calcButton_ = new QPushButton("&Action");
    calcButton_->setObjectName("CalcButton");
    calcButton_->setDefault(true);
    fileButton_ = new QPushButton("F&ile Data");
    fileButton_->setObjectName("Button_FileData");
    resetButton_ = new QPushButton("Reset");
    resetButton_->setObjectName("ResetButton");
    buttons->addWidget(calcButton_);
    buttons->addWidget(fileButton_);
    buttons->addWidget(resetButton_);
    buttons->addStretch(1);
    top->addLayout(buttons);
    InputLayout()->addLayout(top);

    connect(calcButton_, &QPushButton::clicked, this, &TT_testForm::CalcButtonClick);
    connect(fileButton_, &QPushButton::clicked, this, &TT_testForm::Button_FileDataClick);
    connect(resetButton_, &QPushButton::clicked, this, &TT_testForm::ResetClick);
    connect(testGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        model_.SetTest(static_cast<MeanTestType>(id + 1));
        Click_SetVisibles();
    });
    connect(dfGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        model_.dfChoice = static_cast<MeanTestDf>(id);
        Click_SetVisibles();
    });
    connect(hypMeans_, &QButtonGroup::idClicked, this, [this](int id) { model_.hypMeans = id; });
    connect(hypVar_, &QButtonGroup::idClicked, this, [this](int id) { model_.hypVariance = id; });
    connect(varGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        model_.SetVarianceEntry(this->session(), id == 1);
        Click_SetVisibles();
    });
    if (auto* dec = findChild<QSpinBox*>("DecimalSpinEdit"))
        connect(dec, &QSpinBox::valueChanged, this, [this, dec] {
            if (filling_ || dec->cleanText().trimmed().isEmpty()) return;
            model_.SetDecimals(this->session(), dec->value());
            ShowFieldTexts();
        });

    colSel_ = new TColSel_Form(session, this);
    fields_[MeanTestField::Mean1]->setFocus();
    Click_SetVisibles();
    fileButton_->setEnabled(HaveData(session));
    resize(900, 330);
}

QLineEdit* TT_testForm::AddField(MeanTestField f, const QString& name) {
    auto* e = new QLineEdit("0");
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(140);
    KeyFilterAdapter::Filter filter = RealKey;
    if (f == MeanTestField::Disp1 || f == MeanTestField::Disp2) filter = PositiveRealKey;
    if (f == MeanTestField::N1 || f == MeanTestField::N2 || f == MeanTestField::Dfs) filter = IntegerKey;
    new KeyFilterAdapter(e, filter, session().messages);
    fields_[f] = e;
    connect(e, &QLineEdit::textEdited, this, [this, f] { FieldEdited(f); });
    connect(e, &QLineEdit::editingFinished, this, [this, f] { FieldLeft(f); });
    // Return presses the default button, "&Action".
    connect(e, &QLineEdit::returnPressed, this, &TT_testForm::CalcButtonClick);
    return e;
}

QLineEdit* TT_testForm::Field(MeanTestField f) const {
    auto it = fields_.find(f);
    return it == fields_.end() ? nullptr : it->second;
}

void TT_testForm::FieldEdited(MeanTestField f) { model_.FieldTyped(f); }

bool TT_testForm::FieldLeft(MeanTestField f) {
    if (filling_) return true;
    QLineEdit* e = fields_[f];
    const bool ok = model_.FieldExit(session(), f, e->text().toStdString());
    ShowFieldTexts();
    if (!ok) QTimer::singleShot(0, e, [e] { e->setFocus(); });
    return ok;
}

void TT_testForm::ConfChanged() {
    if (filling_) return;
    model_.FieldExit(session(), MeanTestField::Conf, conf_->currentText().toStdString());
}

void TT_testForm::ShowFieldTexts() {
    filling_ = true;
    const std::pair<MeanTestField, const std::string*> texts[] = {
        {MeanTestField::Mean1, &model_.mean1Text}, {MeanTestField::Mean2, &model_.mean2Text},
        {MeanTestField::Disp1, &model_.disp1Text}, {MeanTestField::Disp2, &model_.disp2Text},
        {MeanTestField::N1, &model_.n1Text},       {MeanTestField::N2, &model_.n2Text},
        {MeanTestField::R12, &model_.r12Text},     {MeanTestField::Dfs, &model_.dfsText}};
    for (const auto& [f, text] : texts)
        if (fields_[f]->text() != Q(*text)) fields_[f]->setText(Q(*text));
    caption1_->setText(Q(model_.caption1));
    caption2_->setText(Q(model_.caption2));
    filling_ = false;
}

void TT_testForm::Click_SetVisibles() {
    const MeanDispersionTests& m = model_;
    const bool T2 = m.test == MeanTestType::OneVariance;
    labels_[MeanTestField::Mean1]->setText("&X1:");
    labels_[MeanTestField::Mean2]->setText(Q(m.Mean2Caption()));
    labels_[MeanTestField::Disp1]->setText(Q(m.Disp1Caption()));
    labels_[MeanTestField::Disp2]->setText(Q(m.Disp2Caption()));
    labels_[MeanTestField::N1]->setText("&n1:");
    labels_[MeanTestField::N2]->setText("n2:");
    labels_[MeanTestField::R12]->setText("&r12:");
    labels_[MeanTestField::Dfs]->setText("df(s):");
    auto show = [this](MeanTestField f, bool visible) {
        fields_[f]->setVisible(visible);
        labels_[f]->setVisible(visible);
    };
    show(MeanTestField::Mean1, m.ShowMeans());
    show(MeanTestField::Mean2, m.ShowMeans());
    show(MeanTestField::Disp2, m.ShowDisp2());
    show(MeanTestField::N2, m.ShowN2());
    show(MeanTestField::R12, m.ShowR12());
    show(MeanTestField::Dfs, m.ShowDfs());
    bar1_->setVisible(!T2);
    bar2_->setVisible(m.test == MeanTestType::Independent || m.test == MeanTestType::Paired);
    dfBox_->setVisible(m.ShowDfChoice());
    hypMeansBox_->setVisible(m.ShowMeans());
    hypVarBox_->setVisible(m.ShowHypVariance());
    for (int k = 0; k < 3; ++k) {
        hypMeans_->button(k)->setText(Q(m.HypMeansItem(k)));
        hypVar_->button(k)->setText(Q(m.HypVarianceItem(k)));
    }
    ShowFieldTexts();
}

TTFOutputForm* TT_testForm::OutputForm() {
    if (!output_) {
        output_ = new TTFOutputForm(session());
        PlaceCascaded(output_, this);
        App().registry.Track(output_);
    }
    output_->SetCaller(this, "Mean/Dispersion Tests");
    return output_;
}

void TT_testForm::CalcButtonClick() {
    // The field being edited counts as left.
    // A refused value (r12 beyond ±1) keeps the focus and stops the run.
    for (const auto& [f, e] : fields_)
        if (e->hasFocus() && !FieldLeft(f)) return;
    if (conf_->hasFocus() || conf_->lineEdit()->hasFocus()) ConfChanged();
    TTFOutputForm* out = OutputForm();
    const bool written = out->WriteRun([this](ReportDocument& doc, bool clear, int heading, int body) {
        return model_.Calculate(session(), doc, clear, heading, body);
    });
    ShowFieldTexts();
    if (written) App().registry.ShowWindow(out);
}

void TT_testForm::Button_FileDataClick() {
    // Only OK loads: leaving through "&Data" to edit the worksheet loads
    // nothing, whatever an earlier OK left behind.
    if (colSel_->GetColumns(static_cast<int>(model_.test)) && colSel_->OKClose) LoadSelection();
}

void TT_testForm::LoadSelection() {
    if (!model_.LoadFromWorksheet(session(), colSel_->Selection())) return;
    setWindowTitle(Q(model_.windowCaption));
    ShowFieldTexts();
}

void TT_testForm::ResetClick() {
    model_.Reset();
    filling_ = true;
    testGroup_->button(2)->setChecked(true);
    for (QButtonGroup* g : {dfGroup_, hypMeans_, hypVar_, varGroup_}) g->button(0)->setChecked(true);
    conf_->setCurrentText("95");
    if (auto* dec = findChild<QSpinBox*>("DecimalSpinEdit")) dec->setValue(4);
    filling_ = false;
    setWindowTitle(Q(model_.windowCaption));
    Click_SetVisibles();
}

void TT_testForm::changeEvent(QEvent* event) {
    TProcedureForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) fileButton_->setEnabled(HaveData(session()));
}

}  // namespace amx::gui
