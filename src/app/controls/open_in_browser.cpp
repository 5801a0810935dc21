/*
 * Opens a target through the desktop's own handler, then falls back to starting the default
 * text/html program directly, returning codes in the header's convention.
 */
#include "app/controls/open_in_browser.h"

#include "app/controls/desktop_handler.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace quillon {

namespace {

// An address needs a scheme of at least two letters, so "a:b.htm" stays a file name.
bool isAddress(const QString& target) {
    // Input that StrictMode finds invalid is treated as a file path.
    const QUrl url(target, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1;
}

} // namespace

int OpenInBrowser(const QString& target) {
    const bool address = isAddress(target);
    const QString localPath = address ? QString() : QFileInfo(target).absoluteFilePath();
    const QUrl url = address ? QUrl(target, QUrl::StrictMode) : QUrl::fromLocalFile(localPath);
    if (QDesktopServices::openUrl(url))
        return kOpenSucceeded;
    // Chosen before the fallback, so a missing local file reports file-not-found even when no
    // browser is set up.
    const int firstResult =
        !address && !QFileInfo::exists(localPath) ? kOpenFileNotFound : kOpenNoAssociation;

    const auto browser = defaultApplicationCommand(QStringLiteral("text/html"));
    if (!browser)
        return firstResult;
    QStringList command = commandForTarget(*browser, localPath, url.toString(QUrl::FullyEncoded));
    // The first word is the program and the rest become its arguments.
    const QString program = command.takeFirst();
    return QProcess::startDetached(program, command) ? kOpenSucceeded : kOpenFileNotFound;
}

} // namespace quillon
