// The controls of the windows, drawn offscreen and read back pixel by pixel.
#include "app/controls/color_static.h"
#include "app/controls/desktop_handler.h"
#include "app/controls/folder_chooser.h"
#include "app/controls/gradient_progress.h"
#include "app/controls/hyperlink_label.h"
#include "app/controls/open_in_browser.h"
#include "app/controls/owner_draw_menu.h"
#include "app/controls/pictures.h"

#include "support/test_env.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

#include <functional>
#include <optional>

namespace quillon {
namespace {

// Converting to RGB32 makes each pixel() read back with full alpha, so it can be compared directly
// with QColor::rgb(), which is always opaque. A widget grab in another format could differ in its
// alpha byte alone.
QImage grabOf(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The "#rrggbb" name drops alpha, and a QCOMPARE of two names prints readable colours when the
// comparison fails.
QString nameAt(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y)).name();
}

// Pixels of one colour inside an area of a picture.
int countColour(const QImage& image, const QRect& area, QColor colour) {
    // Each matching pixel adds the bool result of the comparison, so the sum is the number of
    // exact matches.
    int count = 0;
    // Clipping to the picture keeps pixel() inside the image; an area wholly outside it gives an
    // empty rectangle, and the count stays 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += image.pixel(x, y) == colour.rgb();
    return count;
}

// Where an opaque picture (transparent pixels show the background) stands inside an area, if it does.
std::optional<QPoint> findPicture(const QImage& image, const QRect& area, const QImage& picture,
                                  QColor background) {
    // ARGB32 gives every pixel of the picture an alpha that qAlpha can read, whatever format it
    // was stored in.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    // Every position where the whole picture fits inside the area is tried. For example, a 16×16
    // picture in a 100×20 area gives 5 tops and 85 lefts. A picture larger than the area tries
    // nothing and ends in nullopt.
    for (int top = area.top(); top + argb.height() - 1 <= area.bottom(); ++top) {
        for (int left = area.left(); left + argb.width() - 1 <= area.right(); ++left) {
            bool same = true;
            for (int y = 0; same && y < argb.height(); ++y)
                for (int x = 0; same && x < argb.width(); ++x) {
                    // Any pixel with some alpha is expected fully opaque in its own colour. Only
                    // fully transparent pixels must show the background, so partly transparent
                    // edges count as drawn.
                    const QRgb want =
                        qAlpha(argb.pixel(x, y)) ? argb.pixel(x, y) | 0xff000000 : background.rgb();
                    same = image.pixel(left + x, top + y) == want;
                }
            // The first match scanning row by row, left to right, is returned, so a picture that
            // repeats is reported at its top-left occurrence.
            if (same)
                return QPoint(left, top);
        }
    }
    return std::nullopt;
}

// Runs once the next modal dialog is open, then closes it.
void whenDialogOpens(std::function<void(QWidget*)> handle) {
    // A zero timer runs only once an event loop turns. The dialog's own exec() loop does that, so
    // the callback fires while the modal dialog is already open.
    QTimer::singleShot(0, [handle] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            // No modal widget yet: the same handler is queued again for the next turn of the loop,
            // and it keeps polling until one appears.
            whenDialogOpens(handle);
            return;
        }
        // The handler must close, accept or reject the dialog itself; otherwise the modal loop
        // that called it never returns.
        handle(dialog);
    });
}

// A desktop whose only web browser is a script that writes each argument it gets on a line of its own.
class FakeDesktop {
  public:
    // The three environment guards read m_root, which is declared above them and so is constructed
    // first. The data and config directory lists point at folders under the temporary root that
    // nothing here fills, so only the data home below is searched. XDG_CURRENT_DESKTOP is unset
    // for the object's lifetime.
    FakeDesktop()
        : m_dataHome("XDG_DATA_HOME", m_root.file("data")),
          m_dataDirs("XDG_DATA_DIRS", m_root.file("nodata")),
          m_configDirs("XDG_CONFIG_DIRS", m_root.file("noconfig")),
          m_desktop("XDG_CURRENT_DESKTOP", std::nullopt) {}

    // execArguments is appended to the script path as the rest of the Exec line, so the test
    // decides which field codes and extra words the desktop entry carries.
    void installBrowser(const QString& execArguments) {
        // The script writes to a ".part" file and renames it when done. The test waits for
        // argsFile() to exist, so the rename keeps it from reading a half-written list.
        const std::string script = m_root.file("browser.sh");
        test::writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                    argsFile() + ".part' && mv '" + argsFile() + ".part' '" + argsFile() +
                                    "'\n");
        // Without the executable bits, the desktop entry's command could not be started.
        chmod(script.c_str(), 0755);
        // The entry goes under XDG_DATA_HOME/applications, which is the only applications folder
        // the environment above leaves to be searched.
        test::writeFile(m_root.file("data/applications/test-browser.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + script + " " +
                            execArguments.toStdString() + "\n");
        // The default list names a missing entry first, so the lookup has to skip entries without
        // a file before it reaches the test browser.
        test::writeFile(m_user.configHome() + "/mimeapps.list",
                        "[Default Applications]\ntext/html=missing.desktop;test-browser.desktop;\n");
    }

