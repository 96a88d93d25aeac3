// The Autocorrelation window: its named controls and commands, the lag range
// each column allows, "&Action" refused for short columns, the report in the
// pane, font steps and the minimum size.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QToolBar>
#include <QWheelEvent>
#include <QtTest>

#include "GuiTestSupport.h"
#include "explore/AutocorrelationForm.h"
#include "output/ReportPane.h"
#include "shell/MainForm.h"
#include "worksheet/DataFile.h"

using namespace amx;
using namespace amx::gui;

namespace {

const QString kShafts = QString(AMX_TEST_DATA_DIR) + "/../core/explore/data/shafts.amx";

template <class T>
T* Child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    if (!c) qWarning("missing control %s", name);
    return c;
}

QStringList PaneLines(TForm_AutoCorrelation& f) {
    QStringList lines;
    for (QTextBlock b = f.Pane()->document()->begin(); b.isValid(); b = b.next()) lines << b.text();
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void ChooseMeasure(TForm_AutoCorrelation& f, const QString& name) {
    auto* measure = Child<QComboBox>(f, "MeasureComboBox");
    measure->setCurrentIndex(measure->findText(name));
}

}  // namespace

class TestAutocorrelation : public QObject {
    Q_OBJECT

    std::unique_ptr<test::InstalledTestApp> app;

private slots:
    void init() {
        app = std::make_unique<test::InstalledTestApp>();
        QVERIFY(FileToDataGrid(app->ctx->session, kShafts.toStdString()));
    }
    void cleanup() { app.reset(); }

