// The main window: the job queue, the conversion worker with pause and cancel, the fields and bars
// the conversion driver writes while it works, and the user's commands (open, drop, settings,
// always on top, help, about, exit).
#pragma once

#include "app/job_front_end.h"
#include "app/main_menu.h"

#include <QDialog>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QTimer;
class QUrl;

namespace quillon {

class CColorStatic;
class CGradientProgressCtrl;
class COwnerDrawMenu;
class TerminalProgress;

// 1 while the worker shall run; cleared when the window ends.
extern std::atomic<int> g_bRunThread;

// The window's fields and bars that show a conversion, by their numbers in the classic layout.
inline constexpr int kCurrentBar = 1000; // "Derzeit:" progress within the file
inline constexpr int kTotalBar = 1001;   // "Insgesamt:" share of the queue
inline constexpr int kPdfNameField = 1012;
inline constexpr int kPdfSizeField = 1013;
inline constexpr int kVersionField = 1014;
inline constexpr int kFilesField = 1016;
inline constexpr int kPagesField = 1017;

class CConverterDlg : public QDialog, public JobFrontEnd {
    Q_OBJECT
  public:
    explicit CConverterDlg(RunMode mode = {}, QWidget* parent = nullptr);
    ~CConverterDlg() override;

    // The start-up of the window: icon, drops, always on top, worker thread, menu pictures, notice
    // label, start page, output mode. False when the worker could not be started (the window then
    // stays without one, and the steps after it are left out).
    bool OnInitDialog();

    // The output mode of the jobs: stored in the settings, HTML pages for a run from the command line.
    void SetOutputMode(OutputMode mode) { m_outputMode = mode; }

    // Appends a job to the queue; the worker takes it within 100 ms.
    void AddJob(ConversionJob job);
    // The number of queued jobs, the running one included.
    int QueuedJobCount();

    // The two buttons' actions as the user triggers them (questions included).
    void OnPauseButton();
    void OnCloseButton();
    // Cancel without asking: the running file stops before its next page and the queue empties.
    void CancelJobs();

    // Ends the worker (at most 5000 ms) and the program with the given exit code.
    void EndProgram(int exitCode);
    // Tells the worker to end and waits for it, at most 5000 ms; a worker that does not end by then
    // ends the process. A class that overrides the worker's calls stops it in its own destructor.
    void StopWorker();

    // The driver's progress (worker thread).
    void FileStarted(const std::string& pdfPath, const std::string& sizeText) override;
    void PageStarted(int position, int pageCount) override;
    void VersionRead(const std::string& versionText) override;
    void PagesEnded() override;
    void ShowDriverMessage(const std::string& text) override;
    void WaitWhilePaused() override;
    bool ConversionStopped() override;

    // How many jobs ended without being converted (failed, skipped or cancelled).
    int FailedJobs() const { return m_failedJobs; }

    // The menu commands, by number as the menus and the keys give them.
    void OnCommand(int command);
    // Asks for PDF files and where their sites go, and queues them.
    void OnOpen();
    void OnSettings();
    // Toggles always on top; the check mark and the stored choice follow.
    void OnTopmost();
    void OnHelp();
    void OnAbout();
    // Queues every dropped local file, its site beside it in a folder named after it.
    void OnDropFiles(const QList<QUrl>& urls);

    // The window's keys, for a key pressed anywhere in the window: Ctrl+D, Ctrl+F, Ctrl+Q and
    // Ctrl+T run their commands, Escape asks whether to end, F1 opens the help. D, F, Q and T are
    // taken also without Ctrl, and then do nothing. True when the key was taken.
    bool PreTranslateMessage(const QKeyEvent& key);

    const MainMenu& menu() const { return m_menu; }

  protected:
    // The questions and notices of the worker and the buttons; the window asks the user, without a
    // display they are printed and answered with the choice that loses nothing.
    Answer AskOverwrite(const std::string& outputPath) override;
    std::optional<std::string> AskSaveName(const std::string& pdfPath) override;
    virtual bool AskYesNo(const std::string& question);
    void ShowNotice(const std::string& text) override;
    void OpenOutput(const std::string& indexPath) override;
    // The conversion of one job; the driver by default.
    ConversionResult ConvertFile(const std::string& pdfPath, const std::string& outputPath) override;

    // The dialogs of the open command. PDF files to convert, full paths (none when cancelled).
    virtual std::vector<std::string> AskOpenFiles(const std::string& startFolder);
    // The name of the site of one PDF file (nullopt when cancelled).
    virtual std::optional<std::string> AskOutputName(const std::string& pdfPath);
    // The folder for the sites of several files (nullopt when cancelled).
    virtual std::optional<std::string> AskOutputFolder(const std::string& initialFolder);
    // Runs a dialog of the window (settings sheet, about box) until it is closed.
    virtual void RunModal(QDialog& dialog);
    // Opens a document in the user's browser; failures are not reported.
    virtual void OpenDocument(const std::string& path);

    void reject() override; // close box and Escape: the exit question
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    struct QueuedJob {
        ConversionJob job;
        std::uint64_t serial; // tells two jobs with the same texts apart
    };

    void ConversionThreadProc();
    void ConvertFrontJob();
    void ShowIdleState();
    void SetConvertingButtons();
    // Runs action on the window thread and waits for it (at once when called there).
    void onWindowThread(const std::function<void()>& action);
    // A field or bar update from the worker: written before the worker goes on, unless the window
    // is hidden.
    void showOnWindowThread(std::function<void()> update);
    bool windowHidden() const { return m_mode.noWindow || m_mode.headless; }
    void printLine(const std::string& text);
    QWidget* control(int number) const;
    void setFieldText(int control, const std::string& text);
    void setBarPosition(int control, int position);
    // The busy cursor shows while a file converts and the user has not paused.
    void updateBusyCursor();
    void setTopmost(bool topmost);
    void fitToContents();
    std::optional<std::string> runSaveDialog(const std::string& proposedPath, bool askBeforeOverwrite);

    RunMode m_mode;
    OutputMode m_outputMode = OutputMode::HtmlPages;

    std::deque<QueuedJob> m_jobs;
    std::mutex m_csJobs;
    std::uint64_t m_nextSerial = 1;

    std::thread m_hThread;
    std::atomic<bool> m_workerEnded{false};
    std::atomic<int> m_bCancel{0};
    std::atomic<int> m_bPaused{0};
    // Wakes the worker from a pause or its idle sleep.
    std::mutex m_wakeLock;
    std::condition_variable m_wake;

    std::atomic<int> m_failedJobs{0};
    bool m_idleShown = true;

    QLineEdit* m_pdfName = nullptr;
    QLabel* m_pdfSize = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_pages = nullptr;
    QLabel* m_files = nullptr;
    CGradientProgressCtrl* m_currentBar = nullptr;
    CGradientProgressCtrl* m_totalBar = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QTimer* m_hideTimer = nullptr;
    CColorStatic* m_notice = nullptr;
    QTextBrowser* m_startPage = nullptr;
    MainMenu m_menu;
    COwnerDrawMenu* m_menuDrawing = nullptr;
    std::unique_ptr<TerminalProgress> m_terminal;
};

} // namespace quillon