    // The file exists only once the browser script has finished, which makes its existence the
    // signal that the browser ran.
    std::string argsFile() const { return m_root.file("arguments"); }
    QStringList arguments() const {
        // Empty lines are dropped, so an empty argument given to the browser would not show up in
        // the list.
        return QString::fromStdString(test::readFile(argsFile())).split(u'\n', Qt::SkipEmptyParts);
    }
    // Files placed here are removed together with the temporary root.
    std::string folder() const { return m_root.path(); }

  private:
    // A user of its own gives the mimeapps.list written by installBrowser a configuration home
    // that belongs to this object.
    test::IsolatedUser m_user;
    // Declared before the environment guards, because their initialisers use it.
    test::TempDir m_root;
    // Each guard sets its variable on construction; the value before it is restored when the
    // FakeDesktop is destroyed.
    test::ScopedEnv m_dataHome, m_dataDirs, m_configDirs, m_desktop;
};

} // namespace

// QTest runs each private slot as a test. A slot named with "_data" supplies the rows for the slot
// of the same name without it.
class ControlsTest : public QObject {
    Q_OBJECT

    // Dialogs keep their state in the user's configuration: it goes to a folder of the test's own.
    test::IsolatedUser m_user;

  private slots:
    // The bar is checked column by column at 50%, first without text, then with it.
    void progressBarDrawsBandsAndTextAtHalf();
    // Supplies the rows for an empty bar and a full bar.
    void progressBarIsPlainWhenEmptyOrFull_data();
    void progressBarIsPlainWhenEmptyOrFull();

    // Needs a shown popup: the picture comes from the menu as drawn on screen.
    void menuDrawsSideBarImagesAndCheckMark();
    void menuDrawsDisabledItemEngraved();
    void menuDrawsEtchedSeparator();
    void menuExecutesItemByLetter_data();
    void menuExecutesItemByLetter();

    void colorStaticDrawsItsColours();

    // Checks how a desktop entry's Exec line is split into words: quotes, escapes, repeated
    // spaces, and an unclosed quote.
    void execLineSplitsLikeTheDesktop();
    void browserCommandCutsAtFieldCode_data();
    void browserCommandCutsAtFieldCode();
    // Needs a fake browser; its process writes the arguments it received.
    void openInBrowserPassesTargetAsOneArgument();
    // Runs with no browser installed, so the results that do not depend on a browser can be told
    // apart.
    void openInBrowserReportsMissingFileWithoutBrowser();

    void linkLabelErrorTexts_data();
    void linkLabelErrorTexts();
    void linkLabelTurnsVisitedAfterOpening();
    void linkLabelReportsFailure();

    // The dialog is answered from a zero timer while it is modal.
    void folderChooserReturnsSelectedFolder();
};

// ---- gradient progress bar ---------------------------------------------------------------------

void ControlsTest::progressBarDrawsBandsAndTextAtHalf() {
    // The filled part is drawn in bands of colour, so exact colours can be read back from single
    // pixels.
    CGradientProgressCtrl bar;
    bar.resize(200, 20);
    bar.setValue(50);
    const QColor face = bar.palette().color(QPalette::Button);

    // Kept as the reference for finding which pixels the percentage text changes.
    const QImage withoutText = grabOf(bar);
    // 255 bands over 200 pixels from yellow to blue; the one reaching past the middle ends at 101.
    const struct {
        // Column within the 200-pixel bar.
        int x;
        // Colour expected at that column on every checked row.
        QColor colour;
    } columns[] = {{0, QColor(254, 254, 1)},
                   {49, QColor(192, 192, 63)},
                   {50, QColor(190, 190, 65)},
                   {100, QColor(127, 127, 128)},
                   {101, face},
                   {199, face}};
    // Rows 0, 10 and 19 are the top, middle and bottom of the 20-pixel bar, so the bands must fill
    // its whole height.
    for (const auto& column : columns)
        for (int y : {0, 10, 19})
            QCOMPARE(nameAt(withoutText, column.x, y), column.colour.name());

    // Turning on the text is the only change between the two grabs.
    bar.setTextVisible(true);
    const QImage withText = grabOf(bar);
    // Grows to the bounding box of every pixel that differs, which is the area taken by the text.
    QRect changed;
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x)
            if (withText.pixel(x, y) != withoutText.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    // An empty box would mean the text is not drawn at all.
    QVERIFY(!changed.isEmpty());
    // The text is expected in white over the bands.
    QVERIFY(countColour(withText, changed, Qt::white) > 0);
    // "50%" stands in the middle of the bar.
    QVERIFY(qAbs(changed.center().x() - 100) <= 2);
    // Under 60 pixels keeps the box to the text alone rather than a redrawn stretch of the bar.
    QVERIFY(changed.width() < 60);
}

