// The main window as the user drives it: keys, menus, open and drop, always on top, the context menu,
// the buttons while converting, the start-up and the about box, on the offscreen platform. The
// dialogs are answered by the test and the conversion is replaced by one that waits to be let go.
#include "app/about_dlg.h"
#include "app/converter_dlg.h"
#include "app/main_menu.h"

#include "app/controls/color_static.h"
#include "app/controls/hyperlink_label.h"
#include "platform/program_dir.h"
#include "settings/settings.h"
#include "support/test_env.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace quillon {

namespace {

// The user's side of the window: what it was asked and shown, and the answers it gives.
class DrivenWindow : public CConverterDlg {
  public:
    // Returned in this order by the open-files dialog; empty means the dialog was cancelled.
    std::vector<std::string> openFiles;
    // Returned for the single-file save question; nullopt means that dialog was cancelled.
    std::optional<std::string> outputName;
    // Returned for the folder question asked when several files are opened; nullopt means that
    // dialog was cancelled.
    std::optional<std::string> outputFolder;
    // The answer to every yes/no question; false keeps the window open when it asks about ending.
    bool answerYes = false;

    DrivenWindow() { OnInitDialog(); }
    // Releases first, so a conversion waiting on m_letGo is woken and can return; the wait
    // predicate is only rechecked when notified, so StopWorker alone could leave it asleep.
    ~DrivenWindow() override {
        release();
        StopWorker();
    }

    // Everything the window asked or opened, in order.
    QStringList log() {
        std::lock_guard lock(m_lock);
        return m_log;
    }
    void clearLog() {
        std::lock_guard lock(m_lock);
        m_log.clear();
    }
    // The conversions that ended, "pdf -> output".
    QStringList converted() {
        // Copied under the lock, because ConvertFile appends on the worker thread.
        std::lock_guard lock(m_lock);
        return m_converted;
    }
    // Counts conversions that were entered, including ones later cancelled; tests wait on it to
    // know the worker has reached the hold.
    int started() {
        std::lock_guard lock(m_lock);
        return m_started;
    }
    // While held, a conversion waits after its first page until released (or cancelled).
    void hold() {
        std::lock_guard lock(m_lock);
        m_held = true;
    }
    // The flag is cleared under the lock, but notify_all is called after unlocking, so a woken
    // waiter can take the lock at once.
    void release() {
        {
            std::lock_guard lock(m_lock);
            m_held = false;
        }
        m_letGo.notify_all();
    }

    // Finds a control by its object name "ctl<number>"; it returns null if the name is missing or
    // the widget is not of type Widget.
    template <class Widget = QWidget> Widget* control(int number) const {
        return findChild<Widget*>(QStringLiteral("ctl%1").arg(number));
    }

  protected:
    // Each dialog override writes one log line before returning its scripted answer, so tests can
    // compare the exact order of what the window asked.
    bool AskYesNo(const std::string& question) override {
        note("ask: " + question);
        return answerYes;
    }
    std::vector<std::string> AskOpenFiles(const std::string& startFolder) override {
        note("open files from " + startFolder);
        return openFiles;
    }
    std::optional<std::string> AskOutputName(const std::string& pdfPath) override {
        note("save name for " + pdfPath);
        return outputName;
    }
    std::optional<std::string> AskOutputFolder(const std::string& initialFolder) override {
        note("folder from " + initialFolder);
        return outputFolder;
    }
    // Records the dialog's title instead of running it modally, so nothing blocks the test.
    void RunModal(QDialog& dialog) override { note("dialog: " + dialog.windowTitle().toStdString()); }
    void OpenDocument(const std::string& path) override { note("browse: " + path); }
    void ShowNotice(const std::string&) override {}
    void OpenOutput(const std::string&) override {}

