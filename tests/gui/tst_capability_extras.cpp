// The capability windows beyond the analysis window: Box-Cox in its
// distribution list (and the refusal that leaves the window as it was), the
// six-pack and the attribute capability pages (drawn, saved as one PDF page),
// and the Pareto chart with a By column.
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>
#include <qcustomplot.h>

#include "GuiTestSupport.h"
#include "capability/AttrCapabilityForm.h"
#include "capability/CapabilityPlotForm.h"
#include "capability/SixPackForm.h"
#include "charts/CapabilityPages.h"
#include "charts/ChartPage.h"
#include "explore/ParetoForm.h"
#include "output/ReportPane.h"
#include "session/Session.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataFile.h"

using namespace amx;
using namespace amx::gui;

namespace {

const QString kRods = QString(AMX_TEST_DATA_DIR) + "/../core/capability/data/rods.amx";
const QString kExamples = QString(AMX_EXAMPLES_DIR) + "/";

template <class W>
W* Find(QWidget* in, const QString& name) {
    W* w = in->findChild<W*>(name);
    if (!w) qFatal("no control %s", qPrintable(name));
    return w;
}

void Choose(QComboBox* box, const QString& text) {
    const int at = box->findText(text);
    if (at < 0) qFatal("no item %s", qPrintable(text));
    box->setCurrentIndex(at);
}

// Pages in a PDF file: each starts a "/Type /Page" object ("/Type /Pages" is the tree).
int PdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = f.readAll();
    return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page/") + bytes.count("/Type /Page "));
}

}  // namespace

class TestCapabilityExtras : public QObject {
    Q_OBJECT

private slots:
    void registeredWithTheirPages() {
        for (const char* cls : {"TForm_SixPack", "TForm_AttrCapability", "TForm_Pareto"}) QVERIFY2(WindowRegistry::HasClass(cls), cls);
        for (const char* page : {":/help/topic-8100.md", ":/help/topic-8110.md", ":/help/topic-8120.md",
                                 ":/help/topic-8130.md"})
            QVERIFY2(QFile::exists(page), page);
    }

    // Box-Cox is an item of the list; its lambda choices show only with it.
    // Values <= 0 are refused with the message and the list goes back.
    void boxCoxInTheAnalysisWindow() {
        test::TestApp app;
        Session& s = App().session;
        const QString path = app.Write("zero.amx", "X\r\nUSL:\t9\r\n3.2\r\n0\r\n4.1\r\n5.5\r\n");
        QVERIFY(FileToDataGrid(s, path.toStdString()));
        TForm_CapabilityPlot form(s);
        CapabilitySetup setup;
        setup.measures = {1};
        QVERIFY(form.ShowAnalysis(setup));
        auto* dist = Find<QComboBox>(&form, "ComboBox_Dist");
        QCOMPARE(dist->itemText(DistFamily::BoxCox), QString("Box-Cox"));
        auto* lambdaBox = Find<QWidget>(&form, "BoxCoxLambdaBox");
        form.ChooseDistribution(DistFamily::Normal);
        QVERIFY(!lambdaBox->isVisibleTo(&form));
        form.ChooseDistribution(DistFamily::BoxCox);
        QCOMPARE(app.rec->entries.back().text,
                 std::string("The Box-Cox transformation needs positive values: a value <= 0 was found."));
        QCOMPARE(dist->currentIndex(), DistFamily::Normal);
        QCOMPARE(form.LastResult().distCode, DistFamily::Normal);

        QVERIFY(FileToDataGrid(s, (kExamples + "runout.amx").toStdString()));
        QVERIFY(form.ShowAnalysis(setup));
        form.ChooseDistribution(DistFamily::BoxCox);
        QVERIFY(lambdaBox->isVisibleTo(&form));
        QVERIFY(form.LastResult().boxCox.active);
        Find<QRadioButton>(&form, "RadioButton_LambdaRound")->click();
        QCOMPARE(form.LastResult().boxCox.lambda, 0.0L);
        Find<QLineEdit>(&form, "Edit_Lambda")->setText("0.5");
        Find<QRadioButton>(&form, "RadioButton_LambdaTyped")->click();
        QCOMPARE(form.LastResult().boxCox.lambda, 0.5L);
        QCOMPARE(dist->currentIndex(), DistFamily::BoxCox);
        form.show();
        test::Shot(&form, "capability-boxcox");
    }