// Both rows have the text switched on as well.
void ControlsTest::progressBarIsPlainWhenEmptyOrFull_data() {
    // Position handed to setValue; the bar's range is left as constructed.
    QTest::addColumn<int>("position");
    QTest::newRow("empty") << 0;
    QTest::newRow("full") << 100;
}

// At 0 and at 100 the whole bar stays in the button colour, text included.
void ControlsTest::progressBarIsPlainWhenEmptyOrFull() {
    // Value from the current data row.
    QFETCH(int, position);
    CGradientProgressCtrl bar;
    bar.resize(200, 20);
    // The text is on, so its absence in the image is part of the check.
    bar.setTextVisible(true);
    bar.setValue(position);
    // The grab is converted so pixels compare with rgb().
    const QImage image = grabOf(bar);
    // 200 × 20 = 4000, every pixel of the bar. One band or one letter would lower the count.
    QCOMPARE(countColour(image, image.rect(), bar.palette().color(QPalette::Button)), 200 * 20);
}

// ---- owner-drawn menus -------------------------------------------------------------------------

namespace {

// The file menu of the main window, its items carrying letters for the keyboard.
struct FileMenu {
    // Declared before the menu, so it is destroyed after it.
    COwnerDrawMenu drawing;
    // The "&F" gives the menu its own keyboard letter.
    QMenu menu{QStringLiteral("Datei(&F)")};
    // Kept so the tests can ask for each item's geometry and compare triggered actions.
    QAction* open;
    // Second item, with the letter E; the extra item "Zw&eites" added in the letter test shares E
    // with it.
    QAction* settings;
    // The only checkable item; it shows the check mark in place of a command image.
    QAction* topmost;
    // Last item, with the letter B.
    QAction* exit;

    // Items are added before attach, so the drawing is attached to a menu whose items all exist.
    FileMenu() {
        // The font is changed on the menu itself, so its items are drawn with it.
        QFont font = menu.font();
        // Unsmoothed text keeps the pen colours exact, as on the old desktop.
        font.setStyleStrategy(QFont::NoAntialias);
        // Applied before any item is drawn.
        menu.setFont(font);
        // Each item's data holds a number that loadCommandImages can match against the command
        // list of the strip.
        open = add(QStringLiteral("&Öffnen ...\tCtrl+F"), 32771);
        // The separators sit at action indices 1, 3 and 5; the separator test reads index 1.
        menu.addSeparator();
        // Settings sits between the first two separators.
        settings = add(QStringLiteral("&Einstellungen ...\tCtrl+D"), 32773);
        menu.addSeparator();
        // Always-on-top sits between the second and third separators.
        topmost = add(QStringLiteral("&Immer im Vordergrund\tCtrl+T"), 32778);
        // Checkable, so setChecked can decide whether the mark is drawn.
        topmost->setCheckable(true);
        // Exit follows the last separator.
        menu.addSeparator();
        // Exit is the last of the four fixed items.
        exit = add(QStringLiteral("&Beenden\tCtrl+Q"), 32772);
        // The check-mark picture is handed over before the side bar and command images are set.
        drawing.initialise(pictures::kCheckMark);
        // The width given here is the offset the tests use for everything to the right of the bar.
        drawing.setSideBar(pictures::kSideBar, pictures::kSideBarWidth);
        // The strip is cut into images of the given size, matched to commands by
        // kCommandStripCommands.
        drawing.loadCommandImages(pictures::kCommandStrip,
                                  QSize(pictures::kCommandImageWidth, pictures::kCommandImageHeight),
                                  pictures::kCommandStripCommands);
        // From here on the drawing controls how the menu paints its items.
        drawing.attach(&menu);
    }

    // Returns the new action so callers can keep it.
    QAction* add(const QString& text, int command) {
        // An "&" in the text marks the keyboard letter, and text after a tab is the shortcut
        // column.
        QAction* action = menu.addAction(text);
        // The number ends up in the action's data, where the drawing can read it.
        action->setData(command);
        return action;
    }

    // Returns a null image when the popup is never exposed; callers check for that.
    QImage show() {
        // The popup opens at the top-left of the screen.
        menu.popup(QPoint(0, 0));
        // Without exposure the grab could capture a menu that has not been painted.
        if (!QTest::qWaitForWindowExposed(&menu))
            return {};
        // Grabbed after exposure, so the items are painted.
        return grabOf(menu);
    }

    // Cuts image number index from the strip, e.g. index 3 starts at 3 × kCommandImageWidth. This
    // is what the menu should show for that item.
    QImage commandImage(int index) const {
        return QImage(pictures::kCommandStrip)
            .copy(index * pictures::kCommandImageWidth, 0, pictures::kCommandImageWidth,
                  pictures::kCommandImageHeight);
    }
};

// The active Window colour is the menu background that transparent image pixels should show
// through to.
QColor menuColour() {
    return QApplication::palette().color(QPalette::Active, QPalette::Window);
}

} // namespace