    // Reports the file, counts the start, then blocks while held unless a cancel arrives. The
    // predicate is checked under m_lock, so a release between the increment and the wait is not
    // lost.
    ConversionResult ConvertFile(const std::string& pdfPath, const std::string& outputPath) override {
        FileStarted(pdfPath, "");
        std::unique_lock lock(m_lock);
        ++m_started;
        m_letGo.wait(lock, [this] { return !m_held || ConversionStopped(); });
        if (ConversionStopped())
            return ConversionResult::Cancelled;
        m_converted.push_back(QString::fromStdString(pdfPath + " -> " + outputPath));
        return ConversionResult::Converted;
    }

  private:
    // Appends under the lock, because the log may also be read from the test thread while the
    // worker runs.
    void note(const std::string& text) {
        std::lock_guard lock(m_lock);
        m_log.push_back(QString::fromStdString(text));
    }

    std::mutex m_lock;
    std::condition_variable m_letGo;
    bool m_held = false;
    int m_started = 0;
    QStringList m_log;
    QStringList m_converted;
};

// Counts the presses of one key that reach a widget, after the application's filters had their say
// (the modifier keys pressed with it are not counted).
class KeySpy : public QObject {
  public:
    explicit KeySpy(int key) : m_key(key) {}
    int presses = 0;

  protected:
    // The bool comparison adds 0 or 1. It returns false, so every event still goes on to the
    // widget and the count only observes.
    bool eventFilter(QObject*, QEvent* event) override {
        presses += event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == m_key;
        return false;
    }

  private:
    int m_key;
};

// Turns the path from programFile into a QString, so it can be compared with the log's "browse:"
// lines.
QString programFileName(const char* name) {
    return QString::fromStdString(programFile(name));
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private:
    test::IsolatedUser m_user;

  private slots:
    void init() {
        // An empty value, so that a stored 0 can only come from the window.
        WriteProfileString("WindowsTopMost", "Flag", "");
        // Starts every test in output mode 0; titleFollowsTheOutputMode writes its own mode after
        // this.
        settings::write(settings::ConvertType, 0);
    }

    // ---- keys -----------------------------------------------------------------------------------

    void keysOfTheWindow_data() {
        // toChild picks whether the key goes to the file-name field or to the window itself. taken
        // means the window consumed the key, so the spy saw no press. log lists the questions
        // expected, and topmost is the stay-on-top hint expected afterwards.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toChild");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("topmost");
        const QString exitQuestion = QStringLiteral("ask: Möchten Sie das Programm beenden?");
        const int ctrl = Qt::ControlModifier;
        const int none = Qt::NoModifier;
        // Plain Q, D, F and T are taken but do nothing. With Ctrl they ask to exit, open the
        // settings dialog, ask for files and set stay-on-top. Escape asks to exit and Shift+D does
        // nothing. A and Ctrl+A are left to the control.
        QTest::newRow("Q alone") << int(Qt::Key_Q) << none << true << true << QStringList() << false;
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << ctrl << true << true << QStringList{exitQuestion}
                                << false;
        QTest::newRow("Ctrl+Q on the window")
            << int(Qt::Key_Q) << ctrl << false << true << QStringList{exitQuestion} << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << true << true << QStringList{exitQuestion}
                                << false;
        QTest::newRow("D alone") << int(Qt::Key_D) << none << true << true << QStringList() << false;
        QTest::newRow("Shift+D") << int(Qt::Key_D) << int(Qt::ShiftModifier) << true << true << QStringList()
                                 << false;
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << ctrl << true << true
                                << QStringList{"dialog: Einstellungen"} << false;
        QTest::newRow("F alone") << int(Qt::Key_F) << none << true << true << QStringList() << false;
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << ctrl << true << true << QStringList{"open files from /"}
                                << false;
        QTest::newRow("T alone") << int(Qt::Key_T) << none << true << true << QStringList() << false;
        QTest::newRow("Ctrl+T") << int(Qt::Key_T) << ctrl << true << true << QStringList() << true;
        QTest::newRow("F1") << int(Qt::Key_F1) << none << true << true
                            << QStringList{"browse: " + programFileName("help.html")} << false;
        QTest::newRow("A is the control's")
            << int(Qt::Key_A) << none << true << false << QStringList() << false;
        QTest::newRow("Ctrl+A is the control's")
            << int(Qt::Key_A) << ctrl << true << false << QStringList() << false;
    }

    void keysOfTheWindow() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, toChild);
        QFETCH(bool, taken);
        QFETCH(QStringList, log);
        QFETCH(bool, topmost);