    // The six-pack on the rods: every panel drawn, the indices in the
    // report, the page saved as one PDF page.
    void sixPackPage() {
        test::TestApp app;
        Session& s = App().session;
        QVERIFY(FileToDataGrid(s, kRods.toStdString()));
        TForm_SixPack form(s);
        form.show();
        Choose(Find<QComboBox>(&form, "MeasureComboBox"), "Bore");
        Choose(Find<QComboBox>(&form, "SampleComboBox"), "Sample");
        QVERIFY(!Find<QSpinBox>(&form, "SubgroupSizeSpinEdit")->isEnabled());
        Find<QPushButton>(&form, "CalcButton")->click();
        QVERIFY(form.LastResult().ok);
        for (QCustomPlot* plot : form.Page()->Charts()) QVERIFY2(plot->plottableCount() > 0, qPrintable(plot->objectName()));
        QVERIFY(form.Pane()->toPlainText().contains("Cpk"));
        test::Shot(&form, "sixpack");
        const QString pdf = app.Path("sixpack.pdf");
        QVERIFY(SavePictureToFile(form.Page()->Picture(), pdf, *app.rec));
        QCOMPARE(PdfPages(pdf), 1);
        // Individual values when no sample variable and size 1.
        Choose(Find<QComboBox>(&form, "SampleComboBox"), "(None)");
        Find<QSpinBox>(&form, "SubgroupSizeSpinEdit")->setValue(1);
        Find<QPushButton>(&form, "CalcButton")->click();
        QVERIFY(form.LastResult().individuals);
    }

    void attributeCapabilityPage() {
        test::TestApp app;
        Session& s = App().session;
        QVERIFY(FileToDataGrid(s, (kExamples + "inspection-lots.amx").toStdString()));
        TForm_AttrCapability form(s);
        form.show();
        Find<QRadioButton>(&form, "RadioButton_Poisson")->click();
        Choose(Find<QComboBox>(&form, "CountComboBox"), "Defects");
        Choose(Find<QComboBox>(&form, "SizeComboBox"), "Boards");
        QVERIFY(!Find<QLineEdit>(&form, "Edit_ConstantSize")->isVisibleTo(&form));
        Find<QPushButton>(&form, "CalcButton")->click();
        QVERIFY(form.LastResult().ok);
        QVERIFY(form.Pane()->toPlainText().contains("Mean DPU"));
        for (QCustomPlot* plot : form.Page()->Charts()) QVERIFY2(plot->plottableCount() > 0, qPrintable(plot->objectName()));
        test::Shot(&form, "attrcap");
        // A constant size of 0 is refused with the program's message.
        Choose(Find<QComboBox>(&form, "SizeComboBox"), "(Constant)");
        Find<QLineEdit>(&form, "Edit_ConstantSize")->setText("0");
        Find<QPushButton>(&form, "CalcButton")->click();
        QCOMPARE(app.rec->entries.back().text, std::string("Sample size not given!"));
    }

    void paretoByLine() {
        test::TestApp app;
        Session& s = App().session;
        QVERIFY(FileToDataGrid(s, (kExamples + "defect-log.amx").toStdString()));
        TForm_Pareto form(s);
        form.show();
        Choose(Find<QComboBox>(&form, "CategoryComboBox"), "Defect");
        Choose(Find<QComboBox>(&form, "CountComboBox"), "Count");
        Find<QPushButton>(&form, "CalcButton")->click();
        QCOMPARE(form.Plot()->axisRectCount(), 1);
        QCOMPARE(form.LastResult().charts.front().bars.back().category, std::string("Other"));
        test::Shot(&form, "pareto");
        Choose(Find<QComboBox>(&form, "ByComboBox"), "Line");
        Find<QPushButton>(&form, "CalcButton")->click();
        QCOMPARE(form.Plot()->axisRectCount(), 2);
        QVERIFY(form.Pane()->toPlainText().contains("Scratch"));
        test::Shot(&form, "pareto-by");
        // Back to one chart: the plot's own axis rect is in place again.
        Choose(Find<QComboBox>(&form, "ByComboBox"), "(None)");
        Find<QPushButton>(&form, "CalcButton")->click();
        QCOMPARE(form.Plot()->axisRectCount(), 1);
        QVERIFY(form.Plot()->xAxis);
    }
};

QTEST_MAIN(TestCapabilityExtras)
#include "tst_capability_extras.moc"