// The checked state is set before show so the first grab includes the mark.
void ControlsTest::menuDrawsSideBarImagesAndCheckMark() {
    // A fresh menu with the default items.
    FileMenu file;
    file.topmost->setChecked(true);
    // The popup is shown and grabbed as it appears.
    const QImage image = file.show();
    // A null image means the popup was never exposed.
    QVERIFY(!image.isNull());

    // The side bar runs down the left edge, inside the frame, under every item.
    const int frame = file.menu.style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, &file.menu);
    // Converted like the grab, so the two copies compare pixel for pixel.
    const QImage sideBar = QImage(pictures::kSideBar).convertToFormat(QImage::Format_RGB32);
    // The full image height less the top and bottom frame.
    const int inside = image.height() - 2 * frame;
    // The bar starts at the top of the picture and is cut to the menu's inner height.
    QCOMPARE(image.copy(frame, frame, pictures::kSideBarWidth, inside),
             sideBar.copy(0, 0, pictures::kSideBarWidth, inside));
    // Items start right at the frame, so the side bar lies inside each item's geometry; that is
    // why the check box below is shifted by kSideBarWidth.
    QCOMPARE(file.menu.actionGeometry(file.open).left(), frame);

    // Open, settings and exit show their images; always-on-top shows the check mark instead.
    const struct {
        // The item whose image is searched for.
        QAction* action;
        // Index of that item's picture in the strip.
        int image;
    } commands[] = {{file.open, 0}, {file.settings, 1}, {file.exit, 3}};
    // Each image must appear somewhere inside its own item's rectangle.
    for (const auto& command : commands)
        QVERIFY(findPicture(image, file.menu.actionGeometry(command.action), file.commandImage(command.image),
                            menuColour()));
    // Always-on-top gets no command image; its square is checked for the mark.
    const QRect topmost = file.menu.actionGeometry(file.topmost);
    // A square as tall as the item, just right of the side bar, is where the check mark is
    // expected.
    const QRect box(topmost.left() + pictures::kSideBarWidth, topmost.top(), topmost.height(),
                    topmost.height());
    // More than 10 black pixels means a mark is drawn, not a stray pixel.
    QVERIFY(countColour(image, box, Qt::black) > 10);
    // No image from the strip may stand in the checked item's rectangle.
    for (int index = 0; index < int(pictures::kCommandStripCommands.size()); ++index)
        QVERIFY(!findPicture(image, topmost, file.commandImage(index), menuColour()));

    // Hidden first so the next show opens and paints the popup again.
    file.menu.hide();
    // Unchecked now, so no mark should be drawn in the same box.
    file.topmost->setChecked(false);
    // An unchecked item leaves the box without black pixels.
    QCOMPARE(countColour(file.show(), box, Qt::black), 0);
}

// Only settings is disabled; open stays enabled for comparison.
void ControlsTest::menuDrawsDisabledItemEngraved() {
    FileMenu file;
    // Settings is disabled before the menu is first shown.
    file.settings->setEnabled(false);
    const QPalette palette = QApplication::palette();
    // Text drawn in these two colours, with no plain text colour, is what the test takes as
    // engraved.
    const QColor grey = palette.color(QPalette::Disabled, QPalette::WindowText);
    const QColor highlight = palette.color(QPalette::Active, QPalette::Light);
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);

    // The first grab has no item under the mouse.
    QImage image = file.show();
    const QRect disabled = file.menu.actionGeometry(file.settings);
    const QRect enabled = file.menu.actionGeometry(file.open);
    // More than 20 pixels of each colour means whole glyphs, not edge noise.
    QVERIFY(countColour(image, disabled, grey) > 20);
    QVERIFY(countColour(image, disabled, highlight) > 20);
    // None of the enabled text colour appears in the disabled item.
    QCOMPARE(countColour(image, disabled, text), 0);
    // The enabled item serves as the control: it uses the text colour and no grey.
    QVERIFY(countColour(image, enabled, text) > 20);
    // The grey of disabled text must not appear in the enabled item.
    QCOMPARE(countColour(image, enabled, grey), 0);
    // Its image is greyed, not the image itself.
    QVERIFY(!findPicture(image, disabled, file.commandImage(1), menuColour()));

    // Under the mouse it is highlighted like any other item, its text once in the menu colour.
    file.menu.setActiveAction(file.settings);
    // Grabbed again without showing anew, because setActiveAction repaints the open popup.
    image = grabOf(file.menu);
    // Skips the side bar and the square image column, leaving only the text area.
    const QRect textArea = disabled.adjusted(pictures::kSideBarWidth + disabled.height(), 0, 0, 0);
    // More than 100 highlight pixels means the text area is filled, not just outlined.
    QVERIFY(countColour(image, textArea, palette.color(QPalette::Active, QPalette::Highlight)) > 100);
    // With the text once in the menu colour, the grey must not appear at all.
    QVERIFY(countColour(image, textArea, menuColour()) > 20);
    QCOMPARE(countColour(image, textArea, grey), 0);
}