    void registeredWithNamedControlsAndCommands() {
        QVERIFY(WindowRegistry::HasClass("TForm_AutoCorrelation"));
        TForm_AutoCorrelation f(app->ctx->session);
        for (const char* name : {"MeasureComboBox", "LagLowSpinEdit", "LagHighSpinEdit", "DecimalSpinEdit",
                                 "ClearCheckBox", "CalcButton", "ToolBar"})
            QVERIFY2(f.findChild<QWidget*>(name), name);
        for (const char* name : {"OpenDataFile1", "DataEditor1", "SaveAs1", "Print1", "Return1", "MainForm1",
                                 "IncreaseFont1", "DecreaseFont1", "HideForm1", "Contents1", "Help1", "Copy1",
                                 "Paste1"})
            QVERIFY2(f.findChild<QAction*>(name), name);
        QCOMPARE(f.windowTitle(), QString("Autocorrelation"));
        QCOMPARE(Child<QAction>(f, "Help1")->text(), QString("&Help on Autocorrelation Form"));
        QCOMPARE(Child<QAction>(f, "Help1")->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(Child<QAction>(f, "DataEditor1")->shortcut(), QKeySequence(Qt::Key_F4));
        QCOMPARE(Child<QAction>(f, "Print1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(Child<QSpinBox>(f, "DecimalSpinEdit")->value(), 4);
        QVERIFY(Child<QCheckBox>(f, "ClearCheckBox")->isChecked());
        QCOMPARE(Child<QPushButton>(f, "CalcButton")->text(), QString("&Action"));
        QStringList captions;
        for (QLabel* l : f.findChildren<QLabel*>()) captions << l->text();
        for (const char* c : {"&Measure:", "&Lag Low:", "Lag High:", "&Decimals:"})
            QVERIFY2(captions.contains(c), c);
        QCOMPARE(f.minimumSize(), QSize(640, 310));

        // The main window's SPC item opens it now.
        TAmbroluxMainForm main({}, app->Path("locks"));
        QVERIFY(main.findChild<QAction*>("Autocorrelation1")->isEnabled());
    }

    void lagRangeFollowsTheColumn() {
        TForm_AutoCorrelation f(app->ctx->session);
        auto* measure = Child<QComboBox>(f, "MeasureComboBox");
        auto* low = Child<QSpinBox>(f, "LagLowSpinEdit");
        auto* high = Child<QSpinBox>(f, "LagHighSpinEdit");
        auto* calc = Child<QPushButton>(f, "CalcButton");
        QCOMPARE(measure->count(), 6);
        QCOMPARE(measure->currentText(), QString("Diameter"));
        // 24 values: lags 1 … 14.
        QCOMPARE(f.ValueCount(), 24);
        QCOMPARE(low->value(), 1);
        QCOMPARE(high->value(), 14);
        QCOMPARE(high->maximum(), 14);
        QCOMPARE(low->maximum(), 14);
        QVERIFY(calc->isEnabled());

        // Every activation starts again from 1 … L, on the same column too.
        low->setValue(3);
        high->setValue(9);
        f.FormActivate();
        QCOMPARE(low->value(), 1);
        QCOMPARE(high->value(), 14);

        // One value: no lag, no "&Action".
        ChooseMeasure(f, "Single");
        QCOMPARE(f.ValueCount(), 1);
        QVERIFY(!calc->isEnabled());
        QVERIFY(!low->isEnabled());
        QVERIFY(!high->isEnabled());
        QVERIFY(Child<QLabel>(f, "InfoLabel")->text().contains("at least 11"));
        // The remembered position comes back on activation.
        f.FormActivate();
        QCOMPARE(measure->currentText(), QString("Single"));

        ChooseMeasure(f, "Diameter");
        QVERIFY(calc->isEnabled());
        QCOMPARE(low->value(), 1);
        QCOMPARE(high->value(), 14);
    }

    // A text column's level codes are no series: the reason shows under the
    // list (no box while the list is walked with the arrow keys), no "&Action".
    void textColumnIsRefusedUnderTheList() {
        TForm_AutoCorrelation f(app->ctx->session);
        f.resize(640, 480);
        f.show();
        ChooseMeasure(f, "Line");
        QCOMPARE(f.ValueCount(), 0);
        QVERIFY(!Child<QPushButton>(f, "CalcButton")->isEnabled());
        QCOMPARE(Child<QLabel>(f, "InfoLabel")->text(),
                 QString("Line holds text (row 1: \"A\"), so its values are level codes, not measurements."));
        QVERIFY(app->rec->entries.empty());
        if (!qEnvironmentVariableIsEmpty("AMX_SCREENSHOT_DIR"))
            f.grab().save(qEnvironmentVariable("AMX_SCREENSHOT_DIR") + "/autocorrelation-text-column.png");
    }

    void actionWritesTheReport() {
        TForm_AutoCorrelation f(app->ctx->session);
        Child<QSpinBox>(f, "LagHighSpinEdit")->setValue(3);
        Child<QSpinBox>(f, "DecimalSpinEdit")->setValue(3);
        QTest::mouseClick(Child<QPushButton>(f, "CalcButton"), Qt::LeftButton);
        // cor(x[-(1:k)], x[1:(n-k)]) for k = 1, 2, 3 (see the command-line test).
        const QStringList expected{"Autocorrelation",
                                   "",
                                   "File: " + kShafts,
                                   "",
                                   "Measure: Shaft Diameter    Min Correlation: -0.333    Max Correlation: 0.327",
                                   "",
                                   "     Lag Correlation",
                                   "     --- -----------",
                                   "       1      -0.333    --------------------|",
                                   "       2      -0.050                     ---|",
                                   "       3       0.327                        |--------------------"};
        QCOMPARE(PaneLines(f), expected);

        // "Clear Before Display" off: the next run follows a page mark.
        Child<QCheckBox>(f, "ClearCheckBox")->setChecked(false);
        Child<QSpinBox>(f, "LagLowSpinEdit")->setValue(2);
        QTest::mouseClick(Child<QPushButton>(f, "CalcButton"), Qt::LeftButton);
        const QStringList lines = PaneLines(f);
        QVERIFY(lines.contains("-Page-"));
        // Lags 2 and 3 alone: s = 40/(0.327394 + 0.049802), zero mark in column 6.
        QCOMPARE(lines.last(), "       3       0.327    " + QString(5, ' ') + "|" + QString(35, '-'));
        QCOMPARE(lines.count("Autocorrelation"), 2);

        // Lag Low above Lag High is refused with a message, nothing written.
        Child<QSpinBox>(f, "LagLowSpinEdit")->setValue(3);
        Child<QSpinBox>(f, "LagHighSpinEdit")->setValue(2);
        QTest::mouseClick(Child<QPushButton>(f, "CalcButton"), Qt::LeftButton);
        QCOMPARE(PaneLines(f), lines);
        QCOMPARE(app->rec->entries.size(), size_t(1));
    }

    void constantColumnShowsNotAvailable() {
        TForm_AutoCorrelation f(app->ctx->session);
        ChooseMeasure(f, "Flat");
        QVERIFY(Child<QPushButton>(f, "CalcButton")->isEnabled());
        Child<QSpinBox>(f, "LagHighSpinEdit")->setValue(2);
        Child<QPushButton>(f, "CalcButton")->click();
        const QStringList lines = PaneLines(f);
        QVERIFY2(lines[4].endsWith("Min Correlation: 999.000    Max Correlation: 999.000"), qPrintable(lines[4]));
        QCOMPARE(lines[8], QString("       1     999.000"));
    }

    void fontStepsIncludingCtrlWheel() {
        TForm_AutoCorrelation f(app->ctx->session);
        f.resize(700, 600);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const int body = f.FontSizes().body;
        Child<QAction>(f, "IncreaseFont1")->trigger();
        QCOMPARE(f.FontSizes().body, body + 1);
        Child<QAction>(f, "DecreaseFont1")->trigger();
        QCOMPARE(f.FontSizes().body, body);
        // Ctrl + wheel over the pane and over the window itself.
        QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.Pane()->viewport(), &up);
        QCOMPARE(f.FontSizes().body, body + 1);
        QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&f, &down);
        QCOMPARE(f.FontSizes().body, body);
        f.hide();
    }
};

QTEST_MAIN(TestAutocorrelation)
#include "tst_autocorrelation.moc"
