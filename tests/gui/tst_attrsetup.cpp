// The attributes chart setup window: lists and fields follow the core state
// (in worksheet order), choosing "c" fixes the sizes, "&Action" refuses bad
// entries without handing anything over and passes the selections on when
// the entries are sound.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "../core/worksheet/TestSheets.h"
#include "GuiTestSupport.h"
#include "shell/WindowRegistry.h"
#include "spc/AttrSetupForm.h"

using namespace amx;
using namespace amx::gui;

class TestAttrSetup : public QObject {
    Q_OBJECT
private slots:
    void movesFieldsAndAction() {
        gui::test::TestApp app;
        Session& s = app.ctx->session;
        amx::test::LoadSheet(s, {"Defects", "Size", "Lot"},
                             {{"5", "50", "A"}, {"4", "50", "B"}, {"6", "50", "A"}, {"5", "50", "B"}});
        QVERIFY(WindowRegistry::HasClass("TForm_AttrSetup"));
        TForm_AttrSetup w(s);
        QCOMPARE(w.windowTitle(), QString("Attributes Chart Setup"));
        auto* data = w.findChild<QListWidget*>("ColDataVariablesListBox");
        auto* measures = w.findChild<QListWidget*>("ColMeasuresListBox");
        QCOMPARE(data->count(), 3);
        auto* tabs = w.findChild<QTabWidget*>("PageControl");
        QVERIFY(tabs->isTabVisible(1));

        // ">" moves the selection and reselects at its position.
        data->item(0)->setSelected(true);
        w.findChild<QToolButton*>("ColAddButton")->click();
        QCOMPARE(measures->count(), 1);
        QCOMPARE(data->count(), 2);
        QVERIFY(data->item(0)->isSelected());  // "Size" now stands at the moved entry's place
        w.findChild<QToolButton*>("ColSizeButton")->click();
        QCOMPARE(w.findChild<QLineEdit*>("ColSizeEdit")->text(), QString("Size"));
        QCOMPARE(w.findChild<QToolButton*>("ColSizeButton")->text(), QString("<"));
        QCOMPARE(w.State().fields[0].sizeColumn, 2);

        // "c": the size column goes back, both fields read 1, boxes ticked.
        w.findChild<QRadioButton*>("TypecRadio")->setChecked(true);
        QCOMPARE(w.State().fields[0].sizeColumn, 0);
        QVERIFY(w.findChild<QCheckBox*>("ColConstantCheckBox")->isChecked());
        QVERIFY(w.findChild<QCheckBox*>("RefConstantCheckBox")->isChecked());
        QCOMPARE(w.findChild<QLineEdit*>("ColSizeEdit")->text(), QString("1"));
        QCOMPARE(data->count(), 2);

        int handed = 0;
        std::size_t selections = 0;
        AttrChartHandoff::ShowHook() = [&](QWidget*, const AttrChartSetup&, std::vector<AttrSelection> sel,
                                           const QString& name) {
            ++handed;
            selections = sel.size();
            QCOMPARE(name, QString("Attributes Chart Setup Form"));
        };
        auto* stdErr = w.findChild<QLineEdit*>("StdErrEdit");
        stdErr->setText("0");
        auto* action = w.findChild<QPushButton*>("ActionButton");
        action->click();
        QCOMPARE(app.rec->Errors(), std::vector<std::string>{"Std Err Not Valid!"});
        QCOMPARE(handed, 0);
        stdErr->setText("3");
        action->click();
        QCOMPARE(handed, 1);
        QCOMPARE(selections, std::size_t(1));
        QCOMPARE(w.Committed().settings.ChartTypeName, std::string("c"));
        QVERIFY(s.DataList.IncludeCol[1]);

        // A refused action keeps what was committed.
        auto* method = w.findChild<QComboBox*>("LimitComboBox");
        auto* centre = w.findChild<QComboBox*>("CenterlineComboBox");
        centre->setCurrentIndex(2);
        emit centre->activated(2);
        QVERIFY(w.findChild<QLineEdit*>("ParameterEdit")->isVisibleTo(&w));
        action->click();
        QCOMPARE(app.rec->Errors().back(), std::string("Known Parameter Not Valid!"));
        QCOMPARE(w.Committed().settings.CenterlineName, std::string("Mean"));

        // "User Defined": the centerline hides, the user limits show.
        method->setCurrentIndex(AttrMethod::UserDefined);
        emit method->activated(AttrMethod::UserDefined);
        QVERIFY(!centre->isVisibleTo(&w));
        QVERIFY(w.findChild<QWidget*>("UserLimitsGroupBox")->isVisibleTo(&w));
        QVERIFY(!w.findChild<QLineEdit*>("ColSetsEdit")->isVisibleTo(&w));

        // An empty "Grouping Variables" list only beeps.
        tabs->setCurrentIndex(1);
        const int beeps = app.rec->beeps;
        method->setCurrentIndex(AttrMethod::Exact);
        emit method->activated(AttrMethod::Exact);
        centre->setCurrentIndex(0);
        emit centre->activated(0);
        action->click();
        QCOMPARE(app.rec->beeps, beeps + 1);
        QCOMPARE(handed, 1);
        AttrChartHandoff::ShowHook() = nullptr;
    }

    void groupingVariablesInWorksheetOrder() {
        gui::test::TestApp app;
        Session& s = app.ctx->session;
        amx::test::LoadSheet(s, {"Defects", "Size", "Lot"}, {{"5", "50", "A"}});
        TForm_AttrSetup w(s);
        w.findChild<QTabWidget*>("PageControl")->setCurrentIndex(1);
        auto* data = w.findChild<QListWidget*>("RefDataVariablesListBox");
        data->item(2)->setSelected(true);  // Lot first
        w.findChild<QToolButton*>("RefAddButton")->click();
        data->clearSelection();
        data->item(0)->setSelected(true);  // then Defects
        w.findChild<QToolButton*>("RefAddButton")->click();
        QCOMPARE(w.State().groupColumns, (std::vector<int>{1, 3}));
        QCOMPARE(w.findChild<QListWidget*>("RefGroupingListBox")->item(0)->text(), QString("Defects"));
    }

    void oneColumnWorksheet() {
        gui::test::TestApp app;
        Session& s = app.ctx->session;
        amx::test::LoadSheet(s, {"Defects"}, {{"5"}, {"4"}, {"6"}});
        TForm_AttrSetup w(s);
        QVERIFY(!w.findChild<QTabWidget*>("PageControl")->isTabVisible(1));
        QVERIFY(!w.findChild<QCheckBox*>("ColConstantCheckBox")->isVisibleTo(&w));
        QVERIFY(w.State().fields[0].constant);
        w.findChild<QPushButton*>("ActionButton")->click();
        QCOMPARE(app.rec->Errors(), std::vector<std::string>{"Sample size not given!"});
    }
};

QTEST_MAIN(TestAttrSetup)
#include "tst_attrsetup.moc"
