// The design windows: the sample-size pages keep their own reports and show
// or hide fields with their choices, the power curve recomputes on a new
// decimals value, random sequences fill the pane, and the EMS window writes
// into its output window.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include "GuiTestSupport.h"
#include "common/Messages.h"
#include "design/EMSForm.h"
#include "design/PowerForm.h"
#include "design/RandomForm.h"
#include "design/SampleSizeForm.h"
#include "output/ReportPane.h"
#include "session/Session.h"
#include "shell/MainForm.h"
#include "shell/ScreenFit.h"
#include "shell/WindowRegistry.h"

using namespace amx;
using namespace amx::gui;

class TestDesign : public QObject {
    Q_OBJECT

private slots:
    void registered() {
        for (const char* cls : {"TSampleSizeForm", "TPowerForm", "TRandomForm", "TEMS_form"})
            QVERIFY2(WindowRegistry::HasClass(cls), cls);
        // Registered windows enable their D&esign menu items.
        test::TestApp app;
        TAmbroluxMainForm main({}, app.Path("locks"));
        for (const char* item : {"RandomNumbers1", "SampleSize1", "PowerCurves1", "EMS1"}) {
            auto* action = main.findChild<QAction*>(item);
            QVERIFY2(action && action->isEnabled(), item);
        }
    }

    void sampleSizePagesKeepTheirReports() {
        Session session;
        RecordingMessages rec;
        session.messages = &rec;
        TSampleSizeForm form(session);
        form.show();
        auto* calc = form.findChild<QPushButton*>("Calc_Button");
        calc->click();
        QVERIFY(form.Pane()->Text().contains("   n = 13\tPower = 0.9104"));
        form.SetPage(SampleSizePage::Anova);
        QCOMPARE(form.Pane()->Text(), QString());
        calc->click();
        QVERIFY(form.Pane()->Text().contains("   n = 30\tPower = 0.9071"));
        form.SetPage(SampleSizePage::Means);
        QVERIFY(form.Pane()->Text().contains("   n = 13\tPower = 0.9104"));

        // Two-Sample relabels the proportions; Power swaps β for n.
        form.SetPage(SampleSizePage::Proportions);
        auto* page = form.findChild<QWidget*>("TabSheet3");
        page->findChild<QRadioButton*>("RadioGroup_Sample_2")->click();
        QStringList labels;
        for (auto* l : page->findChildren<QLabel*>()) labels << l->text();
        QVERIFY(labels.contains("π(&1):") && labels.contains("π(&2):"));
        auto* n = page->findChild<QLineEdit*>("Edit_N");
        QVERIFY(n->isHidden());
        page->findChild<QCheckBox*>("CheckBox_Power")->setChecked(true);
        QVERIFY(!n->isHidden());
        QVERIFY(page->findChild<QLineEdit*>("Edit_Beta")->isHidden());
        // Estimation hides Power, Tails, β and n.
        page->findChild<QRadioButton*>("RadioGroup_Sample_0")->click();
        QVERIFY(n->isHidden());
        QVERIFY(page->findChild<QCheckBox*>("CheckBox_Power")->isHidden());

        // A refusal leaves only the heading.
        form.SetPage(SampleSizePage::Correlations);
        form.findChild<QWidget*>("TabSheet6")->findChild<QLineEdit*>("Edit_Rho1")->setText("1");
        calc->click();
        QCOMPARE(rec.entries.back().text, std::string("ρ must be between -1 and 1!"));
        QCOMPARE(form.Pane()->Text().trimmed(), QString("Sample Size Calculations - Correlations"));
    }