        DrivenWindow window;
        window.show();
        // Waits until the window is exposed, so the key events reach a shown window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* target = toChild ? window.control(kPdfNameField) : static_cast<QWidget*>(&window);
        KeySpy spy(key);
        target->installEventFilter(&spy);

        // keyClick sends a press and a release; the spy counts only the press.
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(spy.presses, taken ? 0 : 1);
        QCOMPARE(window.log(), log);
        QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), topmost);
        // The window must still be visible: answerYes is false, so the exit question is answered
        // no.
        QVERIFY(window.isVisible());
    }

    // Keys sent to another top-level widget must reach it untouched and ask nothing: the spy
    // counts both Q presses, the one with Ctrl and the one without.
    void keysOfOtherWindowsAreLeftAlone() {
        DrivenWindow window;
        window.show();
        QLineEdit other;
        KeySpy spy(Qt::Key_Q);
        other.installEventFilter(&spy);
        QTest::keyClick(&other, Qt::Key_Q, Qt::ControlModifier);
        QTest::keyClick(&other, Qt::Key_Q);
        QTest::keyClick(&other, Qt::Key_Escape);
        QCOMPARE(spy.presses, 2);
        QCOMPARE(window.log(), QStringList());
    }

    void yesToTheExitQuestionEndsWithExitCodeZero() {
        DrivenWindow window;
        window.answerYes = true;
        window.show();
        QEventLoop loop;
        // The key is sent from a zero timer, so loop.exec() is already running when the window
        // ends the program and the loop returns that exit code.
        QTimer::singleShot(0, &window,
                           [&window] { QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier); });
        // A window that does not end the program lets the loop run until this guard.
        QTimer::singleShot(20000, &loop, [&loop] { loop.exit(99); });
        QCOMPARE(loop.exec(), 0);
        // After ending, g_bRunThread must read 0.
        QCOMPARE(g_bRunThread.load(), 0);
    }

    // ---- always on top --------------------------------------------------------------------------

    void ctrlTTwiceLeavesTheWindowAsItWasAndStoresZero() {
        DrivenWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const Qt::WindowFlags before = window.windowFlags();
        const QRect place = window.geometry();
        // commandAction finds the menu action for a command id, so the check mark can be compared
        // with the window flag.
        QAction* check = commandAction(window.menu(), kCmdTopmost);

        QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(check->isChecked());
        QCOMPARE(settings::read(settings::WindowsTopMost), true);
        QVERIFY(window.isVisible());

        QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
        // In Qt, changing window flags hides a widget, so after each toggle the test checks that
        // it is visible again, with its size kept and flags back as before.
        QCOMPARE(window.windowFlags(), before);
        QVERIFY(!check->isChecked());
        QCOMPARE(settings::read(settings::WindowsTopMost), false);
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry().size(), place.size());
        // init stored an empty value, so reading "0" here shows the window itself wrote the off
        // state.
        QCOMPARE(GetProfileString("WindowsTopMost", "Flag", "absent"), std::string("0"));
    }

    void theStoredChoiceMakesTheWindowTopmostAtStart() {
        settings::write(settings::WindowsTopMost, true);
        DrivenWindow window;
        // The stored choice takes effect in the constructor: the flag and the check mark are set
        // before the window is shown.
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(commandAction(window.menu(), kCmdTopmost)->isChecked());
    }

    // ---- open and drop --------------------------------------------------------------------------

    void openCommand_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("saveName"); // empty: the save dialog is cancelled
        QTest::addColumn<QString>("folder");   // empty: the folder dialog is cancelled
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("jobs");
        QTest::addColumn<QString>("lastOpenPath");
        QTest::addColumn<QString>("savePath");

        // The open dialog starts at the stored LastOpenPath.
        const QString asked = QStringLiteral("open files from /last/");
        // With several files, the folder dialog starts at the stored save folder and each file
        // becomes <folder>/<stem>/index.htm, without a doubled slash for "/out/". The remembered
        // open path is then "/pdf" with no slash, while one file stores "/pdf/". A cancelled
        // folder dialog queues nothing and changes neither setting.
        QTest::newRow("two files into a folder")
            << QStringList{"/pdf/a.pdf", "/pdf/b.pdf"} << QString() << "/out/d"
            << QStringList{asked, "folder from /previous"}
            << QStringList{"/pdf/a.pdf -> /out/d/a/index.htm", "/pdf/b.pdf -> /out/d/b/index.htm"} << "/pdf"
            << "/out/d";
        QTest::newRow("a folder that ends in a slash")
            << QStringList{"/pdf/a.b.pdf", "/pdf/c"} << QString() << "/out/"
            << QStringList{asked, "folder from /previous"}
            << QStringList{"/pdf/a.b.pdf -> /out/a.b/index.htm", "/pdf/c -> /out/c/index.htm"} << "/pdf"
            << "/out/";
        QTest::newRow("several files, folder cancelled")
            << QStringList{"/pdf/a.pdf", "/pdf/b.pdf"} << QString() << QString()
            << QStringList{asked, "folder from /previous"} << QStringList() << "/last/"
            << "/previous";
        // One file asks for a save name: "book.htm" becomes the folder "book" holding index.htm,
        // and the stored save folder is left as it was.
        QTest::newRow("one file saved") << QStringList{"/pdf/one.pdf"} << "/site/book.htm" << QString()
                                        << QStringList{asked, "save name for /pdf/one.pdf"}
                                        << QStringList{"/pdf/one.pdf -> /site/book/index.htm"} << "/pdf/"
                                        << "/previous";
        QTest::newRow("one file, save cancelled")
            << QStringList{"/pdf/one.pdf"} << QString() << QString()
            << QStringList{asked, "save name for /pdf/one.pdf"} << QStringList() << "/pdf/"
            << "/previous";
        QTest::newRow("open cancelled")
            << QStringList() << QString() << QString() << QStringList{asked} << QStringList() << "/last/"
            << "/previous";
    }

    void openCommand() {
        QFETCH(QStringList, files);
        QFETCH(QString, saveName);
        QFETCH(QString, folder);
        QFETCH(QStringList, log);
        QFETCH(QStringList, jobs);
        QFETCH(QString, lastOpenPath);
        QFETCH(QString, savePath);

        // Written before the window exists, so its dialogs start from these folders.
        settings::write(settings::LastOpenPath, "/last/");
        settings::write(settings::HtmSaveDefaultDirectory, "/previous");
        DrivenWindow window;
        for (const QString& file : files)
            window.openFiles.push_back(file.toStdString());
        if (!saveName.isEmpty())
            window.outputName = saveName.toStdString();
        if (!folder.isEmpty())
            window.outputFolder = folder.toStdString();
        // Holding keeps the first job inside its conversion, so the queue can be counted before
        // anything finishes.
        window.hold();

        window.OnOpen();
        // The first job waits in its conversion, so every queued job is still in the queue.
        QCOMPARE(window.QueuedJobCount(), int(jobs.size()));
        QCOMPARE(window.log(), log);
        QCOMPARE(QString::fromStdString(settings::read(settings::LastOpenPath)), lastOpenPath);
        QCOMPARE(QString::fromStdString(settings::read(settings::HtmSaveDefaultDirectory)), savePath);
        window.release();
        // Once released, the jobs finish in the order they were queued.
        QTRY_COMPARE(window.converted(), jobs);
    }

    void droppedFilesAreQueuedBesideThemselves() {
        test::TempDir folder;
        const std::string blanks = folder.path() + "/mit Leer zeichen";
        const std::string deep = folder.path() + "/" + std::string(250, 'x') + "/tief.pdf";
        DrivenWindow window;
        window.show();

        QMimeData data;
        // The list mixes a local file, a web address, a folder name with spaces and an upper-case
        // ".PDF" extension, and a 250-character directory.
        data.setUrls({QUrl::fromLocalFile("/pdf/a.pdf"), QUrl(QStringLiteral("https://example.org/web.pdf")),
                      QUrl::fromLocalFile(QString::fromStdString(blanks + "/b c.PDF")),
                      QUrl::fromLocalFile(QString::fromStdString(deep))});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        // The drag is accepted because the list holds local files.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
        QVERIFY(drop.isAccepted());

        // The web address is skipped, and each local file gets an output folder beside it with its
        // extension removed regardless of case. The deep path keeps its full length apart from the
        // four characters of ".pdf".
        QTRY_COMPARE(window.converted(),
                     (QStringList{"/pdf/a.pdf -> /pdf/a/index.htm",
                                  QString::fromStdString(blanks + "/b c.PDF -> " + blanks + "/b c/index.htm"),
                                  QString::fromStdString(deep + " -> " + deep.substr(0, deep.size() - 4) +
                                                         "/index.htm")}));

        // Addresses alone are refused as soon as they are dragged in.
        QMimeData web;
        web.setUrls({QUrl(QStringLiteral("https://example.org/web.pdf"))});
        QDragEnterEvent refused(QPoint(20, 20), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
        // Cleared first, so only the window's own handling could have accepted the event.
        refused.setAccepted(false);
        QCoreApplication::sendEvent(&window, &refused);
        QVERIFY(!refused.isAccepted());
    }

    // ---- menus ----------------------------------------------------------------------------------

    void theMenusHoldTheirCommands() {
        DrivenWindow window;
        const MainMenu& menu = window.menu();
        // The bar holds two menus, File and Help.
        QCOMPARE(menu.bar->actions().size(), 2);
        QCOMPARE(menu.file->title(), QStringLiteral("Datei(&F)"));
        QCOMPARE(menu.help->title(), QStringLiteral("Hilfe(&H)"));
        // Renders each action as "<command id> <text>", or "-" for a separator, and returns a
        // one-item marker list if any action carries its own shortcut.
        const auto items = [](QMenu* popup) {
            QStringList texts;
            for (QAction* action : popup->actions()) {
                texts << (action->isSeparator()
                              ? QStringLiteral("-")
                              : QStringLiteral("%1 %2").arg(action->data().toInt()).arg(action->text()));
                // The keys are the window's: an action's own shortcut would run its command twice.
                if (!action->shortcut().isEmpty())
                    return QStringList{"shortcut on " + action->text()};
            }
            return texts;
        };
        // The keys appear only as text after a tab, not as shortcuts.
        QCOMPARE(items(menu.file),
                 (QStringList{"32771 Öffnen ...\tCtrl+F", "-", "32773 Einstellungen ...\tCtrl+D", "-",
                              "32778 Immer im Vordergrund\tCtrl+T", "-", "32772 Beenden\tCtrl+Q"}));
        QCOMPARE(items(menu.help), (QStringList{"32777 Hilfe ...\tF1", "-", "32774 Über Quillon ..."}));
        // The pop-ups are drawn with their pictures: the commands of the strip carry an image.
        QVERIFY(!commandAction(menu, kCmdOpen)->icon().isNull());
        // Stay-on-top is not on the strip, so it has no image.
        QVERIFY(commandAction(menu, kCmdTopmost)->icon().isNull());
    }

    void menuCommands_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QStringList>("log");
        // A triggered action logs the same as its key; the open dialog starts at "/" because the
        // test stores that as LastOpenPath.
        QTest::newRow("open") << kCmdOpen << QStringList{"open files from /"};
        QTest::newRow("settings") << kCmdSettings << QStringList{"dialog: Einstellungen"};
        QTest::newRow("exit") << kCmdExit << QStringList{"ask: Möchten Sie das Programm beenden?"};
        QTest::newRow("help") << kCmdHelp << QStringList{"browse: " + programFileName("help.html")};
        // The about command runs its dialog through RunModal, and the dialog's title is logged.
        QTest::newRow("about") << kCmdAbout << QStringList{"dialog: Quillon version 1.6"};
    }

    void menuCommands() {
        QFETCH(int, command);
        QFETCH(QStringList, log);
        settings::write(settings::LastOpenPath, "/");
        DrivenWindow window;
        commandAction(window.menu(), command)->trigger();
        QCOMPARE(window.log(), log);
    }

    void rightButtonOpensTheFileMenuBelowTheCursor() {
        DrivenWindow window;
        window.move(40, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint at(60, 120);
        // A left click must not open the menu.
        QTest::mouseClick(&window, Qt::LeftButton, {}, at);
        QVERIFY(!window.menu().file->isVisible());
        QTest::mousePress(&window, Qt::RightButton, {}, at);
        QVERIFY(!window.menu().file->isVisible()); // only the release opens it
        QTest::mouseRelease(&window, Qt::RightButton, {}, at);
        QTRY_VERIFY(window.menu().file->isVisible());
        // The menu opens at the cursor's screen position, 2 pixels lower.
        QCOMPARE(window.menu().file->pos(), window.mapToGlobal(at) + QPoint(0, 2));
        // Closed here, so the pop-up does not outlive the window.
        window.menu().file->close();
    }

    // ---- buttons and cursor while converting ----------------------------------------------------

    void buttonsAndCursorFollowTheWorker() {
        DrivenWindow window;
        window.show();
        // The expected texts and enabled flags of the pause button (1024) and close button (8),
        // and whether the busy cursor is shown.
        struct State {
            const char* name;
            const char* pauseText;
            bool pauseEnabled;
            const char* closeText;
            bool closeEnabled;
            bool busy;
        };
        const auto check = [&window](const State& state) {
            auto* pause = window.control<QPushButton>(1024);
            auto* close = window.control<QPushButton>(8);
            // QTRY waits, because changes caused by the worker reach the widgets later, on the
            // window's thread.
            QTRY_COMPARE(pause->text(), QString::fromUtf8(state.pauseText));
            QTRY_COMPARE(close->text(), QString::fromUtf8(state.closeText));
            QTRY_COMPARE(pause->isEnabled(), state.pauseEnabled);
            QCOMPARE(close->isEnabled(), state.closeEnabled);
            QTRY_COMPARE(window.cursor().shape() == Qt::BusyCursor, state.busy);
        };
        // Idle: pause disabled and close enabled. Converting: both enabled, close reads as cancel,
        // busy cursor. Paused: resume text, close disabled, normal cursor.
        const State idle{"idle", "Pause", false, "Schließen", true, false};
        const State converting{"converting", "Pause", true, "Abbruch", true, true};
        const State paused{"paused", "Weiter", true, "Abbruch", false, false};

        check(idle);
        window.hold();
        window.AddJob({"/in/a.pdf", "/none/a/index.htm"});
        // Waits until the worker is inside ConvertFile and held, so the converting state is stable
        // to check.
        QTRY_COMPARE(window.started(), 1);
        check(converting);
        // Pausing while held, then resuming, must flip the buttons and the cursor each way; the
        // release then lets the job finish back to idle.
        window.OnPauseButton();
        check(paused);
        window.OnPauseButton();
        check(converting);
        window.release();
        QTRY_COMPARE(window.converted().size(), qsizetype(1));
        check(idle);
    }

    // ---- start-up -------------------------------------------------------------------------------

    void titleFollowsTheOutputMode_data() {
        // Output mode 0 and 1 give different program names in the title.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::newRow("HTML pages") << 0 << "Quillon v1.6";
        QTest::newRow("bitmap files") << 1 << "Rastelle v1.6";
    }

    void titleFollowsTheOutputMode() {
        QFETCH(int, mode);
        QFETCH(QString, title);
        settings::write(settings::ConvertType, mode);
        DrivenWindow window;
        QCOMPARE(window.windowTitle(), title);
    }

    void startUpDressesTheWindow() {
        // The start page is read from the program folder, so the test writes one there and checks
        // that browser 1023 shows it.
        test::writeFile(programFile("Quillon.htm"),
                        "<html><body><p>Startseite im Programmordner</p></body></html>");
        DrivenWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Notice 1022 is drawn yellow on black, bold and sunken.
        auto* notice = window.control<CColorStatic>(1022);
        QCOMPARE(notice->text(), QStringLiteral("Kompatibilität: Acrobat 6.0 (PDF 1.5)"));
        QCOMPARE(notice->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        QCOMPARE(notice->palette().color(QPalette::Window), QColor(0, 0, 0));
        QCOMPARE(notice->font().weight(), QFont::Bold);
        QCOMPARE(notice->frameShadow(), QFrame::Sunken);

        QVERIFY(window.control<QTextBrowser>(1023)->toPlainText().contains("Startseite im Programmordner"));
        // The pause button is disabled at start yet is the default button.
        QVERIFY(!window.control<QPushButton>(1024)->isEnabled());
        QVERIFY(window.control<QPushButton>(1024)->isDefault());
        QVERIFY(!window.windowIcon().isNull());
        QVERIFY(window.acceptDrops());
        // Not resizable.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.size(), window.minimumSize());
        const QStringList groups{"Info", "Verlauf"};
        for (const QString& title : groups) {
            const auto boxes = window.findChildren<QGroupBox*>();
            QVERIFY(std::any_of(boxes.begin(), boxes.end(),
                                [&title](QGroupBox* box) { return box->title() == title; }));
        }
        std::filesystem::remove(programFile("Quillon.htm"));
    }

    // The about box is built on its own, without the main window.
    void aboutBox() {
        CAboutDlg about;
        QCOMPARE(about.windowTitle(), QStringLiteral("Quillon version 1.6"));
        QCOMPARE(about.findChild<QLabel*>("ctl1031")->text(), QStringLiteral("Quillon version 1.6"));
        auto* details = about.findChild<QPlainTextEdit*>("ctl1004");
        QCOMPARE(details->toPlainText(), QStringLiteral("Quillon Version 1.6\n"));
        QVERIFY(details->isReadOnly());
        auto* web = about.findChild<CHyperLinkLabel*>("ctl1020");
        auto* mail = about.findChild<CHyperLinkLabel*>("ctl1021");
        // The web link points at the settings' homepage constant. The mail link points at the
        // support address with "mailto:" in front but shows only the bare address. Neither link is
        // underlined.
        QCOMPARE(web->address(), QString::fromLatin1(settings::ProductHomepage));
        QCOMPARE(mail->address(), QStringLiteral("mailto:") + QString::fromLatin1(kSupportMailAddress));
        QCOMPARE(mail->text(), QString::fromLatin1(kSupportMailAddress));
        QVERIFY(!web->font().underline());
        QVERIFY(!mail->font().underline());
        // Like the main window, the about box has a fixed size.
        QCOMPARE(about.minimumSize(), about.maximumSize());
    }
};

} // namespace quillon

QTEST_MAIN(quillon::MainWindowTest)
#include "main_window_test.moc"
