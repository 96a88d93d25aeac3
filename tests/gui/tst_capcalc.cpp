// The capability calculator window: boxes shown and hidden by the
// distribution and the ticks, "&Action" writing the report, a refused input
// leaving the pane cleared with its field focused, decimals recomputing.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include "GuiTestSupport.h"
#include "capability/CapabilityForm.h"
#include "common/Messages.h"
#include "output/ReportPane.h"
#include "session/Session.h"
#include "shell/WindowRegistry.h"

using namespace amx;
using namespace amx::gui;

namespace {

struct Fixture {
    Session session;
    RecordingMessages rec;
    TCapabilityForm form{session};
    Fixture() { session.messages = &rec; }

    template <class W>
    W* Find(const QString& name) {
        W* w = form.findChild<W*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
    void Type(const char* name, const QString& text) { Find<QLineEdit>(name)->setText(text); }
    bool Shown(const char* name) { return !Find<QWidget>(name)->isHidden(); }
    void Action() { Find<QPushButton>("CalcButton")->click(); }
    QString Report() { return form.Pane()->Text(); }
};

}  // namespace

class TestCapcalc : public QObject {
    Q_OBJECT

private slots:
    void registeredWithHelp() {
        QVERIFY(WindowRegistry::HasClass("TCapabilityForm"));
        Fixture f;
        QCOMPARE(f.form.windowTitle(), QString("Capability"));
        QVERIFY(QFile::exists(":/help/topic-3100.md"));
        auto* help = f.Find<QAction>("Help1");
        QCOMPARE(help->text(), QString("&Help on Capability"));
        QCOMPARE(help->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(f.Find<QAction>("Print1")->shortcut(), QKeySequence(QKeySequence::Print));
        QVERIFY(!f.form.findChild<QAction*>("ProcessIf1"));
    }

    void boxesFollowDistributionAndTicks() {
        Fixture f;
        // Normal: no process limits or percentages.
        for (const char* name : {"Edit_UPL", "Edit_LPL", "Edit_OutUSL", "Edit_OutLSL", "Label_UPL", "Label_OutUSL"})
            QVERIFY2(!f.Shown(name), name);
        QVERIFY(f.Shown("Edit_USL") && !f.Shown("None_USL"));
        f.Find<QRadioButton>("RadioGroup_Dist_1")->click();
        for (const char* name : {"Edit_UPL", "Edit_LPL", "Edit_OutUSL", "Edit_OutLSL", "Label_UPL", "Label_OutUSL"})
            QVERIFY2(f.Shown(name), name);
        // Unticking a limit hides its box and its percentage, "(None)" shows.
        f.Find<QCheckBox>("CheckBox_USL")->click();
        QVERIFY(!f.Shown("Edit_USL") && f.Shown("None_USL"));
        QVERIFY(!f.Shown("Edit_OutUSL") && !f.Shown("Label_OutUSL"));
        QVERIFY(f.Shown("Edit_OutLSL"));
        f.Find<QCheckBox>("CheckBox_Target")->click();
        QVERIFY(!f.Shown("Edit_Target") && f.Shown("None_Target"));
        // Back to Normal: the percentage of the ticked LSL hides again.
        f.Find<QRadioButton>("RadioGroup_Dist_0")->click();
        QVERIFY(!f.Shown("Edit_OutLSL") && !f.Shown("Edit_UPL"));
        f.Find<QRadioButton>("RadioGroup_Dist_1")->click();
        f.Find<QCheckBox>("CheckBox_USL")->click();
        QVERIFY(f.Shown("Edit_OutUSL") && f.Shown("Edit_USL"));
    }

    // The decimals run the calculation before any "&Action".
    void decimalsRunWithoutAReport() {
        Fixture f;
        f.Type("Edit_Mean", "10");
        f.Type("Edit_Std", "1");
        f.Type("Edit_USL", "13");
        QVERIFY(f.Report().isEmpty());
        f.Find<QSpinBox>("DecimalSpinEdit")->setValue(2);
        QVERIFY2(f.Report().contains("Capability Study"), qPrintable(f.Report()));
    }

    // The USL, Target and LSL boxes stand in one column beside their fields,
    // whatever the length of their captions.
    void limitBoxesLineUp() {
        Fixture f;
        f.form.resize(760, 560);
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        auto indicatorX = [&f](const char* name) {
            auto* box = f.Find<QCheckBox>(name);
            QStyleOptionButton opt;
            opt.initFrom(box);
            const QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
            return box->mapTo(&f.form, r.topLeft()).x();
        };
        amx::gui::test::Shot(&f.form, "capability-calculator");
        QCOMPARE(indicatorX("CheckBox_Target"), indicatorX("CheckBox_USL"));
        QCOMPARE(indicatorX("CheckBox_LSL"), indicatorX("CheckBox_USL"));
    }

    void reportAndDecimals() {
        Fixture f;
        f.Type("Edit_Mean", "10");
        f.Type("Edit_Std", "1");
        f.Type("Edit_USL", "13");
        f.Type("Edit_Target", "10");
        f.Type("Edit_LSL", "7");
        f.Find<QRadioButton>("RadioGroup_Study_0")->click();
        f.Action();
        const QString report = f.Report();
        QVERIFY2(report.startsWith("Capability Study  -  Normal  -  Short-term\n"), qPrintable(report));
        QVERIFY(report.contains("    UPL =   14.0000          Est % Out USL = 0.1350%"));
        QVERIFY(report.contains("               Cpm = 0.750"));
        QVERIFY(f.rec.entries.empty());
        // A second run replaces the report.
        f.Find<QSpinBox>("DecimalSpinEdit")->setValue(2);
        QVERIFY(f.Report().contains("    UPL =     14.00          Est % Out USL = 0.13%"));
        QCOMPARE(f.Report().count("Capability Study"), 1);

        if (qEnvironmentVariableIsSet("AMX_CAPCALC_PNG")) {
            f.Find<QRadioButton>("RadioGroup_Dist_1")->click();
            f.form.resize(760, 560);
            f.form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.form));
            f.form.grab().save(qEnvironmentVariable("AMX_CAPCALC_PNG"));
        }
    }

    void refusedInputClearsThePane() {
        Fixture f;
        f.Type("Edit_Mean", "10");
        f.Type("Edit_Std", "1");
        f.Type("Edit_USL", "13");
        f.Type("Edit_Target", "10");
        f.Type("Edit_LSL", "7");
        f.Action();
        QVERIFY(!f.Report().isEmpty());
        f.Find<QRadioButton>("RadioGroup_Dist_1")->click();
        f.Type("Edit_UPL", "13");
        f.Type("Edit_LPL", "7");
        f.Type("Edit_OutUSL", "150");
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        f.Action();
        QVERIFY(f.Report().isEmpty());
        QCOMPARE(f.rec.entries.size(), size_t(1));
        QCOMPARE(QString::fromStdString(f.rec.entries[0].text), QString("Est % Out USL must be between 0 and 100"));
        QCOMPARE(f.form.focusWidget(), f.Find<QLineEdit>("Edit_OutUSL"));
    }
};

QTEST_MAIN(TestCapcalc)
#include "tst_capcalc.moc"