// The separator is checked with pixel reads at its top.
void ControlsTest::menuDrawsEtchedSeparator() {
    FileMenu file;
    // A fresh menu, shown without checks or hover.
    const QImage image = file.show();
    const QPalette palette = QApplication::palette();
    // Action index 1 is the first separator added in FileMenu.
    const QRect separator = file.menu.actionGeometry(file.menu.actions().at(1));
    // A 6-pixel strip with the two lines at offsets 2 and 3.
    QCOMPARE(separator.height(), 6);
    // The lines start 2 pixels past the side bar and stop 2 pixels before the right edge.
    const int left = separator.left() + pictures::kSideBarWidth + 2;
    const int right = separator.right() - 2;
    // The left end, middle and right end of the line are sampled.
    for (int x : {left, (left + right) / 2, right}) {
        // A dark line is drawn above a light one.
        QCOMPARE(nameAt(image, x, separator.top() + 2),
                 palette.color(QPalette::Active, QPalette::Dark).name());
        // The light line sits directly below the dark one.
        QCOMPARE(nameAt(image, x, separator.top() + 3),
                 palette.color(QPalette::Active, QPalette::Light).name());
    }
    // One pixel past the line's end shows plain menu background.
    QCOMPARE(nameAt(image, right + 1, separator.top() + 2), menuColour().name());
}

// Each row gives a key, its modifiers, its text, and the name of the item expected to run, where
// empty means none.
void ControlsTest::menuExecutesItemByLetter_data() {
    // The key as a Qt key code.
    QTest::addColumn<int>("key");
    // Modifiers stored as int, to be turned back into KeyboardModifiers.
    QTest::addColumn<int>("modifiers");
    // The event's text, which carries the letter as typed.
    QTest::addColumn<QString>("text");
    // A name looked up in byName; an empty string expects no item to run.
    QTest::addColumn<QString>("triggered");
    // Alt with the letter runs the item.
    QTest::newRow("Alt+B runs exit") << int(Qt::Key_B) << int(Qt::AltModifier) << QStringLiteral("b")
                                     << QStringLiteral("exit");
    // The letter alone works the same inside an open menu.
    QTest::newRow("B alone runs exit")
        << int(Qt::Key_B) << int(Qt::NoModifier) << QStringLiteral("b") << QStringLiteral("exit");
    // Matching includes non-ASCII letters such as the "&Ö" of open.
    QTest::newRow("umlaut") << int(Qt::Key_Odiaeresis) << int(Qt::AltModifier) << QStringLiteral("ö")
                            << QStringLiteral("open");
    // A capital letter typed with Shift still finds the item marked "&I".
    QTest::newRow("upper case letter")
        << int(Qt::Key_I) << int(Qt::ShiftModifier) << QStringLiteral("I") << QStringLiteral("topmost");
    // E is carried by settings and by the added item "Zw&eites"; the later one in the menu is
    // expected.
    QTest::newRow("the lowest of two items with E")
        << int(Qt::Key_E) << int(Qt::AltModifier) << QStringLiteral("e") << QStringLiteral("second");
    // The disabled "&Drucken" matches D but must not run.
    QTest::newRow("a disabled item does not run")
        << int(Qt::Key_D) << int(Qt::AltModifier) << QStringLiteral("d") << QString();
    // A letter no item carries runs nothing and leaves the menu open.
    QTest::newRow("no item carries Z")
        << int(Qt::Key_Z) << int(Qt::AltModifier) << QStringLiteral("z") << QString();
    // With Ctrl, the letter must not run the item.
    QTest::newRow("Ctrl is a shortcut, not a letter")
        << int(Qt::Key_B) << int(Qt::ControlModifier) << QStringLiteral("b") << QString();
}

