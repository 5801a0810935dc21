/*
 * Builds the main window in its classic layout and runs one worker thread that converts the queued
 * jobs one at a time. AddJob and CancelJobs change the job deque under m_csJobs and notify m_wake;
 * the worker in ConversionThreadProc drains the deque through ConvertFrontJob, then shows the idle
 * state and sleeps up to 100 ms. The worker writes fields and bars and asks its questions through
 * onWindowThread, which runs the code on the window thread and waits for it, or through runLater
 * when nobody sees the window. The flags g_bRunThread, m_bCancel and m_bPaused are shared by both
 * threads. The constructor must run before OnInitDialog starts the worker, and StopWorker in the
 * destructor joins it.
 */
#include "app/converter_dlg.h"

#include "app/command_line.h"
#include "app/controls/color_static.h"
#include "app/controls/gradient_progress.h"
#include "app/controls/open_in_browser.h"
#include "app/controls/owner_draw_menu.h"
#include "app/controls/pictures.h"
#include "app/dialog_units.h"
#include "app/terminal_progress.h"
#include "app/thread_handover.h"
#include "platform/path_split.h"
#include "platform/program_dir.h"
#include "settings/settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace quillon {

// Set to 1 in OnInitDialog before the worker starts; cleared by EndProgram, StopWorker and the
// worker itself when the run is over, and every loop of the worker tests it.
std::atomic<int> g_bRunThread{0};

namespace {

constexpr int kPauseButton = 1024;
constexpr int kCloseButton = 8;
// Bounds the worker's idle sleep, so a job is taken within 100 ms even without a notify.
constexpr auto kIdlePoll = std::chrono::milliseconds(100);
constexpr int kShutdownWaitMs = 5000;
// The size of the classic layout in dialog units; fitToContents turns it into pixels for the
// window's font.
constexpr QSize kDialogUnits{250, 183};

const char* const kAppTitle = "Quillon v1.6";
const char* const kFinishedCaption = "Quilldoc software";
const char* const kQuestionCaption = "Quillon";
const char* const kCancelQuestion = "Sind Sie sicher, dass Sie den Prozess beenden möchten?";
const char* const kExitQuestion = "Möchten Sie das Programm beenden?";

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The object name "ctl<number>" lets control() find the label by its field number, and
// setFieldText relies on that.
QLabel* fieldLabel(int number) {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("ctl%1").arg(number));
    label->setMinimumWidth(200);
    return label;
}

// The range 0 to 100 matches the percentages that PageStarted computes.
CGradientProgressCtrl* bar(int number) {
    auto* progress = new CGradientProgressCtrl;
    progress->setObjectName(QStringLiteral("ctl%1").arg(number));
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setTextVisible(true);
    return progress;
}

} // namespace

