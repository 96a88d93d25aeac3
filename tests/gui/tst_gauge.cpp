// The gauge study windows: the ANOVA gauge R&R (stacked, wide and nested),
// the type-1 study and the linearity study, each run from its setup page to
// its report and graphs page, the graphs page saved as one picture, the main
// window's items, and a field that does not read. With AMX_SCREENSHOT_DIR
// set, each graphs page is saved there as a PNG.
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>
#include <qcustomplot.h>

#include "GuiTestSupport.h"
#include "charts/ChartCommands.h"
#include "charts/ChartPage.h"
#include "msa/GaugeLinearityForm.h"
#include "msa/GaugeRRForm.h"
#include "msa/Type1GaugeForm.h"
#include "output/ReportPane.h"
#include "shell/MainForm.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataFile.h"

using namespace amx;
using namespace amx::gui;

namespace {

const QString kExamples = QString(AMX_TEST_DATA_DIR) + "/../../examples/";

void SetBox(QWidget& f, const char* name, const QString& column) {
    auto* box = f.findChild<QComboBox*>(name);
    QVERIFY2(box, name);
    box->setCurrentIndex(box->findText(column));
}

// Runs the window's study and shows its graphs page.
void RunAndShowGraphs(TGaugeStudyForm& f) {
    f.CalcButton()->click();
    QCOMPARE(f.Pages()->currentIndex(), int(TGaugeStudyForm::ReportPage));
    f.Pages()->setCurrentIndex(TGaugeStudyForm::GraphsPage);
    QApplication::processEvents();
}

int Graphs(QCustomPlot* plot) { return plot->plottableCount(); }

}  // namespace

class TestGauge : public QObject {
    Q_OBJECT

    std::unique_ptr<test::InstalledTestApp> app;

    void Load(const QString& example) {
        QVERIFY(FileToDataGrid(app->ctx->session, (kExamples + example).toStdString()));
    }

private slots:
    void init() { app = std::make_unique<test::InstalledTestApp>(); }
    void cleanup() { app.reset(); }

    void crossedStudyFromTheStackedLayout() {
        Load("gauge-study.amx");
        TForm_GaugeRR f(app->ctx->session);
        f.resize(1200, 900);
        f.show();
        // The stacked example's columns are guessed: part, operator, last column.
        QCOMPARE(f.findChild<QComboBox*>("PartBox")->currentText(), QString("Part"));
        QCOMPARE(f.findChild<QComboBox*>("OperatorBox")->currentText(), QString("Appraiser"));
        QCOMPARE(f.findChild<QComboBox*>("MeasureBox")->currentText(), QString("Thickness"));
        // The measurement's limits fill the specification.
        QCOMPARE(f.findChild<QLineEdit*>("USLEdit")->text(), QString("25.3"));
        QCOMPARE(f.findChild<QLineEdit*>("LSLEdit")->text(), QString("24.7"));
        RunAndShowGraphs(f);
        const QString report = f.Pane()->toPlainText();
        QVERIFY(report.contains("Gauge R&R Study - ANOVA Method"));
        QVERIFY(report.contains("Two-Way ANOVA Table Without Interaction"));
        QVERIFY(report.contains("Number of Distinct Categories = 8"));
        QVERIFY(report.contains("%Tolerance"));
        ChartPage* page = f.GraphPage();
        QCOMPARE(page->Charts().size(), size_t(5));
        for (QCustomPlot* plot : page->Charts()) {
            QVERIFY2(plot->isVisible(), qPrintable(plot->objectName()));
            QVERIFY2(Graphs(plot) > 0, qPrintable(plot->objectName()));
        }
        QVERIFY(page->Title().contains("Gauge R&R (ANOVA): Gasket thickness (mm)"));
        test::Shot(page, "gauge-rr-crossed");
        // The page saves as one picture of its size.
        const QString png = app->Path("page.png");
        QVERIFY(SavePictureToFile(page->Picture(), png, *app->rec));
        QCOMPARE(QImage(png).size(), page->size());
        QVERIFY(f.findChild<QAction*>("SaveGraph1")->isEnabled());
    }

    void wideLayoutGroupsTrialColumns() {
        Load("gauge-study-wide.amx");
        TForm_GaugeRR f(app->ctx->session);
        f.show();
        f.findChild<QRadioButton*>("WideRadio")->setChecked(true);
        auto* list = f.findChild<QListWidget*>("TrialList");
        QCOMPARE(list->count(), 9);
        list->selectAll();
        f.findChild<QSpinBox*>("TrialsSpin")->setValue(3);
        f.findChild<QLineEdit*>("ToleranceEdit")->setText("6");
        f.CalcButton()->click();
        QCOMPARE(f.LastRun().data.operators, (std::vector<std::string>{"A", "B", "C"}));
        QCOMPARE(f.LastRun().result.ndc, 4LL);
        QVERIFY(f.Pane()->toPlainText().contains("Operator A [A1,A2,A3]"));

        // Columns that do not split into operators: refused, nothing run.
        list->item(0)->setSelected(false);
        const std::size_t before = app->rec->entries.size();
        f.CalcButton()->click();
        QCOMPARE(app->rec->entries.size(), before + 1);
        QVERIFY(app->rec->entries.back().text.find("multiple") != std::string::npos);
    }