// Each run builds a new menu, so a row never sees the previous row's state.
void ControlsTest::menuExecutesItemByLetter() {
    // Fields from the current row.
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, triggered);
    // A new menu for this row only.
    FileMenu file;
    // Added after exit, so it is the last item carrying E.
    QAction* second = file.add(QStringLiteral("Zw&eites"), 1);
    // Carries D, but only on a disabled item.
    QAction* disabled = file.add(QStringLiteral("&Drucken"), 2);
    // Disabled before the menu is shown.
    disabled->setEnabled(false);
    // byName.at throws on a name that is missing, so each non-empty expected name must be listed
    // here.
    const std::map<QString, QAction*> byName{
        {"open", file.open}, {"topmost", file.topmost}, {"exit", file.exit}, {"second", second}};
    // The menu has to be open for its letters to work.
    QVERIFY(!file.show().isNull());

    // Records each action the menu reports as triggered.
    QSignalSpy spy(&file.menu, &QMenu::triggered);
    // The key arrives as it does while Alt is still held from opening the menu: no Alt press of its own,
    // which would close the menu.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    // Sent straight to the menu as a synchronous event, so the spy is filled before the next line.
    QApplication::sendEvent(&file.menu, &press);
    // No item expected: nothing fires, and the menu stays open.
    if (triggered.isEmpty()) {
        // No action fired.
        QCOMPARE(spy.count(), 0);
        // The menu stays open for another key.
        QVERIFY(file.menu.isVisible());
        // Nothing more to check for this row.
        return;
    }
    // Exactly one trigger, even where two items share the letter.
    QCOMPARE(spy.count(), 1);
    // The first argument of the signal is the action that ran.
    QCOMPARE(spy.at(0).at(0).value<QAction*>(), byName.at(triggered));
    // Running an item closes the menu.
    QVERIFY(!file.menu.isVisible());
}

// ---- coloured label ----------------------------------------------------------------------------

void ControlsTest::colorStaticDrawsItsColours() {
    // Text colour, background, weight and edge are all set before the grab.
    CColorStatic label;
    label.setText(QStringLiteral("Kompatibilität: Acrobat 6.0 (PDF 1.5)"));
    label.setTextColour(QColor(255, 255, 0));
    label.setBackgroundColour(Qt::black);
    // Bold is checked through the label's font weight below.
    label.setBold(true);
    // Sunken gives the label an edge that the last two checks read.
    label.setSunken(true);
    // The extra 10 × 6 pixels add background around the text, so more than half of the inside is
    // expected to be black.
    label.resize(label.sizeHint() + QSize(10, 6));
    // Bold must change the label's own font.
    QCOMPARE(label.font().weight(), QFont::Bold);
    // The grab of the sized label.
    const QImage image = grabOf(label);
    // Leaves out the one-pixel edge, which is drawn in other colours.
    const QRect inside = image.rect().adjusted(1, 1, -1, -1);
    // More than half of the inner pixels are black.
    QVERIFY(countColour(image, inside, Qt::black) > inside.width() * inside.height() / 2);
    // At least one pixel of the yellow text appears.
    QVERIFY(countColour(image, inside, QColor(255, 255, 0)) > 0);
    // The sunken edge: shadow above, highlight below.
    QVERIFY(image.pixel(5, 0) != image.pixel(5, image.height() - 1));
    // The top edge also differs from the black background.
    QVERIFY(image.pixel(5, 0) != QColor(Qt::black).rgb());
}

// ---- opening documents and addresses -----------------------------------------------------------

void ControlsTest::execLineSplitsLikeTheDesktop() {
    // Quotes keep "my browser" as one word, \" and \$ become the bare characters, the double space
    // yields no empty word, and %U is left for later expansion.
    QCOMPARE(splitExecLine(QStringLiteral("\"/opt/my browser/b\" --flag  \"say \\\"hi\\\" \\$HOME\" %U")),
             (QStringList{"/opt/my browser/b", "--flag", "say \"hi\" $HOME", "%U"}));
    // An unclosed quote gives nullopt rather than a guessed split.
    QCOMPARE(splitExecLine(QStringLiteral("b \"open")), std::nullopt);
}

// Each row pairs a desktop entry's Exec words with the command expected for the path and file URL
// below.
void ControlsTest::browserCommandCutsAtFieldCode_data() {
    // The Exec words as already split.
    QTest::addColumn<QStringList>("exec");
    // The expected command, program first.
    QTest::addColumn<QStringList>("command");
    // A path with a space. The URL form carries it as %20, so path and URL can be told apart in
    // the result.
    const QString path = QStringLiteral("/out/a b/index.htm");
    const QString url = QStringLiteral("file:///out/a%20b/index.htm");
    // Without a field code, the path is added as the last argument.
    QTest::newRow("no field code: the target is appended")
        << QStringList{"/usr/bin/b", "-nohome"} << QStringList{"/usr/bin/b", "-nohome", path};
    // Words after the first code are dropped, and %u gets the URL.
    QTest::newRow("everything after the code is left out")
        << QStringList{"b", "%u", "-x"} << QStringList{"b", url};
    // %F gets the path, not the URL.
    QTest::newRow("a file code gets the path") << QStringList{"b", "%F"} << QStringList{"b", path};
    // A code in the middle of a word is replaced there, and the rest of the word is kept.
    QTest::newRow("code inside a word") << QStringList{"b", "--url=%u"} << QStringList{"b", "--url=" + url};
    // %i and %c vanish, %% becomes %, and %U takes the URL.
    QTest::newRow("other codes and %%")
        << QStringList{"b", "%i", "--name=100%%", "%c", "%U"} << QStringList{"b", "--name=100%", url};
}

