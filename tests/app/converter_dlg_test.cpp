// The main window's queue and worker: order, questions, pause and cancel, on the offscreen platform.
// The conversion itself is replaced by a few pages that report like the driver, so each test can
// act at a chosen page.
#include "app/converter_dlg.h"

#include "app/controls/gradient_progress.h"
#include "support/test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <mutex>

namespace quillon {

class ScriptedWindow : public CConverterDlg {
  public:
    // Called on the worker thread before each page of each job (job text, page from 1).
    std::function<void(const std::string&, int)> beforePage = [](const std::string&, int) {};
    // Answers to the overwrite question are used front first, one per question; once the list is
    // empty every further question gets Cancel.
    std::vector<Answer> overwriteAnswers;
    // Returned for each save-name question; the No answer in the overwrite test leads here.
    std::optional<std::string> saveName;

    // OnInitDialog builds the controls that text(), barPosition() and enabled() look up by the
    // object name "ctl<number>".
    ScriptedWindow() { OnInitDialog(); }
    // The worker calls this object's overrides and touches m_lock and m_converted, so it must be
    // stopped before these members are destroyed.
    ~ScriptedWindow() override { StopWorker(); }

    // Returns a copy made under the lock, so the test thread gets a consistent list while the
    // worker may still be appending.
    std::vector<std::string> converted() {
        std::lock_guard lock(m_lock);
        return m_converted;
    }
    std::vector<std::string> notices() {
        std::lock_guard lock(m_lock);
        return m_notices;
    }
    // Tries a line edit first, then a push button, and treats anything else as a label.
    std::string text(int number) const {
        auto* widget = findChild<QWidget*>(QStringLiteral("ctl%1").arg(number));
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            return edit->text().toStdString();
        if (auto* button = qobject_cast<QPushButton*>(widget))
            return button->text().toStdString();
        return qobject_cast<QLabel*>(widget)->text().toStdString();
    }
    int barPosition(int number) const {
        return findChild<CGradientProgressCtrl*>(QStringLiteral("ctl%1").arg(number))->value();
    }
    bool enabled(int number) const {
        return findChild<QWidget*>(QStringLiteral("ctl%1").arg(number))->isEnabled();
    }

  protected:
    // Takes the front answer and removes it under the lock, because the worker thread asks while
    // the test may be refilling the list.
    Answer AskOverwrite(const std::string&) override {
        std::lock_guard lock(m_lock);
        const Answer answer = overwriteAnswers.empty() ? Cancel : overwriteAnswers.front();
        if (!overwriteAnswers.empty())
            overwriteAnswers.erase(overwriteAnswers.begin());
        return answer;
    }
    std::optional<std::string> AskSaveName(const std::string&) override { return saveName; }
    bool AskYesNo(const std::string&) override { return true; }
    void ShowNotice(const std::string& text) override {
        std::lock_guard lock(m_lock);
        m_notices.push_back(text);
    }
    void OpenOutput(const std::string&) override {}

    // Imitates the driver's calls: it reports the file, then three pages. Before each page it
    // first waits while paused, then checks for a stop. Only then does it report the page and run
    // beforePage. Anything a test does inside beforePage therefore takes effect before the next
    // page. Only a job that gets through all three pages is recorded as converted.
    ConversionResult ConvertFile(const std::string& pdfPath, const std::string& outputPath) override {
        FileStarted(pdfPath, "");
        for (int page = 1; page <= 3; ++page) {
            WaitWhilePaused();
            if (ConversionStopped())
                return ConversionResult::Cancelled;
            PageStarted(page, 3);
            beforePage(pdfPath, page);
        }
        std::lock_guard lock(m_lock);
        m_converted.push_back(pdfPath + " -> " + outputPath);
        return ConversionResult::Converted;
    }

  private:
    std::mutex m_lock;
    std::vector<std::string> m_converted;
    std::vector<std::string> m_notices;
};

class ConverterDlgTest : public QObject {
    Q_OBJECT
  private:
    // Gives the whole test object an isolated user, so stored settings do not leak into the real
    // profile.
    test::IsolatedUser m_user;