    void nestedStudyDrawsNoInteraction() {
        Load("gauge-nested.amx");
        TForm_GaugeRR f(app->ctx->session);
        f.resize(1200, 900);
        f.show();
        f.ChooseStudy(true);
        QVERIFY(f.findChild<QRadioButton*>("NestedRadio")->isChecked());
        QVERIFY(!f.findChild<QRadioButton*>("WideRadio")->isEnabled());
        RunAndShowGraphs(f);
        QVERIFY(f.Pane()->toPlainText().contains("Nested ANOVA Table"));
        QVERIFY(f.Pane()->toPlainText().contains("Part(Operator)"));
        QVERIFY(!f.findChild<QCustomPlot*>("InteractionChart")->isVisible());
        QVERIFY(Graphs(f.findChild<QCustomPlot*>("ByOperatorChart")) > 0);
        test::Shot(f.GraphPage(), "gauge-rr-nested");
    }

    void unreadableFieldIsRefused() {
        Load("gauge-study.amx");
        TForm_GaugeRR f(app->ctx->session);
        f.show();
        f.findChild<QLineEdit*>("HistSdEdit")->setText("1.2x");
        f.CalcButton()->click();
        QCOMPARE(app->rec->TextsOf(MessageKind::Error),
                 (std::vector<std::string>{"The historical standard deviation is not a number."}));
        QCOMPARE(f.Pages()->currentIndex(), int(TGaugeStudyForm::SetupPage));
        QVERIFY(f.Pane()->toPlainText().isEmpty());
    }

    void type1StudyTakesTheColumnsDescription() {
        Load("gauge-type1.amx");
        TForm_Type1Gauge f(app->ctx->session);
        f.resize(1000, 850);
        f.show();
        QCOMPARE(f.findChild<QLineEdit*>("ReferenceEdit")->text(), QString("10"));
        QCOMPARE(f.findChild<QLineEdit*>("USLEdit")->text(), QString("10.1"));
        RunAndShowGraphs(f);
        // R: t.test(x, mu = 10); Cg = 0.2·0.2/(6 s) with s = 0.00315685195815628.
        QVERIFY(std::abs(static_cast<double>(f.LastRun().result.cg) - 2.11180845824656) < 1e-9);
        QVERIFY(f.Pane()->toPlainText().contains("Type-1 Gauge Study"));
        QVERIFY(Graphs(f.findChild<QCustomPlot*>("RunChart")) > 0);
        QVERIFY(Graphs(f.findChild<QCustomPlot*>("HistogramChart")) > 0);
        test::Shot(f.GraphPage(), "gauge-type1");
    }

    void linearityStudy() {
        Load("gauge-linearity.amx");
        TForm_GaugeLinearity f(app->ctx->session);
        f.resize(1000, 800);
        f.show();
        QCOMPARE(f.findChild<QComboBox*>("ReferenceBox")->currentText(), QString("Reference"));
        f.findChild<QLineEdit*>("ProcessVariationEdit")->setText("6");
        RunAndShowGraphs(f);
        QVERIFY(f.Pane()->toPlainText().contains("Regression of Bias on Reference"));
        QVERIFY(std::abs(static_cast<double>(f.LastRun().result.slope) + 0.0570833333333333) < 1e-12);
        // Band (2), line, biases, part means and the zero line.
        QCOMPARE(Graphs(f.findChild<QCustomPlot*>("LinearityChart")), 6);
        test::Shot(f.GraphPage(), "gauge-linearity");
    }

    void mainWindowItemsOpenTheStudies() {
        TAmbroluxMainForm main({}, app->Path("locks"));
        auto* menu = main.findChild<QMenu*>("MeasurementSystemsMenu");
        QVERIFY(menu);
        QStringList items;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) items << a->text();
        QCOMPARE(items, (QStringList{"&Average and Range, Attribute Agreement...", "Gauge R&R (&ANOVA)...",
                                     "Gauge R&R (&Nested)...", "&Type-1 Gauge Study...",
                                     "Gauge &Linearity and Bias..."}));
        main.findChild<QAction*>("GaugeRRNested1")->trigger();
        auto* w = qobject_cast<TForm_GaugeRR*>(App().registry.Window("TForm_GaugeRR"));
        QVERIFY(w && w->isVisible());
        QVERIFY(w->findChild<QRadioButton*>("NestedRadio")->isChecked());
        main.findChild<QAction*>("GaugeRRAnova1")->trigger();
        QVERIFY(w->findChild<QRadioButton*>("CrossedRadio")->isChecked());
        for (const char* cls : {"TForm_GaugeRR", "TForm_Type1Gauge", "TForm_GaugeLinearity"}) {
            QVERIFY(WindowRegistry::HasClass(cls));
            delete App().registry.Window(cls);
        }
    }
};

QTEST_MAIN(TestGauge)
#include "tst_gauge.moc"