    // Enlarging scales the report in view, the reports of the other pages
    // and the next run by the same ratio, and shrinking takes them back.
    void sampleSizeEnlargeScalesEveryPage() {
        Session session;
        RecordingMessages rec;
        session.messages = &rec;
        TSampleSizeForm form(session);
        form.resize(400, 300);
        auto* calc = form.findChild<QPushButton*>("Calc_Button");
        calc->click();
        form.SetPage(SampleSizePage::Anova);
        calc->click();
        auto bodySize = [&] {
            const ReportDocument doc = form.Pane()->ToDocument();
            return doc.Lines().back().runs.front().font.size;
        };
        QCOMPARE(bodySize(), 8);
        const qreal tabStop = form.Pane()->tabStopDistance();
        form.FormResize(QRect(0, 0, 800, 600));
        QCOMPARE(form.FormScale(), 2.0);
        QCOMPARE(bodySize(), 16);
        QCOMPARE(form.Pane()->tabStopDistance(), 2 * tabStop);
        form.SetPage(SampleSizePage::Means);
        QCOMPARE(bodySize(), 16);
        form.SetPage(SampleSizePage::Variances);
        calc->click();
        QCOMPARE(bodySize(), 16);
        form.FormResize(QRect(0, 0, 800, 600));
        QCOMPARE(form.FormScale(), 1.0);
        QCOMPARE(bodySize(), 8);
        form.SetPage(SampleSizePage::Anova);
        QCOMPARE(bodySize(), 8);
    }

    void powerCurveRecomputesOnDecimals() {
        Session session;
        TPowerForm form(session);
        form.findChild<QPushButton*>("CalcButton")->click();
        QVERIFY(form.Pane()->Text().contains("2.8000      0.4207"));
        form.findChild<QSpinBox*>("DecimalSpinEdit1")->setValue(2);
        QVERIFY(form.Pane()->Text().contains("2.80        0.42"));
        QVERIFY(form.minimumWidth() > 0);
    }

    void randomSequencesFillThePane() {
        Session session;
        TRandomForm form(session);
        form.findChild<QSpinBox*>("SpinEdit_Times")->setValue(3);
        form.findChild<QRadioButton*>("RadioGroup_Display_1")->click();
        form.findChild<QPushButton*>("CalcButton")->click();
        const QStringList lines = form.Pane()->Text().split('\n');
        QCOMPARE(lines[0], QString("Random Sequences:  1 to 10, 3 Times"));
        QCOMPARE(lines[2].count('\t'), 2);
        QCOMPARE(form.Pane()->lineWrapMode(), QTextEdit::NoWrap);
    }

    void emsWritesIntoItsOutputWindow() {
        Session session;
        RecordingMessages rec;
        session.messages = &rec;
        TEMS_form form(session);
        form.move(100, 120);
        form.findChild<QSpinBox*>("SpinEdit_Factors")->setValue(2);
        QVERIFY(form.findChild<QComboBox*>("ComboBox_FRC")->isHidden());
        form.findChild<QComboBox*>("ComboBox_FRB")->setCurrentIndex(1);
        form.findChild<QSpinBox*>("SpinEdit_N")->setValue(2);
        form.findChild<QPushButton*>("Action")->click();
        TEMSOutput_Form* out = form.Output();
        QVERIFY(out->isVisible());
        QVERIFY(out->Pane()->Text().contains("4P[A] + 2V[AB] + V[e]"));
        // One cascade step below and right of the EMS window, and a way back to it.
        const int step = CascadeOffsetOf(form.style());
        QVERIFY(step > 0);
        // (kept on the screen, which may be narrower than the window's width)
        QCOMPARE(out->pos(), PlaceInsideScreen(100 + step, 120 + step, out));
        test::Shot(out, "ems-output");
        auto* back = out->findChild<QAction*>("Return1");
        QCOMPARE(back->text(), QString("&Return to EMS Form"));
        QCOMPARE(back->toolTip(), QString("Return to EMS Form"));
        back->trigger();
        QVERIFY(form.isVisible());
        form.findChild<QPushButton*>("ViewOutput")->click();
        QCOMPARE(back->text(), QString("&Return to EMS Form"));
        form.findChild<QCheckBox*>("CheckBox_AB")->setChecked(true);
        form.findChild<QCheckBox*>("CheckBox_BA")->setChecked(true);
        form.findChild<QPushButton*>("Action")->click();
        QCOMPARE(rec.entries.back().text, std::string("Invalid Setup - Circular Nesting"));
        QCOMPARE(out->Pane()->Text(), QString());
        form.findChild<QPushButton*>("Reset")->click();
        QVERIFY(!form.findChild<QCheckBox*>("CheckBox_AB")->isChecked());
        form.close();
        QVERIFY(!out->isVisible());
    }
};

QTEST_MAIN(TestDesign)
#include "tst_design.moc"