// Path and URL are the same in every row.
void ControlsTest::browserCommandCutsAtFieldCode() {
    // Fields from the current row.
    QFETCH(QStringList, exec);
    QFETCH(QStringList, command);
    // The URL is passed in already encoded, so the function does not build it from the path.
    QCOMPARE(commandForTarget(exec, QStringLiteral("/out/a b/index.htm"),
                              QStringLiteral("file:///out/a%20b/index.htm")),
             command);
}

// The file name holds $(…) and backquotes. Started through a shell, these would create the "pwned"
// files checked at the end.
void ControlsTest::openInBrowserPassesTargetAsOneArgument() {
    // A desktop whose only browser is the test script.
    FakeDesktop desktop;
    // %f takes the path, and "--ignored" after it must be dropped.
    desktop.installBrowser(QStringLiteral("--new-window %f --ignored"));
    // A file name that a shell would take apart and run.
    const std::string name = desktop.folder() + "/a \"b\" $(touch pwned); `touch pwned2` c.htm";
    // The file has to exist, or the open reports it as not found.
    test::writeFile(name, "<p>page</p>");
    // This return value means only that the browser was started. The script's output is awaited
    // next.
    QCOMPARE(OpenInBrowser(QString::fromStdString(name)), kOpenSucceeded);
    // The browser runs as a separate process, so the arguments file is waited for, for up to 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(desktop.argsFile())), 20000);
    // Exactly two arguments: the name arrives whole and unchanged, as one word.
    QCOMPARE(desktop.arguments(), (QStringList{"--new-window", QString::fromStdString(name)}));
    // The files that a shell would have created must exist neither under the temporary folder nor
    // in the working folder.
    QVERIFY(!QFile::exists(QString::fromStdString(desktop.folder() + "/pwned")));
    QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    QVERIFY(!QFile::exists(QStringLiteral("pwned2")));
}

// No browser is installed here.
void ControlsTest::openInBrowserReportsMissingFileWithoutBrowser() {
    // The desktop is built without installBrowser.
    FakeDesktop desktop;
    // A missing file is reported as such, even with no browser at all.
    QCOMPARE(OpenInBrowser(QString::fromStdString(desktop.folder() + "/missing.htm")), kOpenFileNotFound);
    // Once the file exists, only the browser is missing.
    test::writeFile(desktop.folder() + "/there.htm", "<p>page</p>");
    // An existing file with no browser gives the no-association result.
    QCOMPARE(OpenInBrowser(QString::fromStdString(desktop.folder() + "/there.htm")), kOpenNoAssociation);
    // An address gets the same result without a browser.
    QCOMPARE(OpenInBrowser(QStringLiteral("https://example.invalid/")), kOpenNoAssociation);
}

// ---- link label --------------------------------------------------------------------------------

void ControlsTest::linkLabelErrorTexts_data() {
    // The first column holds the number passed to hyperlinkErrorText.
    QTest::addColumn<int>("result");
    // The second column holds the text expected after the common prefix.
    QTest::addColumn<QString>("text");
    // Each row pairs one number with its text; 7, which has no text of its own, falls to the
    // "Unknown Error" form with the number.
    QTest::newRow("out of resources") << 0 << "The operating system is out\nof memory or resources.";
    QTest::newRow("file not found") << 2 << "The specified file was not found.";
    QTest::newRow("access denied") << 5 << "The operating system denied\naccess to the specified file.";
    QTest::newRow("sharing violation") << 26 << "A sharing violation occurred. ";
    QTest::newRow("DDE busy")
        << 30
        << "The DDE transaction could not\nbe completed because other DDE transactions\n"
           "were being processed.";
    QTest::newRow("no association")
        << 31 << "There is no application associated\nwith the given filename extension.";
    QTest::newRow("dll not found") << 32 << "The specified dynamic-link library was not found.";
    QTest::newRow("unknown") << 7 << "Unknown Error (7) occurred.";
}

// Every message starts with the same two-line prefix, followed by the row's text.
void ControlsTest::linkLabelErrorTexts() {
    // Fields from the current row.
    QFETCH(int, result);
    QFETCH(QString, text);
    // The whole message is compared, prefix included.
    QCOMPARE(hyperlinkErrorText(result), QStringLiteral("Unable to open hyperlink:\n\n") + text);
}

