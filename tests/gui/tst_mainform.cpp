// The main window: instance titles, the command-line file, recent files, the
// Forms menu, the next-window commands and closing with an unsaved worksheet.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "GuiTestSupport.h"
#include "common/Launcher.h"
#include "shell/MainForm.h"
#include "shell/ShellDefaults.h"
#include "worksheet/DataForm.h"
#include "worksheet/DataList.h"

using namespace amx;
using namespace amx::gui;

namespace {

// Three stand-in procedure windows for the Forms menu.
class StandInWindow : public QWidget {
public:
    explicit StandInWindow(const QString& caption) { setWindowTitle(caption); }
};
WindowClassRegistration regA("TStandInA", [] { return new StandInWindow("Sample Size"); });
WindowClassRegistration regB("TStandInB", [] { return new StandInWindow("Crosstabs"); });
WindowClassRegistration regC("TStandInC", [] { return new StandInWindow("Explore"); });

QStringList WindowItems(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        if (a->objectName().startsWith("FormsMenu") && a->objectName() != "FormsMenuAction")
            out << a->text() + (a->isChecked() ? " *" : "");
    return out;
}

}  // namespace

class TestMainForm : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestApp> t;
    QString lockDir() const { return t->Path("locks"); }

private slots:
    void init() { t = std::make_unique<test::TestApp>(); }
    void cleanup() {
        delete App().dataForm;
        t.reset();
    }

    // F1 goes to whichever window is active. The data editor's grid gives one help call with
    // context 7000, and the main window gives a second with 100. No web address is opened along
    // the way.
    void f1OpensTheHelpOfTheActiveWindow() {
        RecordingLauncher launcher;
        launcher.helpFileExists = true;
        // The session's launcher is pointed at the recording one so help and web requests are
        // counted rather than carried out. helpFileExists is set first so the help file counts as
        // present.
        App().session.launcher = &launcher;
        TAmbroluxMainForm main({}, lockDir());
        main.show();
        TDataForm* d = App().EnsureDataEditor();
        // Showing the editor from the main window with "Main Form" makes that its caller.
        d->ShowDataEditor(&main, "Main Form");
        QVERIFY(QTest::qWaitForWindowActive(d));
        QTest::keyClick(d->DataGrid(), Qt::Key_F1);
        QCOMPARE(launcher.helpOpened.size(), size_t(1));
        QCOMPARE(launcher.helpOpened.back().second, 7000);

        // Showing the main window through the registry makes it active again for the second F1.
        App().registry.ShowWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTest::keyClick(&main, Qt::Key_F1);
        QCOMPARE(launcher.helpOpened.size(), size_t(2));
        QCOMPARE(launcher.helpOpened.back().second, 100);
        QVERIFY(launcher.addresses.empty());
    }

    // The web items start the desktop's opener (a stand-in here); when it
    // finds no browser the user sees the message with the address.
    void webItemsSayWhenNoBrowserStarts() {
        // PATH is kept so it can be restored at the end. Each round puts bin in front of it, so
        // the script named xdg-open there is found first.
        const QByteArray path = qgetenv("PATH");
        const QString bin = t->Path("bin");
        QDir().mkpath(bin);
        TAmbroluxMainForm main({}, lockDir());
        const std::pair<const char*, std::string> items[] = {{"HelmridgeWEBSite1", MakerHomePage},
                                                             {"CheckforAmbroluxUpdates1", UpdateCheckAddress()}};
        // With exit code 3, each web item must record one error: "WEB Site not accessible", a
        // newline, then its address. With 0 it must record none. The script is removed and
        // rewritten each round so the new exit code takes effect.
        for (int exitCode : {3, 0}) {
            QFile script(bin + "/xdg-open");
            script.remove();
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QByteArray("#!/bin/sh\nexit ") + QByteArray::number(exitCode) + "\n");
            script.close();
            // Without owner execute permission the script could not be run at all.
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv("PATH", bin.toLocal8Bit() + ":" + path);
            for (const auto& [item, address] : items) {
                // Cleared before each item so the comparison sees only that trigger's errors.
                t->rec->entries.clear();
                main.findChild<QAction*>(item)->trigger();
                const auto expected = exitCode == 0 ? std::vector<std::string>{}
                                                    : std::vector<std::string>{"WEB Site not accessible\n" + address};
                QCOMPARE(t->rec->Errors(), expected);
            }
        }
        qputenv("PATH", path);
    }

    // An F8 action owned by the window with WindowShortcut context must fire there exactly once
    // and not reach the main menu. F4, which the window does not claim, still reaches the main
    // window's command.
    void functionKeysInOtherWindowsYieldToTheirOwnShortcuts() {
        TAmbroluxMainForm main({}, lockDir());
        main.show();
        QWidget* w = App().registry.Ensure("TStandInA");
        int own = 0;
        auto* processIf = new QAction(w);
        processIf->setShortcut(Qt::Key_F8);
        processIf->setShortcutContext(Qt::WindowShortcut);
        w->addAction(processIf);
        // own is captured by reference, so the count is read straight after the key click.
        connect(processIf, &QAction::triggered, [&own] { ++own; });
        App().registry.ShowWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F8);
        QCOMPARE(own, 1);
        // A key the window leaves alone works the main menu: F4 shows the editor.
        QTest::keyClick(w, Qt::Key_F4);
        QVERIFY(App().dataForm && App().dataForm->isVisible());
    }

    // Before any window is open, the menu holds only "(No Open Forms)". Once the three windows are
    // open and one is closed, the entries are sorted by caption, not class name: Crosstabs,
    // Explore, Sample Size. Only visible windows are checked.
    void formsMenuListsWindowsAlphabeticallyWithVisibleOnesChecked() {
        TAmbroluxMainForm main({}, lockDir());
        auto* forms = main.findChild<QMenu*>("FormsMenu");
        QVERIFY(forms);
        // FormsMenuClick rebuilds the menu, so it is called again after every change before the
        // entries are read.
        main.FormsMenuClick();
        QCOMPARE(forms->actions().size(), 1);
        QCOMPARE(forms->actions()[0]->text(), QString("(No Open Forms)"));

        for (const char* cls : {"TStandInA", "TStandInB", "TStandInC"}) main.OpenWindowOfClass(cls);
        App().registry.Window("TStandInC")->close();  // closing only hides
        QVERIFY(App().registry.Window("TStandInC"));
        main.FormsMenuClick();
        QCOMPARE(WindowItems(forms), (QStringList{"Crosstabs *", "Explore", "Sample Size *"}));
        QVERIFY(forms->findChild<QAction*>("HideAllForms1"));

        // Choosing the hidden one shows it again; reopening keeps one window per class.
        QWidget* explore = App().registry.Window("TStandInC");
        // The second action is expected to be the "Explore" entry, which is second in caption
        // order.
        forms->actions()[1]->trigger();
        QVERIFY(explore->isVisible());
        // Opening class TStandInC again reuses its existing window, so the list stays at three
        // entries.
        main.OpenWindowOfClass("TStandInC");
        main.FormsMenuClick();
        QCOMPARE(WindowItems(forms).size(), 3);

        main.HideAllForms();
        QVERIFY(!explore->isVisible());
        // Windows built by the registrations are deleted here, since cleanup deletes only the data
        // editor.
        for (const char* cls : {"TStandInA", "TStandInB", "TStandInC"}) delete App().registry.Window(cls);
    }

    void menusCarryTheirItemsAndUnbuiltWindowsAreDisabled() {
        TAmbroluxMainForm main({}, lockDir());
        QStringList menus;
        for (QAction* a : main.menuBar()->actions()) menus << a->text();
        // The first menu bar entry has empty text. The others carry "&" before their mnemonic
        // letter.
        QCOMPARE(menus, (QStringList{"", "&File", "&Tests", "D&esign", "&Distributions", "&SPC", "&Help"}));
        for (const char* name : {"New1", "OpenItem", "StayonTop1", "ViewData1", "ProcessIf1", "MenuItemCommas",
                                 "MenuItemNoCommas", "ViewMainForm1", "ViewNextVisibleForm1", "ViewForms", "ExitItem",
                                 "MRFile1", "MRFile9", "tTests1", "Crosstabs1", "Explore1", "RandomNumbers1",
                                 "zScore1", "VariablesControlCharts1", "ControlTestSelection1",
                                 "MeasurementSystemsAnalysis1", "Contents1", "CheckforAmbroluxUpdates1", "About1"})
            QVERIFY2(main.findChild<QAction*>(name), name);
        auto* open = main.findChild<QAction*>("OpenItem");
        QCOMPARE(open->text(), QString("&Open..."));
        QCOMPARE(open->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(main.findChild<QAction*>("Explore1")->shortcut(), QKeySequence(Qt::Key_F5));
        QVERIFY(main.findChild<QAction*>("ViewData1")->isEnabled());
        // tTests1 is enabled exactly when class "TT_testForm" is registered, so this holds
        // whichever windows are linked in.
        QCOMPARE(main.findChild<QAction*>("tTests1")->isEnabled(), WindowRegistry::HasClass("TT_testForm"));

        // Number format: the items follow the kind and store it.
        main.findChild<QAction*>("MenuItemNoCommas")->trigger();
        // Choosing the item sets the session kind and stores "F" under AmxNumberFormat. The two
        // items then act as a pair, with exactly one checked.
        QCOMPARE(App().session.numberFormat, NumberFormatKind::WithoutCommas);
        QCOMPARE(*App().session.settings->ReadString(SettingsKey, "AmxNumberFormat"), std::string("F"));
        QVERIFY(main.findChild<QAction*>("MenuItemNoCommas")->isChecked());
        QVERIFY(!main.findChild<QAction*>("MenuItemCommas")->isChecked());
    }

    // All three windows use the same lockDir. The first gets the plain title and later ones get "
    // (2)" and " (3)". Resetting a unique_ptr destroys that window, which must free its number for
    // d to take the plain title.
    void instanceTitlesFollowRunningCopies() {
        auto a = std::make_unique<TAmbroluxMainForm>(QStringList{}, lockDir());
        auto b = std::make_unique<TAmbroluxMainForm>(QStringList{}, lockDir());
        auto c = std::make_unique<TAmbroluxMainForm>(QStringList{}, lockDir());
        QCOMPARE(a->windowTitle(), QString("Ambrolux"));
        QCOMPARE(b->windowTitle(), QString("Ambrolux (2)"));
        QCOMPARE(c->windowTitle(), QString("Ambrolux (3)"));
        a.reset();
        c.reset();
        // Only "Ambrolux (2)" runs: numbering starts afresh.
        TAmbroluxMainForm d({}, lockDir());
        QCOMPARE(d.windowTitle(), QString("Ambrolux"));
    }

    // "PATH" becomes the written file's path, with and without quotes. "@LAST" in either case
    // loads the most recent file from the MRU list. A nonexistent path loads nothing. "RELATIVE"
    // becomes a path relative to the current directory.
    void commandLineFileIsLoaded_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("loads");
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("plain") << QStringList{"PATH"} << true;
        QTest::newRow("quoted") << QStringList{"\"PATH\""} << true;
        QTest::newRow("@LAST") << QStringList{"@LAST"} << true;
        QTest::newRow("@last") << QStringList{"@last"} << true;
        QTest::newRow("missing") << QStringList{"/no/such/file.amx"} << false;
        QTest::newRow("relative") << QStringList{"RELATIVE"} << true;
    }
    void commandLineFileIsLoaded() {
        QFETCH(QStringList, args);
        QFETCH(bool, loads);
        // The space in the name makes plain and quoted arguments differ. Putting the file in the
        // MRU list first gives "@LAST" something to open.
        const QString file = t->Write("with space.amx", "Weight\tHeight\r\n1\t2\r\n3\t4\r\n");
        App().mru.UpdateList(App().session, file.toStdString());
        for (QString& a : args) a.replace("PATH", file).replace("RELATIVE", QDir::current().relativeFilePath(file));
        TAmbroluxMainForm main(args, lockDir());
        // The command line is handled on the first FormActivate. FirstActivation then reports
        // false whether or not a file loaded.
        main.FormActivate();
        QVERIFY(!main.FirstActivation());
        if (!loads) {
            QVERIFY(!App().dataForm || !App().dataForm->isVisible());
            return;
        }
        QVERIFY(App().dataForm && App().dataForm->isVisible());
        // Column 2 is "Height", the second header of the tab-separated first line, so columns
        // count from 1.
        QCOMPARE(App().session.worksheet.ColumnName(2), std::string("Height"));
        QCOMPARE(App().dataForm->CallingName(), QString("Main Form"));
        // The editor title is "Data - " followed by the full path, space included.
        QCOMPARE(App().dataForm->windowTitle(), "Data - " + file);
        main.FormActivate();  // later activations do nothing
    }

    void droppedFileLoadsWithItsWholePath() {
        // Two 120-character directories push the full path past 255 characters, as checked just
        // after.
        QDir().mkpath(t->Path(QString(120, 'd') + "/" + QString(120, 'e')));
        const QString file = t->Write(QString(120, 'd') + "/" + QString(120, 'e') + "/dropped data.amx", "7\r\n8\r\n");
        QVERIFY(file.size() > 255);
        TAmbroluxMainForm main({}, lockDir());
        main.show();
        // The web address ahead of the local file does not stop it from loading. The file's second
        // value "8" is read back at Cell(1, 2).
        QVERIFY(main.GetDroppedFiles({QUrl("https://example.org/x.amx"), QUrl::fromLocalFile(file)}));
        QVERIFY(App().dataForm && App().dataForm->isVisible());
        QCOMPARE(QString::fromStdString(App().session.DataFilename), file);
        QCOMPARE(App().session.worksheet.Cell(1, 2), std::string("8"));
    }

    void everyMainCommandHasItsAction() {
        TAmbroluxMainForm main({}, lockDir());
        // Every entry in AllMainCommands must have an action named by MainCommandActionName, and
        // that name is the failure message.
        for (MainCommand c : AllMainCommands)
            QVERIFY2(main.findChild<QAction*>(MainCommandActionName(c)), MainCommandActionName(c));
    }

    // A window's "&New" runs the main window's command: a new, empty worksheet
    // in the data editor (it once looked for an action the main window lacks).
    void windowsStartANewWorksheetThroughTheMainWindow_data() {
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QString>("item");
        // Setup windows call their item "NewData1"; the others call it "New1".
        QTest::newRow("MSA") << "TForm_MSA" << "New1";
        QTest::newRow("Crosstabs") << "TForm_Crosstabs" << "New1";
        QTest::newRow("variables chart setup") << "TForm_VARsetup" << "NewData1";
        QTest::newRow("attributes chart setup") << "TForm_AttrSetup" << "NewData1";
        QTest::newRow("capability setup") << "TForm_CapabilitySetup" << "NewData1";
    }
    void windowsStartANewWorksheetThroughTheMainWindow() {
        QFETCH(QString, windowClass);
        QFETCH(QString, item);
        // Any warning matching "has no action" fails the row, so the item must reach a real
        // command rather than only log.
        QTest::failOnWarning(QRegularExpression("has no action"));
        TAmbroluxMainForm main({}, lockDir());
        // Loading a two-column file first gives the session data. HaveData turning false after the
        // trigger then shows the worksheet was replaced.
        main.LoadAndShowDataEditor(t->Write("lots.amx", "Lot\tWeight\r\n1\t5\r\n2\t7\r\n"));
        QVERIFY(HaveData(App().session));
        // The editor is hidden first so its reappearance shows that the new command opened it.
        App().dataForm->hide();
        QWidget* w = App().registry.Ensure(windowClass);
        QVERIFY(w);
        auto* newItem = w->findChild<QAction*>(item);
        QVERIFY(newItem);
        newItem->trigger();
        QVERIFY(!HaveData(App().session));
        QVERIFY(App().dataForm->isVisible());
        // A new empty worksheet names its first column "Col1".
        QCOMPARE(App().session.worksheet.ColumnName(1), std::string("Col1"));
        delete w;
    }

    // With nothing in the MRU list, "@LAST" has no file, so not even the data editor is created.
    void lastWithAnEmptyListLoadsNothing() {
        TAmbroluxMainForm main({"@LAST"}, lockDir());
        main.FormActivate();
        QVERIFY(!App().dataForm);
    }

    void recentFilesInTheFileMenuMostRecentFirst() {
        TAmbroluxMainForm main({}, lockDir());
        auto* sep = main.findChild<QAction*>("MenuLineMRU");
        main.FileMenuClick();
        // With an empty list, FileMenuClick hides the separator and every numbered item.
        QVERIFY(!sep->isVisible());
        QVERIFY(!main.findChild<QAction*>("MRFile1")->isVisible());

        QStringList files;
        for (const char* n : {"A.amx", "B.amx", "R&D.amx"}) files << t->Write(n, "1\r\n2\r\n");
        // Loading A, B and R&D, then B again, moves B to the front: B, R&D, A. Each item reads
        // "&n", two spaces, then the path. A "&" in the path is doubled so the menu shows it
        // literally.
        for (const QString& f : files) main.LoadAndShowDataEditor(f);
        main.LoadAndShowDataEditor(files[1]);
        main.FileMenuClick();
        QVERIFY(sep->isVisible());
        auto* first = main.findChild<QAction*>("MRFile1");
        QCOMPARE(first->text(), "&1  " + files[1]);
        QCOMPARE(main.findChild<QAction*>("MRFile2")->text(), "&2  " + QString(files[2]).replace("&", "&&"));
        QCOMPARE(main.findChild<QAction*>("MRFile3")->text(), "&3  " + files[0]);
        // Only three files were used, so the fourth slot stays hidden.
        QVERIFY(!main.findChild<QAction*>("MRFile4")->isVisible());

        // The item opens its own path, "&" included.
        main.findChild<QAction*>("MRFile2")->trigger();
        QCOMPARE(QString::fromStdString(App().session.DataFilename), files[2]);

        // A vanished file: "File Not Found!" and it stays listed.
        QFile::remove(files[0]);
        // The menu is rebuilt before the trigger so MRFile3 points at A.
        main.FileMenuClick();
        main.findChild<QAction*>("MRFile3")->trigger();
        // The error is "File Not Found!", a blank line, then the path.
        QCOMPARE(t->rec->Errors().back(), "File Not Found!\n\n" + files[0].toStdString());
        main.FileMenuClick();
        QCOMPARE(main.findChild<QAction*>("MRFile3")->text(), "&3  " + files[0]);
    }

    // With only the main window and the data editor, both next-window items stay disabled and
    // ViewNextForm leaves the main window first in activation order. A third window enables
    // "ViewForms".
    void nextWindowCommandsNeedMoreThanTwoWindows() {
        TAmbroluxMainForm main({}, lockDir());
        App().EnsureDataEditor()->ShowDataEditor(&main, "Main Form");
        main.FileMenuClick();
        // FileMenuClick refreshes these enabled states, hence the second call after opening
        // TStandInA.
        QVERIFY(!main.findChild<QAction*>("ViewForms")->isEnabled());
        QVERIFY(!main.findChild<QAction*>("ViewNextVisibleForm1")->isEnabled());
        main.ViewNextForm(false);  // by its key: nothing happens
        QCOMPARE(App().registry.InActivationOrder().front(), static_cast<QWidget*>(&main));

        main.OpenWindowOfClass("TStandInA");
        main.FileMenuClick();
        QVERIFY(main.findChild<QAction*>("ViewForms")->isEnabled());
        delete App().registry.Window("TStandInA");
    }

    void storedPositionNeverAboveOrLeftOfTwo() {
        // The stored top of -40 comes back as 2, while the stored left of 40 is kept.
        App().session.settings->WriteInteger(SettingsKey, "MainTop", -40);
        // A left that keeps the 722-pixel strip on the test's 800-pixel screen.
        App().session.settings->WriteInteger(SettingsKey, "MainLeft", 40);
        TAmbroluxMainForm main({}, lockDir());
        QCOMPARE(main.y(), 2);
        QCOMPARE(main.x(), 40);
    }

    void closingWithUnsavedWorksheet() {
        TAmbroluxMainForm main({}, lockDir());
        main.show();
        // The move fixes y, which the final check expects to find stored under MainTop.
        main.move(140, 150);
        TDataForm* data = App().EnsureDataEditor();
        data->PasteFromText("5");
        QVERIFY(App().session.FileModified);
        // MainTop is preset to 7 so a stored position can be told from an unstored one.
        App().session.settings->WriteInteger(SettingsKey, "MainTop", 7);

        // Cancel: the program keeps running and the position is not stored.
        t->rec->scriptedAnswers = {Answer::Cancel};
        // close() returns false when the close is refused.
        QVERIFY(!main.close());
        QVERIFY(main.isVisible());
        QCOMPARE(*App().session.settings->ReadInteger(SettingsKey, "MainTop"), 7LL);

        // Yes, then Save As cancelled: the worksheet is not thrown away.
        t->rec->scriptedAnswers = {Answer::Yes};
        QVERIFY(!main.close());
        // After Yes, Save As is called once. No file name is queued, so the save is cancelled and
        // the typed 5 survives.
        QCOMPARE(t->dialogs->saveCalls, 1);
        QCOMPARE(App().session.worksheet.Cell(1, 1), std::string("5"));

        // Yes and a real save: the program ends and stores its position.
        t->rec->scriptedAnswers = {Answer::Yes};
        // With a name queued, the save succeeds, programEnded fires once and MainTop takes the
        // window's y.
        t->dialogs->saveNames = {t->Path("saved.amx")};
        QSignalSpy ended(&main, &TAmbroluxMainForm::programEnded);
        QVERIFY(main.close());
        QCOMPARE(ended.count(), 1);
        QVERIFY(QFile::exists(t->Path("saved.amx")));
        QCOMPARE(*App().session.settings->ReadInteger(SettingsKey, "MainTop"), static_cast<long long>(main.y()));
        // Each of the three closes asked the same question once.
        QCOMPARE(t->rec->Questions(), std::vector<std::string>(3, "File Not Saved.  Save?"));
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
