// Pictures of the main window for the documentation: the window while it converts a file, and the
// same with its "Datei" menu open. Run under an X server (take-window-screenshots starts Xvfb); the
// pictures are taken from the screen, so the open menu is in them as the user sees it.
#include "app/converter_dlg.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cstdio>

namespace quillon {
namespace {

// A conversion that stops after it has written the fields of its first page, so the window stays
// in the middle of a file.
class PosedWindow : public CConverterDlg {
  public:
    PosedWindow() { OnInitDialog(); }
    ~PosedWindow() override {
        m_done = true;
        StopWorker();
    }
    std::atomic<bool> posed{false};

  protected:
    ConversionResult ConvertFile(const std::string& pdfPath, const std::string&) override {
        FileStarted(pdfPath, "2457600<2.34M>");
        PageStarted(12, 40);
        VersionRead("%PDF-1.4");
        posed = true;
        while (!m_done && !ConversionStopped())
            QThread::msleep(20);
        return ConversionResult::Cancelled;
    }
    void ShowNotice(const std::string&) override {}

  private:
    std::atomic<bool> m_done{false};
};

// The screen under a rectangle, as the user sees it.
bool save(const QRect& area, const QString& file) {
    const QPixmap picture =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    if (picture.isNull() || !picture.save(file)) {
        std::fprintf(stderr, "window_screenshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace
} // namespace quillon

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_screenshots <folder>\n");
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    quillon::PosedWindow window;
    window.move(0, 0);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.AddJob(
        {"/home/anna/Dokumente/Jahresbericht 2025.pdf", "/home/anna/Dokumente/Jahresbericht 2025/index.htm"});
    if (!QTest::qWaitFor([&window] { return window.posed.load(); }, 10000))
        return 1;
    QTest::qWait(300); // the fields written from the worker are painted by now
    bool saved = quillon::save(window.frameGeometry(), folder.filePath(QStringLiteral("main-window.png")));

    QMenu* file = window.menu().file;
    window.menu().bar->setActiveAction(file->menuAction());
    if (!QTest::qWaitForWindowExposed(file))
        return 1;
    file->setActiveAction(file->actions().at(2)); // "Einstellungen", as under the mouse
    QTest::qWait(300);
    const QRect both = window.frameGeometry().united(file->geometry());
    saved = quillon::save(both, folder.filePath(QStringLiteral("main-window-menu.png"))) && saved;
    file->close();
    return saved ? 0 : 1;
}