// The browser's Exec is just "%u", so the address alone reaches it, "&" included.
void ControlsTest::linkLabelTurnsVisitedAfterOpening() {
    // The fake desktop, with the browser installed on the next line.
    FakeDesktop desktop;
    desktop.installBrowser(QStringLiteral("%u"));
    // The "&" characters would be split apart if the address went through a shell unquoted.
    const QString address = QStringLiteral("https://example.invalid/quillon?a=1&b=2");
    // A label with text and an address.
    CHyperLinkLabel label;
    label.setText(QStringLiteral("Homepage"));
    label.setAddress(address);
    // The tooltip shows the address.
    QCOMPARE(label.toolTip(), address);
    // The label shows a pointing hand.
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    // The label sizes itself to its text.
    QCOMPARE(label.size(), label.sizeHint());

    // Fixed colours for unvisited and visited links. Hover uses the palette's Highlight instead.
    const QColor link(0, 0, 238), visited(85, 26, 139);
    // The colour the label should use under the mouse.
    const QColor hover = label.palette().color(QPalette::Highlight);
    // Before any event, the text is drawn in the link colour.
    QVERIFY(countColour(grabOf(label), label.rect(), link) > 0);

    // A synthetic enter event puts the label into its hover state without moving the real mouse.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // Sent synchronously, so the next grab shows the hover colour.
    QApplication::sendEvent(&label, &enter);
    // The grab while hovered.
    QImage image = grabOf(label);
    // While hovered, the highlight colour is used.
    QVERIFY(countColour(image, label.rect(), hover) > 0);
    // The link colour is gone while hovered.
    QCOMPARE(countColour(image, label.rect(), link), 0);
    // Leaving restores the normal state before the click.
    QEvent leave(QEvent::Leave);
    // Sent synchronously, like the enter event.
    QApplication::sendEvent(&label, &leave);

    // The click opens the address and marks the label as visited.
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, 2));
    // The label records that it was visited.
    QVERIFY(label.visited());
    // The grab after the click.
    image = grabOf(label);
    // After the click, the text uses the visited colour.
    QVERIFY(countColour(image, label.rect(), visited) > 0);
    // The link colour is no longer drawn.
    QCOMPARE(countColour(image, label.rect(), link), 0);
    // The browser runs as a separate process, so its output file is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(desktop.argsFile())), 20000);
    // The browser received the address unchanged, as one argument.
    QCOMPARE(desktop.arguments(), QStringList{address});
}

// No browser is installed, so opening must fail and show a message box.
void ControlsTest::linkLabelReportsFailure() {
    // A desktop without a browser.
    FakeDesktop desktop;
    // A label with only an address set.
    CHyperLinkLabel label;
    // An address that no installed browser can open.
    label.setAddress(QStringLiteral("https://example.invalid/"));
    QString shown;
    // Stays NoIcon if the dialog that opens is not a QMessageBox.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Queued before the click, because the click blocks in the message box's modal loop until the
    // handler closes it.
    whenDialogOpens([&](QWidget* dialog) {
        // The cast gives null for anything but a QMessageBox.
        auto* box = qobject_cast<QMessageBox*>(dialog);
        // Only a message box has text and an icon to record.
        if (box) {
            shown = box->text();
            icon = box->icon();
        }
        // Closing it lets the click return.
        dialog->close();
    });
    // The click blocks until the handler closes the box.
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, 2));
    // The message is the one for the no-association result.
    QCOMPARE(shown, hyperlinkErrorText(kOpenNoAssociation));
    // The message box uses the warning icon.
    QCOMPARE(icon, QMessageBox::Warning);
    // A failed open does not mark the link as visited.
    QVERIFY(!label.visited());
}

// ---- folder chooser ----------------------------------------------------------------------------

void ControlsTest::folderChooserReturnsSelectedFolder() {
    // A temporary folder, removed when the test ends.
    test::TempDir root;
    // The folder the chooser should return.
    const QString folder = QString::fromStdString(root.file("out"));
    // mkpath creates "out" as well as its child "inner".
    QDir().mkpath(folder + QStringLiteral("/inner"));

    // The title is passed in here and must reach the dialog.
    FolderChooser chooser(nullptr, QStringLiteral("Bitte wählen Sie ein Verzeichnis aus"));
    // Accepting without a change should return this folder.
    chooser.setInitialFolder(folder);
    // The dialog's title, recorded by the handler.
    QString title;
    // Accepting straight away returns the folder the dialog started in.
    whenDialogOpens([&](QWidget* dialog) {
        title = dialog->windowTitle();
        // The handler accepts straight away.
        static_cast<QDialog*>(dialog)->accept();
    });
    // The chooser reports success when accepted.
    QVERIFY(chooser.run());
    // The folder the dialog started in is returned.
    QCOMPARE(chooser.folder(), folder);
    // The title reached the dialog unchanged.
    QCOMPARE(title, QStringLiteral("Bitte wählen Sie ein Verzeichnis aus"));

    // Queued before run(), which blocks in the dialog.
    whenDialogOpens([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    // A second chooser, for the cancel case.
    FolderChooser cancelled(nullptr, QStringLiteral("?"));
    // A rejected dialog makes run() return false.
    QVERIFY(!cancelled.run());
}

} // namespace quillon

// Creates the QApplication and runs every test slot. The generated moc file is included because
// the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(quillon::ControlsTest)
#include "controls_test.moc"