// Progress goes to the terminal only when stderr is a terminal and the window is hidden or has no
// display.
CConverterDlg::CConverterDlg(RunMode mode, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_terminal(std::make_unique<TerminalProgress>(
                                         ::isatty(STDERR_FILENO) && (mode.noWindow || mode.headless))) {
    setWindowTitle(kAppTitle);
    setObjectName(QStringLiteral("dlg102"));

    m_pdfName = new QLineEdit;
    m_pdfName->setObjectName(QStringLiteral("ctl%1").arg(kPdfNameField));
    m_pdfName->setReadOnly(true);
    m_pdfSize = fieldLabel(kPdfSizeField);
    m_version = fieldLabel(kVersionField);
    m_pages = fieldLabel(kPagesField);
    m_files = fieldLabel(kFilesField);
    auto* info = new QGroupBox(QStringLiteral("Info"));
    auto* infoLayout = new QFormLayout(info);
    infoLayout->addRow(QStringLiteral("PDF Name:"), m_pdfName);
    infoLayout->addRow(QStringLiteral("PDF Größe:"), m_pdfSize);
    infoLayout->addRow(QStringLiteral("Version:"), m_version);
    infoLayout->addRow(QStringLiteral("Seiten gesamt:"), m_pages);
    infoLayout->addRow(QStringLiteral("Dateien gesamt:"), m_files);

    m_currentBar = bar(kCurrentBar);
    m_totalBar = bar(kTotalBar);
    auto* progress = new QGroupBox(QStringLiteral("Verlauf"));
    auto* progressLayout = new QFormLayout(progress);
    progressLayout->addRow(QStringLiteral("Derzeit:"), m_currentBar);
    progressLayout->addRow(QStringLiteral("Insgesamt:"), m_totalBar);

    m_pauseButton = new QPushButton(QStringLiteral("Pause"));
    m_pauseButton->setObjectName(QStringLiteral("ctl%1").arg(kPauseButton));
    m_pauseButton->setDefault(true);
    m_closeButton = new QPushButton(QStringLiteral("Schließen"));
    m_closeButton->setObjectName(QStringLiteral("ctl%1").arg(kCloseButton));
    connect(m_pauseButton, &QPushButton::clicked, this, &CConverterDlg::OnPauseButton);
    connect(m_closeButton, &QPushButton::clicked, this, &CConverterDlg::OnCloseButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pauseButton);
    buttons->addWidget(m_closeButton);

    auto* topLine = new QFrame;
    topLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    m_notice = new CColorStatic;
    m_notice->setObjectName(QStringLiteral("ctl1022"));
    m_notice->setText(QStringLiteral("Kompatibilität: Acrobat 6.0 (PDF 1.5)"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_startPage = new QTextBrowser;
    m_startPage->setObjectName(QStringLiteral("ctl1023"));
    // The start page is the window's decoration: its links lead nowhere, and files dropped on it
    // belong to the window.
    m_startPage->setOpenLinks(false);
    m_startPage->setAcceptDrops(false);
    m_startPage->setFocusPolicy(Qt::NoFocus);
    // The start page takes the room the fields leave, at least the few lines it says.
    m_startPage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    // At least five text lines plus the frame above and below them.
    m_startPage->setMinimumHeight(5 * m_startPage->fontMetrics().lineSpacing() +
                                  2 * m_startPage->frameWidth());
    m_pdfName->setAcceptDrops(false);

    m_menu = createMainMenu(this);
    m_menuDrawing = new COwnerDrawMenu(this);
    // Each menu action carries its command number in its data, and OnCommand dispatches on that
    // number.
    for (QMenu* popup : {m_menu.file, m_menu.help})
        connect(popup, &QMenu::triggered, this,
                [this](QAction* action) { OnCommand(action->data().toInt()); });

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menu.bar);
    layout->addWidget(topLine);
    layout->addWidget(m_notice);
    layout->addWidget(m_startPage, 1);
    layout->addWidget(info);
    layout->addWidget(progress);
    layout->addLayout(buttons);

    // A first fit, before OnInitDialog gives the notice label its border and fits the window
    // again.
    fitToContents();

    // Keys pressed anywhere in the window reach its key handling first, whichever control has the
    // focus.
    qApp->installEventFilter(this);

    // With -m the window is hidden again and again, so that nothing the platform does shows it.
    if (m_mode.noWindow) {
        // Every 5 ms the window is hidden again; EndProgram stops this timer.
        m_hideTimer = new QTimer(this);
        m_hideTimer->setInterval(5);
        connect(m_hideTimer, &QTimer::timeout, this, [this] { hide(); });
        m_hideTimer->start();
    }
}

CConverterDlg::~CConverterDlg() {
    // Removed first, so the application stops passing events to an object that is being destroyed.
    qApp->removeEventFilter(this);
    StopWorker();
}

void CConverterDlg::StopWorker() {
    // Clearing the flag and notifying wakes a paused or idle worker, so it leaves its loop and
    // sets m_workerEnded.
    g_bRunThread = 0;
    m_wake.notify_all();
    if (m_hThread.joinable()) {
        // The worker may be waiting for this thread to write a control: serve it while waiting.
        const QDeadlineTimer deadline(kShutdownWaitMs);
        // Events are processed in 10 ms slices: a worker blocked in runAndWait gets served and can
        // then reach its end.
        while (!m_workerEnded && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (m_workerEnded) {
            m_hThread.join();
        } else {
            // A worker that does not end is stopped with the whole process.
            std::fflush(nullptr);
            std::_Exit(kExitFailed);
        }
    }
}

bool CConverterDlg::OnInitDialog() {
    setWindowIcon(QIcon(QString::fromLatin1(pictures::kIcon)));
    setAcceptDrops(true);
    if (settings::read(settings::WindowsTopMost))
        setTopmost(true);
    // Without a worker there is nothing to pause.
    m_pauseButton->setEnabled(false);
    // Set before the thread starts; otherwise the worker's loop would end at once.
    g_bRunThread = 1;
    try {
        m_hThread = std::thread([this] { ConversionThreadProc(); });
    } catch (const std::system_error&) {
        QMessageBox::critical(nullptr, QStringLiteral("Error"), QStringLiteral("CreateThread error."));
        return false;
    }
    drawMenusWith(*m_menuDrawing, m_menu);
    m_notice->setTextColour(QColor(255, 255, 0));
    m_notice->setBackgroundColour(Qt::black);
    m_notice->setBold(true);
    m_notice->setSunken(true);
    fitToContents(); // the label's edge made it taller
    // A missing start page leaves the area empty.
    if (const QString startPage = QString::fromStdString(programFile("Quillon.htm"));
        QFileInfo::exists(startPage))
        m_startPage->setSource(QUrl::fromLocalFile(startPage));
    const int storedMode = settings::read(settings::ConvertType);
    // A stored 0 means HTML pages and any other value means bitmaps; only exactly 1 gives the
    // "Rastelle" title. For example, a stored 2 gives bitmaps under the title kAppTitle.
    m_outputMode = storedMode == 0 ? OutputMode::HtmlPages : OutputMode::Bitmaps;
    setWindowTitle(storedMode == 1 ? QStringLiteral("Rastelle v1.6") : QString::fromUtf8(kAppTitle));
    settings::write(settings::ConvertType, storedMode);
    return true;
}

void CConverterDlg::fitToContents() {
    // The window keeps one size, that of its classic layout in the font it is drawn in, unless its
    // fields need more to show their text whole. Measured with the style's measures, not the
    // defaults from before the style was applied.
    ensurePolished();
    layout()->invalidate();
    // The menu bar lies above the client area, outside the layout's own measures.
    const QSize client = dialogUnitsToPixels(font(), kDialogUnits).expandedTo(layout()->sizeHint());
    setFixedSize(client.width(), client.height() + m_menu.bar->sizeHint().height());
}

QWidget* CConverterDlg::control(int number) const {
    // Returns null when no child has that name; the casts in setFieldText and setBarPosition then
    // fail and nothing is written.
    return findChild<QWidget*>(QStringLiteral("ctl%1").arg(number));
}

void CConverterDlg::onWindowThread(const std::function<void()>& action) {
    // On the window thread the action runs directly, because waiting there for itself would never
    // end.
    if (QThread::currentThread() == thread())
        action();
    else
        runAndWait(this, action);
}

void CConverterDlg::showOnWindowThread(std::function<void()> update) {
    // Nobody sees a hidden window's fields: the worker need not wait until they are written, which
    // at start-up meant waiting for the window to be built.
    if (windowHidden() && QThread::currentThread() != thread())
        runLater(this, std::move(update));
    else
        onWindowThread(update);
}

void CConverterDlg::printLine(const std::string& text) {
    m_terminal->printLine(text);
}

// ---- the queue ----------------------------------------------------------------------------------

void CConverterDlg::AddJob(ConversionJob job) {
    {
        // Serials only grow, so ConvertFrontJob can tell its own job from a later one that has the
        // same paths.
        std::lock_guard lock(m_csJobs);
        m_jobs.push_back({std::move(job), m_nextSerial++});
    }
    m_wake.notify_all();
    // When called from another thread, the cursor update is queued to the window thread.
    QMetaObject::invokeMethod(this, [this] { updateBusyCursor(); });
}

int CConverterDlg::QueuedJobCount() {
    std::lock_guard lock(m_csJobs);
    return static_cast<int>(m_jobs.size());
}

void CConverterDlg::CancelJobs() {
    {
        // The flag is set under the queue's lock: a job taken from the queue clears it under the
        // same lock, so a cancel either finds the job queued or is seen by its conversion.
        std::lock_guard lock(m_csJobs);
        // Clearing the queue also removes the running job's entry, so ConvertFrontJob later finds
        // no matching serial and pops nothing.
        m_bCancel = 1;
        m_jobs.clear();
    }
    m_wake.notify_all();
    QMetaObject::invokeMethod(this, [this] { updateBusyCursor(); });
}

// ---- the buttons --------------------------------------------------------------------------------

void CConverterDlg::OnPauseButton() {
    // The button's text is its state. While paused, Close is disabled; resuming notifies the
    // worker that waits in WaitWhilePaused.
    if (m_pauseButton->text() == QStringLiteral("Pause")) {
        m_bPaused = 1;
        m_pauseButton->setText(QStringLiteral("Weiter"));
        m_closeButton->setEnabled(false);
    } else {
        m_bPaused = 0;
        m_pauseButton->setText(QStringLiteral("Pause"));
        m_closeButton->setEnabled(true);
        m_wake.notify_all();
    }
    updateBusyCursor();
}

void CConverterDlg::OnCloseButton() {
    // SetConvertingButtons sets "Abbruch" while a file converts; Close then cancels the queue
    // instead of ending the program.
    if (m_closeButton->text() == QStringLiteral("Abbruch")) {
        if (AskYesNo(kCancelQuestion))
            CancelJobs();
    } else if (AskYesNo(kExitQuestion)) {
        EndProgram(kExitConverted);
    }
}

void CConverterDlg::reject() {
    if (AskYesNo(kExitQuestion))
        EndProgram(kExitConverted);
}

void CConverterDlg::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; only a yes to the exit question ends the program,
    // through EndProgram.
    event->ignore();
    reject();
}

void CConverterDlg::EndProgram(int exitCode) {
    // The worker is only told to stop here; the join happens in StopWorker from the destructor,
    // after exec returns this exit code to InitInstance.
    g_bRunThread = 0;
    m_wake.notify_all();
    if (m_hideTimer)
        m_hideTimer->stop();
    QCoreApplication::exit(exitCode);
}

// ---- questions and notices ----------------------------------------------------------------------

CConverterDlg::Answer CConverterDlg::AskOverwrite(const std::string& outputPath) {
    // Without a display the existing file is kept: the line is printed and the answer is Cancel.
    if (m_mode.headless) {
        printLine(OverwriteSkippedLine(outputPath));
        return Cancel;
    }
    Answer answer = Cancel;
    onWindowThread([&] {
        const auto button =
            QMessageBox::warning(nullptr, QString::fromUtf8(kAppTitle), q(OverwriteQuestion(outputPath)),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Any button other than Yes or No counts as Cancel.
        answer = button == QMessageBox::Yes ? Yes : button == QMessageBox::No ? No : Cancel;
    });
    return answer;
}

std::optional<std::string> CConverterDlg::AskSaveName(const std::string& pdfPath) {
    std::optional<std::string> name;
    onWindowThread([&] { name = runSaveDialog(pdfPath, true); });
    return name;
}

std::optional<std::string> CConverterDlg::runSaveDialog(const std::string& pdfPath, bool askBeforeOverwrite) {
    const bool bitmaps = m_outputMode == OutputMode::Bitmaps;
    QFileDialog dialog(nullptr);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // When askBeforeOverwrite is false, the dialog does not ask itself before an existing file is
    // chosen.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !askBeforeOverwrite);
    dialog.setDefaultSuffix(bitmaps ? QStringLiteral("bmp") : QStringLiteral("htm"));
    dialog.setNameFilters(
        bitmaps ? QStringList{QStringLiteral("BMP Files (*.BMP *.bmp)"), QStringLiteral("All Files (*)")}
                : QStringList{QStringLiteral("HTM Files (*.HTM *.htm)"), QStringLiteral("All Files (*)")});
    // The PDF's own folder and name, without its extension: the site usually goes beside it.
    const PathParts parts = splitPath(pdfPath);
    // The PDF's extension is left out; if the user types a name without one, the default suffix
    // (htm or bmp) is added.
    dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(parts.drive + parts.dir + parts.name)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Converted back to the local file name encoding, the counterpart of decodeName above.
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

bool CConverterDlg::AskYesNo(const std::string& question) {
    if (m_mode.headless) {
        // A headless run prints the question with " -> Ja" and takes it as a yes.
        printLine(question + " -> Ja");
        return true;
    }
    return QMessageBox::question(this, QString::fromUtf8(kQuestionCaption), q(question),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void CConverterDlg::ShowNotice(const std::string& text) {
    if (m_mode.headless) {
        printLine(text);
        return;
    }
    onWindowThread([&] {
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kFinishedCaption), q(text), QMessageBox::Ok);
        // Stays on top and blocks the whole application until the user clicks OK.
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    });
}

void CConverterDlg::ShowDriverMessage(const std::string& text) {
    // Without window the driver's messages would wait for a click nobody can give.
    if (windowHidden()) {
        printLine(text);
        return;
    }
    onWindowThread([&] { QMessageBox::warning(nullptr, QString::fromUtf8(kAppTitle), q(text)); });
}

void CConverterDlg::OpenOutput(const std::string& indexPath) {
    if (m_mode.headless)
        return; // no display to show a browser on
    onWindowThread([&] { OpenInBrowser(q(indexPath)); });
}

ConversionResult CConverterDlg::ConvertFile(const std::string& pdfPath, const std::string& outputPath) {
    const ConversionResult result =
        quillon::ConvertFile(*this, ConversionOptions::FromSettings(m_outputMode), pdfPath, outputPath);
    // The terminal line is cleared after each file, whatever the result.
    m_terminal->clear();
    return result;
}

// ---- the driver's window ------------------------------------------------------------------------

void CConverterDlg::FileStarted(const std::string& pdfPath, const std::string& sizeText) {
    m_terminal->setFile(pdfPath);
    setFieldText(kPdfNameField, pdfPath);
    setFieldText(kPdfSizeField, sizeText);
}

void CConverterDlg::PageStarted(int position, int pageCount) {
    const int jobs = QueuedJobCount();
    setFieldText(kFilesField, std::to_string(jobs) + " Dateien");
    // The total bar shows 99 divided by the queued jobs, the running one included: with 3 jobs it
    // shows 33, with 1 it shows 99, and max keeps 0 jobs from dividing by zero.
    setBarPosition(kTotalBar, 99 / std::max(jobs, 1));
    const std::string counter = PageCounterText(position, pageCount);
    m_terminal->setPages(counter);
    setFieldText(kPagesField, counter);
    // Computed in 64 bits before dividing. Page 1 of 4 gives 99/4 = 24, page 4 of 4 gives 399/4 =
    // 99, so the bar stays below 100.
    setBarPosition(kCurrentBar, static_cast<int>((position * 100LL - 1) / pageCount));
}

void CConverterDlg::VersionRead(const std::string& versionText) {
    setFieldText(kVersionField, versionText);
}

void CConverterDlg::PagesEnded() {
    setBarPosition(kCurrentBar, 0);
}

void CConverterDlg::setFieldText(int control, const std::string& text) {
    showOnWindowThread([this, control, text] {
        QWidget* widget = this->control(control);
        // Only line edits and labels are written; any other widget is left as it is.
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setText(q(text));
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(q(text));
    });
}

void CConverterDlg::setBarPosition(int control, int position) {
    showOnWindowThread([this, control, position] {
        if (auto* progress = qobject_cast<CGradientProgressCtrl*>(this->control(control)))
            progress->setValue(position);
    });
}

void CConverterDlg::WaitWhilePaused() {
    std::unique_lock lock(m_wakeLock);
    // Returns once the user resumes, the job is cancelled or the run ends; each of these paths
    // calls notify_all on m_wake.
    m_wake.wait(lock, [this] { return m_bPaused == 0 || m_bCancel != 0 || g_bRunThread == 0; });
}

bool CConverterDlg::ConversionStopped() {
    return m_bCancel != 0 || g_bRunThread == 0;
}

// ---- the worker ---------------------------------------------------------------------------------

void CConverterDlg::SetConvertingButtons() {
    onWindowThread([this] {
        m_closeButton->setText(QStringLiteral("Abbruch"));
        m_pauseButton->setEnabled(true);
        updateBusyCursor();
    });
    // Cleared so that the next idle spell shows the idle state once more.
    m_idleShown = false;
}

void CConverterDlg::ShowIdleState() {
    if (m_idleShown)
        return; // the window already shows it; no need to ask the window thread ten times a second
    m_idleShown = true;
    onWindowThread([this] {
        m_closeButton->setText(QStringLiteral("Schließen"));
        m_pauseButton->setEnabled(false);
        m_totalBar->setValue(0);
        // Here on the window thread, setFieldText writes at once through onWindowThread.
        for (const int number : {kPdfNameField, kPagesField, kFilesField, kPdfSizeField, kVersionField})
            setFieldText(number, "");
        updateBusyCursor();
    });
}

void CConverterDlg::ConversionThreadProc() {
    // Drains the queue, then shows the idle state and sleeps until a notify or until 100 ms have
    // passed.
    while (g_bRunThread) {
        while (g_bRunThread && QueuedJobCount() > 0)
            ConvertFrontJob();
        if (!g_bRunThread)
            break;
        ShowIdleState();
        std::unique_lock lock(m_wakeLock);
        m_wake.wait_for(lock, kIdlePoll);
    }
    // Tells StopWorker that the join will not block.
    m_workerEnded = true;
}

void CConverterDlg::ConvertFrontJob() {
    // A pause holds back the next job before its buttons are switched or it is taken.
    WaitWhilePaused();
    SetConvertingButtons();

    QueuedJob taken;
    {
        std::lock_guard lock(m_csJobs);
        // CancelJobs may have emptied the queue since the worker counted it.
        if (m_jobs.empty())
            return; // cancelled meanwhile
        // A copy: the entry stays in the queue, so QueuedJobCount counts the running job.
        taken = m_jobs.front();
        m_bCancel = 0;
    }
    // The output path chosen during the run is recorded in the queued entry, but only while that
    // entry is still this job.
    const JobOutcome outcome = RunJob(*this, taken.job, m_mode.overwrite, [&](const std::string& outputPath) {
        std::lock_guard lock(m_csJobs);
        if (!m_jobs.empty() && m_jobs.front().serial == taken.serial)
            m_jobs.front().job.htmlPath = outputPath;
    });
    // Counts failed, skipped and cancelled jobs alike; the stop signal handler and the final exit
    // code read this count.
    if (!outcome.converted)
        ++m_failedJobs;

    bool queueEmpty = false;
    {
        std::lock_guard lock(m_csJobs);
        // A cancel may have emptied the queue and new jobs may follow: remove only the job taken.
        if (!m_jobs.empty() && m_jobs.front().serial == taken.serial)
            m_jobs.pop_front();
        queueEmpty = m_jobs.empty();
    }
    if (!queueEmpty)
        return;

    // Any failed job since start makes the exit code kExitFailed, even if the last job converted.
    const int exitCode = m_failedJobs > 0 ? kExitFailed : kExitConverted;
    if (m_mode.exitAfterConverting) {
        g_bRunThread = 0;
        // Queued, so that EndProgram and QCoreApplication::exit run on the window thread and not
        // on the worker.
        QMetaObject::invokeMethod(
            this, [this, exitCode] { EndProgram(exitCode); }, Qt::QueuedConnection);
        return;
    }
    AfterLastJob(*this, outcome);
    // A window nobody sees cannot be given more files, nor be closed: the run is over.
    if (windowHidden()) {
        g_bRunThread = 0;
        QMetaObject::invokeMethod(
            this, [this, exitCode] { EndProgram(exitCode); }, Qt::QueuedConnection);
    }
}

} // namespace quillon