    // Runs action on the window thread, as a click would, and waits for it.
    static void click(ScriptedWindow& window, const std::function<void()>& action) {
        // When called from the worker thread, the action runs on the window's thread and the
        // worker blocks until it finishes. Called from the window's own thread, a blocking queued
        // call would deadlock, so only the beforePage hooks use it.
        QMetaObject::invokeMethod(&window, action, Qt::BlockingQueuedConnection);
    }

  private slots:
    // Three jobs queued at once are converted in their order. The end notice comes once, the file
    // fields are cleared, the pause button (1024) is disabled again, and nothing failed.
    void jobsAreConvertedInTheirOrderAndTheEndIsToldOnce() {
        ScriptedWindow window;
        for (const char* name : {"/in/a.pdf", "/in/b.pdf", "/in/c.pdf"})
            window.AddJob({name, "/none/out/index.htm"});
        QTRY_COMPARE(window.converted().size(), std::size_t(3));
        QCOMPARE(window.converted()[0], std::string("/in/a.pdf -> /none/out/index.htm"));
        QCOMPARE(window.converted()[2], std::string("/in/c.pdf -> /none/out/index.htm"));
        // Control 8 goes back to its close text once the queue runs dry.
        QTRY_COMPARE(window.text(8), std::string("Schließen"));
        QCOMPARE(window.notices(), std::vector<std::string>{"Konvertierung beendet!"});
        QTRY_COMPARE(window.text(kPdfNameField), std::string());
        QCOMPARE(window.text(kPagesField), std::string());
        QVERIFY(!window.enabled(1024));
        QCOMPARE(window.FailedJobs(), 0);
    }

    // Calls the driver callbacks directly on the test thread, with no job or worker, to check only
    // how the fields display them.
    void theFieldsShowWhatTheDriverTells() {
        ScriptedWindow window;
        window.FileStarted("/in/a.pdf", "1536<1.50K>");
        window.PageStarted(2, 3);
        window.VersionRead("%PDF-1.4");
        QCOMPARE(window.text(kPdfNameField), std::string("/in/a.pdf"));
        QCOMPARE(window.text(kPdfSizeField), std::string("1536<1.50K>"));
        QCOMPARE(window.text(kPagesField), std::string("Seite 2 von 3"));
        QCOMPARE(window.text(kVersionField), std::string("%PDF-1.4"));
        QCOMPARE(window.text(kFilesField), std::string("0 Dateien"));
        // For page 2 of 3 the bar shows (2 * 100 - 1) / 3 = 199 / 3 = 66; page 3 gives 299 / 3 =
        // 99, so the bar stays below 100 while a page runs.
        QCOMPARE(window.barPosition(kCurrentBar), 66); // (2 * 100 - 1) / 3
        QCOMPARE(window.barPosition(kTotalBar), 99);
        window.PageStarted(3, 3);
        QCOMPARE(window.barPosition(kCurrentBar), 99);
        // PagesEnded puts the current-file bar back to 0.
        window.PagesEnded();
        QCOMPARE(window.barPosition(kCurrentBar), 0);
    }

    // An existing index.htm makes each job ask the overwrite question. Yes converts to that same
    // path, Cancel fails the job, and No asks for a save name, so "renamed.htm" becomes
    // "renamed/index.htm".
    void theOverwriteQuestionHasThreeAnswers() {
        test::TempDir folder;
        test::writeFile(folder.file("index.htm"), "old");
        ScriptedWindow window;
        window.overwriteAnswers = {CConverterDlg::Yes, CConverterDlg::Cancel, CConverterDlg::No};
        window.saveName = folder.path() + "/renamed.htm";
        window.AddJob({"/in/yes.pdf", folder.file("index.htm")});
        window.AddJob({"/in/cancel.pdf", folder.file("index.htm")});
        window.AddJob({"/in/no.pdf", folder.file("index.htm")});
        QTRY_COMPARE(window.converted().size(), std::size_t(2));
        // Waits for the queue too: the cancelled job leaves no converted entry, so the count of 2
        // alone does not show the queue is done.
        QTRY_COMPARE(window.QueuedJobCount(), 0);
        QCOMPARE(window.converted()[0], "/in/yes.pdf -> " + folder.file("index.htm"));
        QCOMPARE(window.converted()[1], "/in/no.pdf -> " + folder.path() + "/renamed/index.htm");
        QCOMPARE(window.FailedJobs(), 1);

        // The last job answered with Cancel: no end notice.
        window.overwriteAnswers = {CConverterDlg::Cancel};
        // A lone job cancelled at the question raises the failures to 2. The close text still
        // comes back, but the notice list stays at the one from before.
        window.AddJob({"/in/last.pdf", folder.file("index.htm")});
        QTRY_COMPARE(window.FailedJobs(), 2);
        QTRY_COMPARE(window.text(8), std::string("Schließen"));
        QCOMPARE(window.notices().size(), std::size_t(1));
    }

