// Saves that never cut a file without a word, the question before a load,
// Explore on text columns and after edits, Process If on a text column, the
// report file's extension and refused keys in number boxes.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "GuiTestSupport.h"
#include "common/KeyFilters.h"
#include "explore/ExploreForm.h"
#include "modifications/KeyFilterAdapter.h"
#include "modifications/ProcessIfDialog.h"
#include "output/ReportOutput.h"
#include "output/ReportPane.h"
#include "procedure/ProcedureForm.h"
#include "worksheet/DataForm.h"
#include "worksheet/DataList.h"
#include "worksheet/GridDataModule.h"
#include "worksheet/modifications/ProcessIf.h"

using namespace amx;
using namespace amx::gui;

namespace {

// Notes whether the loading window was up when a question was asked.
class WatchingMessages : public RecordingMessages {
public:
    // While this stays null, Ask never records anything.
    QWidget* form = nullptr;
    bool loadingShownAtQuestion = false;
    // Before passing the question on, checks whether the progress dialog named LoadingForm exists
    // under the watched form at that moment.
    Answer Ask(const std::string& text, QuestionButtons buttons) override {
        if (form && form->findChild<QProgressDialog*>("LoadingForm")) loadingShownAtQuestion = true;
        return RecordingMessages::Ask(text, buttons);
    }
};

// An unopened file reads as an empty array, which then fails the content comparisons.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Returns the first column whose horizontal header text equals the name, or -1 if there is none.
int HeaderColumn(QAbstractItemModel* m, const QString& name) {
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == name) return c;
    return -1;
}

}  // namespace

// init gives each test a fresh TestApp and data editor.
class TestSafeSaves : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestApp> t;
    TDataForm* form = nullptr;
    Session& s() { return App().session; }

