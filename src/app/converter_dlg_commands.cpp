// The main window's commands for the user: open, dropped files, settings, always on top, help, about,
// the context menu, the window's keys and the busy cursor.
#include "app/converter_dlg.h"

#include "app/about_dlg.h"
#include "app/command_line.h"
#include "app/controls/folder_chooser.h"
#include "app/controls/open_in_browser.h"
#include "app/sheet/settings_sheet.h"
#include "platform/path_split.h"
#include "platform/program_dir.h"
#include "settings/settings.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <array>

namespace quillon {

namespace {

// The window's keys. A listed key is always taken, so that it reaches no control; its command runs
// only when Ctrl is held where the table asks for it.
struct WindowKey {
    int key;
    bool needsCtrl;
    int command;
};
constexpr std::array<WindowKey, 6> kWindowKeys{{
    {Qt::Key_D, true, kCmdSettings},
    {Qt::Key_F, true, kCmdOpen},
    {Qt::Key_Q, true, kCmdExit},
    {Qt::Key_T, true, kCmdTopmost},
    {Qt::Key_Escape, false, kCmdExit},
    {Qt::Key_F1, false, kCmdHelp},
}};

const char* const kFolderPrompt =
    "Bitte wählen Sie ein Verzeichnis aus, in das die HTML-Dateien gespeichert werden sollen:";

QString fromLocal(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}
std::string toLocal(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The folder of a file as a folder dialog names it: without the closing '/', except for the root.
std::string folderName(const std::string& file) {
    std::string folder = directoryOf(file);
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool hasLocalFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

void CConverterDlg::OnCommand(int command) {
    switch (command) {
    case kCmdOpen:
        OnOpen();
        break;
    case kCmdSettings:
        OnSettings();
        break;
    case kCmdTopmost:
        OnTopmost();
        break;
    case kCmdExit:
        reject();
        break;
    case kCmdHelp:
        OnHelp();
        break;
    case kCmdAbout:
        OnAbout();
        break;
    default:
        break;
    }
}

// ---- open and drop ------------------------------------------------------------------------------

void CConverterDlg::OnOpen() {
    const std::vector<std::string> files = AskOpenFiles(settings::read(settings::LastOpenPath));
    if (files.empty())
        return;
    if (files.size() == 1) {
        const std::string& pdf = files.front();
        // Remembered even when no site is chosen: the next open starts there.
        settings::write(settings::LastOpenPath, directoryOf(pdf));
        if (const auto name = AskOutputName(pdf))
            AddJob({pdf, outputIndexPath(*name)});
        return;
    }
    const auto folder = AskOutputFolder(settings::read(settings::HtmSaveDefaultDirectory));
    if (!folder)
        return;
    settings::write(settings::HtmSaveDefaultDirectory, *folder);
    settings::write(settings::LastOpenPath, folderName(files.front()));
    for (const std::string& pdf : files)
        AddJob({pdf, withSlash(*folder) + splitPath(pdf).name + "/index.htm"});
}

void CConverterDlg::OnDropFiles(const QList<QUrl>& urls) {
    // Whatever was dropped is queued: a file that is no PDF is reported by the conversion.
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue; // an address from a web page has no folder to put its site in
        const std::string path = toLocal(url.toLocalFile());
        AddJob({path, outputIndexPath(path)});
    }
}

void CConverterDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (hasLocalFile(event->mimeData()))
        event->acceptProposedAction();
}

void CConverterDlg::dropEvent(QDropEvent* event) {
    if (!hasLocalFile(event->mimeData()))
        return;
    OnDropFiles(event->mimeData()->urls());
    event->acceptProposedAction();
}

std::vector<std::string> CConverterDlg::AskOpenFiles(const std::string& startFolder) {
    QFileDialog dialog(this, QStringLiteral("PDF Dateien öffnen"), fromLocal(startFolder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(QStringLiteral("PDF"));
    dialog.setNameFilters({QStringLiteral("PDF Files (*.PDF *.pdf)"), QStringLiteral("All Files (*)")});
    std::vector<std::string> files;
    if (dialog.exec() == QDialog::Accepted) {
        for (const QString& file : dialog.selectedFiles())
            files.push_back(toLocal(file));
    }
    return files;
}

std::optional<std::string> CConverterDlg::AskOutputName(const std::string& pdfPath) {
    return runSaveDialog(pdfPath, false);
}

std::optional<std::string> CConverterDlg::AskOutputFolder(const std::string& initialFolder) {
    FolderChooser chooser(this, QString::fromUtf8(kFolderPrompt));
    chooser.setInitialFolder(fromLocal(initialFolder));
    if (!chooser.run())
        return std::nullopt;
    return toLocal(chooser.folder());
}

// ---- settings, always on top, help, about -------------------------------------------------------

void CConverterDlg::OnSettings() {
    const auto sheet = makeSettingsSheet();
    RunModal(*sheet);
}

void CConverterDlg::OnTopmost() {
    const bool topmost = !windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    setTopmost(topmost);
    settings::write(settings::WindowsTopMost, topmost);
}

void CConverterDlg::setTopmost(bool topmost) {
    const bool visible = isVisible();
    // The window neither moves nor takes the focus from where it is.
    const bool withoutActivating = testAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    // Changing a window's flags may hide it.
    if (visible && !isVisible())
        show();
    setAttribute(Qt::WA_ShowWithoutActivating, withoutActivating);
    m_menu.topmost->setChecked(topmost);
}

void CConverterDlg::OnHelp() {
    OpenDocument(programFile("help.html"));
}

void CConverterDlg::OnAbout() {
    CAboutDlg about(this);
    RunModal(about);
}

void CConverterDlg::RunModal(QDialog& dialog) {
    dialog.exec();
}

void CConverterDlg::OpenDocument(const std::string& path) {
    OpenInBrowser(fromLocal(path));
}

// ---- mouse and keys -----------------------------------------------------------------------------

void CConverterDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    m_menu.file->popup(event->globalPosition().toPoint() + QPoint(0, 2));
}

bool CConverterDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this)
            return PreTranslateMessage(*static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

bool CConverterDlg::PreTranslateMessage(const QKeyEvent& key) {
    const auto entry =
        std::find_if(kWindowKeys.begin(), kWindowKeys.end(),
                     [&key](const WindowKey& windowKey) { return windowKey.key == key.key(); });
    if (entry == kWindowKeys.end())
        return false;
    if (!entry->needsCtrl || key.modifiers().testFlag(Qt::ControlModifier))
        OnCommand(entry->command);
    return true;
}

void CConverterDlg::updateBusyCursor() {
    const bool converting = QueuedJobCount() > 0 && m_pauseButton->text() == QStringLiteral("Pause");
    if (converting)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

} // namespace quillon
