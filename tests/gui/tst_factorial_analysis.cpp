// The Analyse Factorial Design window on the filtration-rate experiment: the
// menu item and help page, the report and every graph drawn, term removal
// that keeps the model hierarchical, and the refusals shown as messages.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>
#include <qcustomplot.h>

#include "GuiTestSupport.h"
#include "charts/FactorialPlots.h"
#include "design/FactorialAnalysisForm.h"
#include "output/ReportPane.h"
#include "session/Session.h"
#include "shell/WindowRegistry.h"
#include "worksheet/DataFile.h"

using namespace amx;
using namespace amx::gui;

namespace {

const QString kFiltration = QString(AMX_EXAMPLES_DIR) + "/filtration-rate.amx";

template <class W>
W* Find(QWidget* in, const QString& name) {
    W* w = in->findChild<W*>(name);
    if (!w) qFatal("no control %s", qPrintable(name));
    return w;
}

QString Fitted(QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names.join(' ');
}

}  // namespace

class TestFactorialAnalysis : public QObject {
    Q_OBJECT

private slots:
    void registeredWithItsPage() {
        QVERIFY(WindowRegistry::HasClass("TForm_FactorialAnalysis"));
        QVERIFY(QFile::exists(":/help/topic-8350.md"));
    }

    void analysesDrawsAndReduces() {
        test::TestApp app;
        Session& s = App().session;
        QVERIFY(FileToDataGrid(s, kFiltration.toStdString()));
        TForm_FactorialAnalysis form(s);
        form.show();
        // The design's response column is chosen, the full model offered.
        QCOMPARE(Find<QComboBox>(&form, "ResponseComboBox")->currentText(), QString("Filtration"));
        QCOMPARE(Find<QSpinBox>(&form, "OrderSpinEdit")->value(), 4);
        Find<QPushButton>(&form, "CalcButton")->click();
        QVERIFY(form.LastAnalysis().has_value());
        QVERIFY(form.LastAnalysis()->usesLenth);
        const QString report = form.Pane()->toPlainText();
        QVERIFY2(report.contains("Lenth's Pseudo Standard Error"), qPrintable(report));
        QVERIFY(report.contains("Regression Equation in Uncoded Units"));
        for (FactorialPlotKind kind : AllFactorialPlots()) {
            QCustomPlot* plot = form.Plot(kind);
            const bool drawn = plot->plottableCount() > 0 || plot->itemCount() > 0;
            // A saturated model leaves no residuals to plot.
            QCOMPARE(drawn, kind != FactorialPlotKind::Residuals);
        }
        form.Pages()->setCurrentIndex(3);
        test::Shot(&form, "factorial-halfnormal");

        // Removing B takes AB, BC, BD, ABC, ... with it; the model keeps
        // A C D and their interactions, and now leaves error for t tests.
        auto* fitted = Find<QListWidget>(&form, "FittedTermsList");
        fitted->setCurrentRow(1);
        QCOMPARE(fitted->currentItem()->text(), QString("B"));
        Find<QPushButton>(&form, "RemoveTermButton")->click();
        QCOMPARE(Fitted(fitted), QString("A C D AC AD CD ACD"));
        QVERIFY(!form.LastAnalysis()->usesLenth);
        QCOMPARE(form.LastAnalysis()->errorDf, 8);
        QVERIFY(form.Plot(FactorialPlotKind::Residuals)->plottableCount() > 0);
        form.Pages()->setCurrentIndex(0);
        test::Shot(&form, "factorial-report");
        form.Pages()->setCurrentIndex(7);
        test::Shot(&form, "factorial-residuals");

        // A typed term that is no factor is refused with the message.
        Find<QRadioButton>(&form, "RadioButton_Picked")->setChecked(true);
        Find<QLineEdit>(&form, "TermsEdit")->setText("A Z");
        Find<QPushButton>(&form, "CalcButton")->click();
        QCOMPARE(app.rec->entries.back().text, std::string("Term Z: Z is not a factor of the design."));
    }

    void worksheetWithoutADesign() {
        test::TestApp app;
        Session& s = App().session;
        const QString path = app.Write("plain.amx", "Y\r\n1\r\n2\r\n");
        QVERIFY(FileToDataGrid(s, path.toStdString()));
        TForm_FactorialAnalysis form(s);
        QVERIFY(!Find<QPushButton>(&form, "CalcButton")->isEnabled());
        QVERIFY(Find<QLabel>(&form, "DesignLabel")->text().startsWith("The worksheet holds no factorial design"));
    }
};

QTEST_MAIN(TestFactorialAnalysis)
#include "tst_factorial_analysis.moc"