private slots:
    void init() {
        t = std::make_unique<test::TestApp>();
        form = App().EnsureDataEditor();
    }
    // The data editor is deleted before the test app it was taken from is reset.
    void cleanup() {
        delete App().dataForm;
        t.reset();
    }

    void savingOverATruncatedFileAsksFirst() {
        QByteArray line;
        // Each line holds the numbers 1 to 600 separated by tabs and ends in CRLF; the file holds
        // two such lines.
        for (int c = 1; c <= 600; ++c) line += QByteArray::number(c) + (c < 600 ? "\t" : "\r\n");
        const QString wide = t->Write("wide.amx", line + line);
        QVERIFY(form->FileToDataGrid(wide));
        // The worksheet keeps only 512 of the 600 columns, so saving back over the file would drop
        // columns 513 to 600.
        QCOMPARE(s().worksheet.ColumnCount(), 512);

        // No: Save As to another name; the wide file stays whole.
        t->rec->scriptedAnswers = {Answer::No};
        // These script the Save As dialog: the save choices and the file name to pick.
        t->dialogs->configureAnswers = {SaveChoices{}};
        t->dialogs->saveNames = {t->Path("narrow.amx")};
        // The worksheet is marked modified so that Save has something to write.
        s().FileModified = true;
        QVERIFY(form->Save());
        const auto questions = t->rec->Questions();
        QCOMPARE(questions.size(), std::size_t(1));
        QVERIFY(QString::fromStdString(questions[0]).contains(wide));
        // The question names both the file and the columns that would be lost.
        QVERIFY(QString::fromStdString(questions[0]).contains("513 to 600"));
        QCOMPARE(ReadAll(wide), line + line);
        QVERIFY(ReadAll(t->Path("narrow.amx")).startsWith("1\t2\t"));

        // The flag went with the Save As: saving the new file asks nothing.
        QVERIFY(form->Save());
        QCOMPARE(t->rec->Questions().size(), std::size_t(1));

        // Yes saves over the file; Cancel leaves it.
        QVERIFY(form->FileToDataGrid(wide));
        t->rec->scriptedAnswers = {Answer::Cancel};
        QVERIFY(!form->Save());
        QCOMPARE(ReadAll(wide), line + line);
        // Save As onto the same name asks too.
        t->rec->scriptedAnswers = {Answer::No};
        t->dialogs->configureAnswers = {SaveChoices{}};
        t->dialogs->saveNames = {wide};
        // Answering No to Save As onto the same name refuses the save and returns false.
        QVERIFY(!form->SaveAs());
        QCOMPARE(ReadAll(wide), line + line);
        t->rec->scriptedAnswers = {Answer::Yes};
        QVERIFY(form->Save());
        // Yes writes only 512 columns per row, so the file becomes shorter than the original.
        QVERIFY(ReadAll(wide).size() < line.size() * 2);
    }

    void selectionSavedOverItsOwnFileLeavesTheWorksheetModified() {
        const QString own = t->Write("own.amx", "1\t2\r\n3\t4\r\n5\t6\r\n");
        QVERIFY(form->FileToDataGrid(own));
        QVERIFY(!s().FileModified);
        // The saved block is the first two rows of both columns, as the file content checked below
        // shows.
        TGridDataModule::SelectBlock(form->DataGrid(), {1, 1, 2, 2});
        t->dialogs->configureAnswers = {SaveChoices{true, false, false}};
        t->dialogs->saveNames = {own};
        form->SaveAs();
        QCOMPARE(ReadAll(own), QByteArray("1\t2\r\n3\t4\r\n"));
        // Row 3 is still only in the worksheet, so it counts as modified.
        QVERIFY(s().FileModified);
        QVERIFY(form->windowTitle().endsWith("(modified)"));
        // Closing or a new worksheet now asks.
        t->rec->scriptedAnswers = {Answer::Cancel};
        // New asks first; Cancel keeps the data, and row 3 of column 2 still holds "6".
        QVERIFY(!form->New());
        QCOMPARE(s().worksheet.Cell(2, 3), std::string("6"));
    }

    void theQuestionComesBeforeTheLoadingWindow() {
        const QString file = t->Write("next.amx", "7\r\n8\r\n");
        WatchingMessages watch;
        watch.form = form;
        s().messages = &watch;
        s().worksheet.SetCell(1, 1, "1");
        // Unsaved data is set up so the load has to ask first.
        form->SetFileModified(true);
        watch.scriptedAnswers = {Answer::Cancel};
        // Cancel refuses the load and leaves both the worksheet and the modified flag as they
        // were.
        QVERIFY(!form->FileToDataGrid(file));
        QCOMPARE(watch.Questions(), std::vector<std::string>{"File Not Saved.  Save?"});
        QVERIFY(!watch.loadingShownAtQuestion);
        QCOMPARE(s().worksheet.Cell(1, 1), std::string("1"));
        QVERIFY(s().FileModified);

        watch.scriptedAnswers = {Answer::No};
        // No loads the file without saving; the question is asked once more, still before the
        // loading window appears.
        QVERIFY(form->FileToDataGrid(file));
        QCOMPARE(watch.Questions().size(), std::size_t(2));  // asked once
        QVERIFY(!watch.loadingShownAtQuestion);
        QCOMPARE(s().worksheet.Cell(1, 2), std::string("8"));
        QVERIFY(!form->findChild<QProgressDialog*>("LoadingForm"));
        // The recorder is restored because `watch` goes out of scope at the end of the test.
        s().messages = t->rec;
    }

    void exploreLeavesTextColumnsOutAndFollowsEdits() {
        QVERIFY(form->FileToDataGrid(AMX_EXAMPLES_DIR "/fill-weights.amx"));
        TWNormal_Form f(s());
        f.show();
        auto* from = f.findChild<QListWidget*>("ListBox_ColVar");
        auto* to = f.findChild<QListWidget*>("ListBox_AnalysisVar");
        // Add All moves only the numeric columns; Shift is left in the source list, greyed out.
        f.findChild<QPushButton*>("AddAllButton")->click();
        QStringList chosen;
        for (int i = 0; i < to->count(); ++i) chosen << to->item(i)->text();
        QVERIFY(!chosen.contains("Shift"));
        QCOMPARE(from->count(), 1);
        QVERIFY(!(from->item(0)->flags() & Qt::ItemIsEnabled));

        // Remove Hour: the five weights share one title.
        for (int i = 0; i < to->count(); ++i) to->item(i)->setSelected(to->item(i)->text() == "Hour");
        f.findChild<QPushButton*>("RemoveButton")->click();
        auto* tabs = f.findChild<QTabWidget*>("PageControl_Main");
        tabs->setCurrentIndex(TWNormal_Form::DescTab);
        QAbstractItemModel* m = f.GridOf(TWNormal_Form::DescTab)->model();
        QCOMPARE(m->headerData(0, Qt::Vertical).toString(), QString("(All)"));
        QCOMPARE(m->headerData(1, Qt::Vertical).toString(), QString("Net fill weight (g) (W1)"));
        QCOMPARE(m->headerData(5, Qt::Vertical).toString(), QString("Net fill weight (g) (W5)"));
        // The "n" column is found by its header rather than by a fixed index.
        const int n = HeaderColumn(m, "n");
        QVERIFY(n >= 0);
        const QString before = m->data(m->index(1, n)).toString();

        // An edit in the data editor: the selection stays, the results follow.
        f.hide();
        // Emptying row 1 of worksheet column 2 is expected to lower n in the W1 row by one.
        s().worksheet.SetCell(2, 1, "");
        form->CellEdited(false, 2, 1);
        // The deactivation stands in for leaving the data editor, which the shown form then picks
        // up.
        DataEditorDeactivated(s());
        f.show();
        QCOMPARE(to->count(), 5);
        m = f.GridOf(TWNormal_Form::DescTab)->model();
        // Both values are trimmed before conversion, since the grid text may be padded.
        QCOMPARE(m->data(m->index(1, n)).toString().trimmed().toInt(), before.trimmed().toInt() - 1);
    }

    void processIfOnATextColumnNamesTheLevel() {
        QVERIFY(form->FileToDataGrid(AMX_EXAMPLES_DIR "/fill-weights.amx"));
        TProcessIFForm dlg(s());
        dlg.show();
        auto* list = dlg.findChild<QListWidget*>("DataVariablesList");
        list->setCurrentRow(6);  // Shift
        list->item(6)->setSelected(true);
        // The Shift column is moved into the first condition.
        dlg.findChild<QPushButton*>("MoveButton1")->click();
        dlg.findChild<QComboBox*>("RelationCombo1")->setCurrentIndex(6);  // "<>"
        auto* value = dlg.findChild<QLineEdit*>("ValueEdit1");

        // An empty box is refused with a message; the dialog stays open.
        dlg.findChild<QPushButton*>("OKButton")->click();
        QVERIFY(dlg.isVisible());
        QCOMPARE(t->rec->TextsOf(MessageKind::Warning).size(), std::size_t(1));
        QVERIFY(!s().ProcessIf.Active);

        // Letters go in; the level is matched without letter case.
        value->setFocus();
        // Typing letters into the value box for a text column is accepted.
        QTest::keyClicks(value, "night");
        QCOMPARE(value->text(), QString("night"));
        dlg.findChild<QPushButton*>("OKButton")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The stored condition uses the level as spelled in the data, "Night", although "night"
        // was typed.
        QCOMPARE(s().ProcessIfText1, std::string("Shift <> \"Night\""));
        QCOMPARE(dlg.StatusText(), QString("Process If: Shift <> \"Night\""));
        int kept = 0;
        // ProcessIfPasses is summed as 0 or 1 over every row to count the rows kept.
        for (int r = 1; r <= s().worksheet.RowCount(); ++r) kept += ProcessIfPasses(s(), r);
        QCOMPARE(kept, 12);  // the Day rows
    }

    void richTextFilterSuppliesTheExtension() {
        ReportPane pane;
        ReportDocument doc;
        doc.AppendText("Mean 2.5\n", doc.defaultFont);
        pane.ShowDocument(doc);
        // The zero-delay timer runs once the modal file dialog's event loop is running, and drives
        // the dialog from inside it.
        QTimer::singleShot(0, [this] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->setDirectory(t->dir.path());
            dlg->selectNameFilter("Rich Text Format (*.rtf)");
            // The name is given without an extension; the chosen filter is expected to add ".rtf".
            dlg->selectFile("report1");
            static_cast<QDialog*>(dlg)->accept();
        });
        // SaveOutput blocks on the file dialog until the timer accepts it.
        SaveOutput(pane, nullptr, *t->rec);
        QVERIFY(QFile::exists(t->Path("report1.rtf")));
        QVERIFY(!QFile::exists(t->Path("report1.txt")));
        QVERIFY(ReadAll(t->Path("report1.rtf")).startsWith("{\\rtf"));
    }

    void wholeNumberBoxesBeepAndRefuseChangedPastes() {
        QLineEdit box;
        // The adapter is created with the box as its parent.
        new KeyFilterAdapter(&box, &IntegerKey, t->rec);
        box.show();
        box.setFocus();
        const int beeps = t->rec->beeps;
        // The "." is dropped and costs one beep, leaving "25".
        QTest::keyClicks(&box, "2.5");
        QCOMPARE(box.text(), QString("25"));
        QCOMPARE(t->rec->beeps, beeps + 1);  // the "." was refused aloud

        box.clear();
        QApplication::clipboard()->setText("1e9");
        // A paste that contains any refused character is dropped whole rather than filtered down
        // to "19", and costs a beep.
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box.text(), QString());
        QCOMPARE(t->rec->beeps, beeps + 2);
        // A paste of only digits goes in unchanged and without a beep.
        QApplication::clipboard()->setText("125");
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box.text(), QString("125"));
        QCOMPARE(t->rec->beeps, beeps + 2);
    }
};

QTEST_MAIN(TestSafeSaves)
#include "tst_safesaves.moc"