    void cancelStopsTheRunningJobAndEmptiesTheQueue() {
        ScriptedWindow window;
        // At page 2 of b: cancel, then a job with the same texts as b is queued right away.
        window.beforePage = [&window](const std::string& pdf, int page) {
            // The FailedJobs() == 0 guard makes the cancel happen only once: the requeued b also
            // reaches page 2, but by then the stopped b has counted as a failure.
            if (pdf == "/in/b.pdf" && page == 2 && window.FailedJobs() == 0) {
                click(window, [&window] {
                    window.CancelJobs();
                    window.AddJob({"/in/b.pdf", "/none/b/index.htm"});
                });
            }
        };
        for (const char* name : {"/in/a.pdf", "/in/b.pdf", "/in/c.pdf"})
            window.AddJob({name, std::string("/none/") + name[4] + "/index.htm"});
        QTRY_COMPARE(window.converted().size(), std::size_t(2));
        QTRY_COMPARE(window.QueuedJobCount(), 0);
        // a, then the second b: the running b stopped, c went with the cancel, and the new b was
        // not taken for the one that was running.
        QCOMPARE(window.converted()[0], std::string("/in/a.pdf -> /none/a/index.htm"));
        QCOMPARE(window.converted()[1], std::string("/in/b.pdf -> /none/b/index.htm"));
        // Only the stopped b counts as failed; c, dropped by the cancel, adds nothing.
        QCOMPARE(window.FailedJobs(), 1);
    }

    // Pressing pause during page 1 must hold the worker before page 2 is reported.
    void pauseHoldsTheWorkerBeforeTheNextPage() {
        ScriptedWindow window;
        std::atomic<int> lastPage{0};
        window.beforePage = [&](const std::string& pdf, int page) {
            lastPage = page;
            if (pdf == "/in/a.pdf" && page == 1)
                click(window, [&window] { window.OnPauseButton(); });
        };
        window.AddJob({"/in/a.pdf", "/none/a/index.htm"});
        // Once paused, button 1024 shows its resume text, the pages field still reads page 1, and
        // the close button is disabled.
        QTRY_COMPARE(window.text(1024), std::string("Weiter"));
        QCOMPARE(window.text(kPagesField), std::string("Seite 1 von 3"));
        QVERIFY(!window.enabled(8));
        QVERIFY(window.enabled(1024));
        QCOMPARE(window.text(8), std::string("Abbruch"));
        // Jobs can be queued while paused.
        window.AddJob({"/in/b.pdf", "/none/b/index.htm"});
        // The paused job a still counts in QueuedJobCount, so adding b makes 2.
        QCOMPARE(window.QueuedJobCount(), 2);
        // lastPage still being 1 shows beforePage never ran for page 2 while paused.
        QCOMPARE(lastPage.load(), 1);

        // This runs on the window's thread, so the button handler is called directly to resume.
        window.OnPauseButton();
        QCOMPARE(window.text(1024), std::string("Pause"));
        QVERIFY(window.enabled(8));
        QTRY_COMPARE(window.converted().size(), std::size_t(2));
    }
};

} // namespace quillon

QTEST_MAIN(quillon::ConverterDlgTest)
#include "converter_dlg_test.moc"
