// The settings sheet driven as a user drives it, offscreen: what it shows, what it stores and when.
#include "app/sheet/settings_sheet.h"
#include "settings/settings.h"

#include "support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace quillon {
namespace {

// The values follow the sheet's tab order and are passed as indices to GetPage and SetActivePage
// and compared with the tab widget's currentIndex.
enum Page { General, CharPosition, Passwords, Html, Jpeg, Links };

// Controls are found by their object name "ctl" plus a number. Throwing makes a missing control
// fail the test instead of leaving a null pointer to dereference.
template <class Control> Control* control(QWidget* page, int number) {
    auto* found = page->findChild<Control*>(QStringLiteral("ctl%1").arg(number));
    if (!found)
        throw std::runtime_error("no control " + std::to_string(number));
    return found;
}

// Answers every message box that opens while it lives with OK and keeps its text.
class MessageAnswerer {
  public:
    // A 1 ms poll is used because a message box blocks in its own modal loop, while timers keep
    // firing inside that loop. The callback runs before OK is clicked, so it sees the state while
    // the box is still open.
    explicit MessageAnswerer(std::function<void()> whenAsked = {}) : m_whenAsked(std::move(whenAsked)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start(1);
    }
    const QStringList& texts() const { return m_texts; }

  private:
    void answer() {
        // Any other modal widget, or no modal widget at all, is left alone until the next tick.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Every answered box adds its text, so a test can compare the full list and catch a
        // second, unexpected box.
        m_texts << box->text();
        if (m_whenAsked)
            m_whenAsked();
        box->button(QMessageBox::Ok)->click();
    }

    // The timer is a member, so polling stops when the answerer goes out of scope.
    QTimer m_poll;
    QStringList m_texts;
    std::function<void()> m_whenAsked;
};

// Runs once the next modal dialog is open.
void whenDialogOpens(std::function<void(QWidget*)> handle) {
    // This must be scheduled before the call that blocks (exec or a click that opens a dialog).
    // Each miss queues a fresh zero-delay timer instead of looping, so the event loop can open the
    // dialog in between.
    QTimer::singleShot(0, [handle] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            handle(dialog);
        else
            whenDialogOpens(handle);
    });
}

// One line of an INI file as it stands, or nullopt when the file, section or key is missing.
std::optional<std::string> rawValue(const std::string& path, const std::string& section,
                                    const std::string& key) {
    // Only CRLF counts as a line break, which matches what the settings code writes. The value is
    // returned as raw text, so quotes and leading zeros stay visible.
    const QStringList lines =
        QString::fromStdString(test::readFile(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    bool inSection = false;
    for (const QString& line : lines) {
        // A header line switches inSection on only for the exact "[section]"; any other header
        // switches it off again.
        if (line.startsWith(u'['))
            inSection = line == QStringLiteral("[%1]").arg(QString::fromStdString(section));
        else if (inSection && line.startsWith(QString::fromStdString(key + "=")))
            return line.mid(static_cast<int>(key.size()) + 1).toStdString();
    }
    return std::nullopt;
}

// Expected file contents are written with plain \n and compared against CRLF output, for example
// "[A]\nK=1\n" becomes "[A]\r\nK=1\r\n".
std::string crlf(const std::string& lines) {
    std::string text;
    for (char c : lines)
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return text;
}

bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// The widget is rendered into an image, so x and y are relative to the widget, not the screen.
QColor pixelAt(QWidget* widget, int x, int y) {
    return widget->grab().toImage().pixelColor(x, y);
}

} // namespace

// Each test function, and each data row, gets a fresh IsolatedUser from init. cleanup destroys the
// sheet before the user, so the sheet never outlives the environment it read its settings from.
class SheetTest : public QObject {
    Q_OBJECT

    std::optional<test::IsolatedUser> m_user;
    // openSheet replaces this, which destroys any sheet opened earlier in the same test.
    std::unique_ptr<CPropertySheetWithLogoDlg> m_sheet;

    // A new sheet on screen with its first page loaded, as the settings command shows it.
    CPropertySheetWithLogoDlg* openSheet() {
        // The sheet is made the same way the settings command makes it; waiting for exposure lets
        // pages load and makes grab() return real pixels.
        m_sheet = makeSettingsSheet();
        m_sheet->show();
        if (!QTest::qWaitForWindowExposed(m_sheet.get()))
            throw std::runtime_error("the sheet did not open");
        return m_sheet.get();
    }
    QWidget* page(Page which) const { return m_sheet->GetPage(which); }
    QWidget* showPage(Page which) {
        m_sheet->SetActivePage(which);
        return page(which);
    }
    // ctl1 is the OK button and ctl2 is Cancel.
    void pressOk() const { m_sheet->findChild<QPushButton*>(QStringLiteral("ctl1"))->click(); }

  private slots:
    void init();
    void cleanup();

    void sheetHasSixPagesInOrder();
    void okAtOnceWritesOnlyTheGeneralPage();
    void onlyShownPagesAreStored_data();
    void onlyShownPagesAreStored();
    void changedValuesAreStoredAndShownAgain();
    void cancelStoresNothing();
    void badNumbersAreRefusedAndKeepThePage_data();
    void badNumbersAreRefusedAndKeepThePage();
    void slidersShowTheirPercentage();
    void rangeTypeOpensTheRangeFields();
    void onePageOpensRemovePicturesButKeepsItsValue();
    void titleModeButtonsAndHomepageField();
    void homepageOffersProductAddressWhenNoneIsStored();
    void colourChooserFillsTheSwatch();
    void spinButtonsStepTheSpacingWithinRange();
    void passwordsAreMasked();
    void logoIsEngravedBesideTheButtons();
};

void SheetTest::init() {
    // reset runs before emplace, so any leftover user is destroyed before the new one is built and
    // two isolated users never exist at once.
    m_user.reset();
    m_user.emplace();
}

void SheetTest::cleanup() {
    m_sheet.reset();
    m_user.reset();
}

void SheetTest::sheetHasSixPagesInOrder() {
    openSheet();
    QCOMPARE(m_sheet->windowTitle(), QStringLiteral("Einstellungen"));
    // The sheet must be a top-level window with no parent.
    QCOMPARE(m_sheet->parentWidget(), nullptr);
    const QStringList captions{QStringLiteral("Allgemein"),      QStringLiteral("Zeichen-Positionierung"),
                               QStringLiteral("PDF Passwörter"), QStringLiteral("HTML Optionen"),
                               QStringLiteral("JPEG-Qualität"),  QStringLiteral("Hyperlinks")};
    auto* tabs = m_sheet->findChild<QTabWidget*>();
    QCOMPARE(tabs->count(), captions.size());
    for (int index = 0; index < tabs->count(); ++index)
        QCOMPARE(tabs->tabText(index), captions[index]);
    QCOMPARE(tabs->currentIndex(), 0);
    // OK and Cancel only: no Apply and no Help.
    QStringList buttons;
    // Only direct children are collected, so push buttons inside the pages are not counted.
    for (QPushButton* button : m_sheet->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        buttons << button->text();
    QCOMPARE(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Abbrechen")}));
}

void SheetTest::okAtOnceWritesOnlyTheGeneralPage() {
    // Run modally, as the settings command runs it.
    m_sheet = makeSettingsSheet();
    // The handler is queued before exec because exec blocks; it runs inside exec's event loop and
    // presses OK there.
    whenDialogOpens([this](QWidget* dialog) {
        QCOMPARE(dialog, m_sheet.get());
        pressOk();
    });
    QCOMPARE(m_sheet->exec(), int(QDialog::Accepted));
    // Only the General page was ever loaded, so only its keys are written, each with its default
    // value.
    QCOMPARE(test::readFile(profilePath()), crlf("[PageRangeType]\nType=0\n"
                                                 "[PageRange]\nFrom=1\nTo=100000\n"
                                                 "[ZoomRatio]\nZoom=100\n"
                                                 "[Preview]\nFlag=0\n"
                                                 "[GenerateInOneHTMLPage]\nFlag=0\n"
                                                 "[m_bRemovePics]\nFlag=0\n"));
    // No config.ini appears, because CharSpaces belongs to the Character positioning page, which
    // was never shown.
    QVERIFY(!exists(configIniPath()));
}

// Every key of every page, stored beforehand in a form the sheet never writes (leading zeros,
// quotes), so a key the sheet rewrote can be told from one it left alone.
struct StoredKey {
    // The page whose loading decides whether the key gets rewritten.
    Page page;
    // true puts the key in config.ini, false puts it in the profile.
    bool configIni;
    const char* section;
    const char* key;
    // The stored form the sheet never writes itself, such as "0150" or a quoted string.
    const char* before;
    const char* after; // nullptr: protected when written, read back as it was
};

// The General entries are expected to change in every row, because the first page is always
// loaded.
const StoredKey kStoredKeys[] = {
    {General, false, "ZoomRatio", "Zoom", "0150", "150"},
    {General, false, "PageRangeType", "Type", "01", "1"},
    {General, false, "PageRange", "From", "02", "2"},
    {General, false, "PageRange", "To", "09", "9"},
    {General, false, "Preview", "Flag", "01", "1"},
    {General, false, "GenerateInOneHTMLPage", "Flag", "01", "1"},
    {General, false, "m_bRemovePics", "Flag", "01", "1"},
    {CharPosition, true, "Quilldoc", "CharSpaces", "012", "12"},
    {CharPosition, false, "Quilldoc", "CheckSpaces", "00", "0"},
    {CharPosition, false, "Quilldoc", "FitTextWidth", "00", "0"},
    {Passwords, false, "CPDFPassword", "m_szUserPassword", "benutzer", nullptr},
    {Passwords, false, "CPDFPassword", "m_szOwnerPassword", "verfasser", nullptr},
    {Html, false, "CHTMLPage", "m_iPageTitle", "01", "1"},
    {Html, false, "CHTMLPage", "m_szPageTitle", "\"Titel\"", "Titel"},
    {Html, false, "CHTMLPage", "m_clBackground", "0255", "255"},
    {Html, false, "CHTMLPage", "m_szPageKeywords", "\"a,b\"", "a,b"},
    {Html, false, "CHTMLPage", "m_bHomepageURL", "01", "1"},
    {Html, false, "CHTMLPage", "m_strHomepageURL", "\"https://example.org/\"", "https://example.org/"},
    {Jpeg, false, "CRasterImage", "m_iJPGQuality", "033", "33"},
    {Jpeg, false, "CRasterImage", "m_bGrayscale", "01", "1"},
    {Links, false, "CHyperlinks", "m_bEnableLinks", "00", "0"},
};

// visited lists the pages shown before OK; the test adds General itself.
void SheetTest::onlyShownPagesAreStored_data() {
    QTest::addColumn<QList<int>>("visited");
    QTest::newRow("OK at once") << QList<int>{};
    QTest::newRow("HTML page") << QList<int>{Html};
    QTest::newRow("passwords and links") << QList<int>{Passwords, Links};
    QTest::newRow("every page") << QList<int>{CharPosition, Passwords, Html, Jpeg, Links};
}

// Headers are checked per file, so Quilldoc appears once in config.ini (CharSpaces) and once in
// the profile (CheckSpaces, FitTextWidth), and PageRange collects From and To under one header.
void SheetTest::onlyShownPagesAreStored() {
    QFETCH(QList<int>, visited);
    std::string profile, config;
    for (const StoredKey& stored : kStoredKeys) {
        std::string& file = stored.configIni ? config : profile;
        const std::string header = std::string("[") + stored.section + "]\n";
        if (file.find(header) == std::string::npos)
            file += header;
        file += std::string(stored.key) + "=" + stored.before + "\n";
    }
    test::writeFile(profilePath(), crlf(profile));
    test::writeFile(configIniPath(), crlf(config));

    openSheet();
    for (int which : visited)
        showPage(Page(which));
    pressOk();

    // General is added here because the sheet opens on it, so it is always loaded.
    visited << General;
    for (const StoredKey& stored : kStoredKeys) {
        const std::string path = stored.configIni ? configIniPath() : profilePath();
        const std::optional<std::string> now = rawValue(path, stored.section, stored.key);
        QVERIFY2(now, stored.key);
        // An unvisited page leaves the raw text byte for byte. A visited page rewrites it in
        // normal form, for example "0150" becomes "150". A password must change on disk yet read
        // back as the old text through a TextKey for the same section and key.
        if (!visited.contains(stored.page))
            QVERIFY2(*now == stored.before, stored.key);
        else if (stored.after)
            QVERIFY2(*now == stored.after, stored.key);
        else
            QVERIFY2(*now != stored.before && settings::read(settings::TextKey{stored.section, stored.key, "",
                                                                               true}) == stored.before,
                     stored.key);
    }
}

void SheetTest::changedValuesAreStoredAndShownAgain() {
    openSheet();
    QWidget* general = page(General);
    // Key_Down moves the range choice from "Alle" to the next entry, "Einzelne Seiten", which is
    // stored as range type 1.
    auto* range = control<QComboBox>(general, 1003);
    range->setFocus();
    QTest::keyClick(range, Qt::Key_Down);
    control<QLineEdit>(general, 1004)->setText(QStringLiteral("3"));
    control<QLineEdit>(general, 1005)->setText(QStringLiteral("17"));
    // The page step adds 10, so the zoom goes from the default 100 to 110.
    control<QSlider>(general, 1006)->triggerAction(QAbstractSlider::SliderPageStepAdd); // 100 + 10
    // 1033 is clicked before 1036 because the remove-pictures box (1036) stays disabled until the
    // one-page box (1033) is on, and a click on a disabled box does nothing.
    control<QCheckBox>(general, 1033)->click();
    control<QCheckBox>(general, 1036)->click();
    control<QCheckBox>(general, 1011)->click();

    QWidget* spacing = showPage(CharPosition);
    control<QLineEdit>(spacing, 1004)->setText(QStringLiteral("7"));
    control<QCheckBox>(spacing, 1045)->click();
    auto* fitWidth = control<QCheckBox>(spacing, 1047);
    QVERIFY(fitWidth->isChecked()); // on until the user turns it off
    fitWidth->click();

    QWidget* passwords = showPage(Passwords);
    control<QLineEdit>(passwords, 1004)->setText(QStringLiteral("geheim"));
    control<QLineEdit>(passwords, 1005)->setText(QStringLiteral("Verfasser ß"));

    QWidget* html = showPage(Html);
    control<QRadioButton>(html, 1038)->click();
    control<QLineEdit>(html, 1004)->setText(QStringLiteral("Mein Titel"));
    control<QCheckBox>(html, 1044)->click();
    control<QLineEdit>(html, 1043)->setText(QStringLiteral("https://example.org/start"));
    control<QLineEdit>(html, 1005)->setText(QStringLiteral("pdf, html"));

    QWidget* jpeg = showPage(Jpeg);
    // Moving to the minimum gives quality 1, the slider's lower bound.
    control<QSlider>(jpeg, 1007)->triggerAction(QAbstractSlider::SliderToMinimum);
    control<QCheckBox>(jpeg, 1042)->click();

    control<QCheckBox>(showPage(Links), 1046)->click();
    pressOk();
    QCOMPARE(m_sheet->result(), int(QDialog::Accepted));

    QCOMPARE(settings::read(settings::PageRangeType), 1);
    QCOMPARE(settings::read(settings::PageFrom), 3);
    QCOMPARE(settings::read(settings::PageTo), 17);
    QCOMPARE(settings::read(settings::Zoom), 110);
    QCOMPARE(settings::read(settings::GenerateInOneHtmlPage), true);
    QCOMPARE(settings::read(settings::RemovePics), true);
    QCOMPARE(settings::read(settings::Preview), true);
    QCOMPARE(settings::read(settings::CharSpaces), 7);
    QCOMPARE(settings::read(settings::CheckSpaces), false);
    // FitTextWidth is checked as raw text, because the test has no typed key for it.
    QCOMPARE(rawValue(profilePath(), "Quilldoc", "FitTextWidth"), std::optional<std::string>("0"));
    QCOMPARE(settings::read(settings::UserPassword), std::string("geheim"));
    QCOMPARE(settings::read(settings::OwnerPassword), std::string("Verfasser ß"));
    QCOMPARE(settings::read(settings::PageTitleType), 1);
    QCOMPARE(settings::read(settings::PageTitle), std::string("Mein Titel"));
    QCOMPARE(settings::read(settings::HomepageUrlEnabled), true);
    QCOMPARE(settings::read(settings::HomepageUrl), std::string("https://example.org/start"));
    QCOMPARE(settings::read(settings::PageKeywords), std::string("pdf, html"));
    // The colour was never chosen, so it stays at the default 16777215.
    QCOMPARE(settings::read(settings::BackgroundColor), 16777215);
    QCOMPARE(settings::read(settings::JpgQuality), 1);
    QCOMPARE(settings::read(settings::Grayscale), true);
    QCOMPARE(settings::read(settings::EnableLinks), false);

    // A new sheet shows what was stored.
    openSheet();
    general = page(General);
    QCOMPARE(control<QComboBox>(general, 1003)->currentText(), QStringLiteral("Einzelne Seiten"));
    QCOMPARE(control<QLineEdit>(general, 1004)->text(), QStringLiteral("3"));
    // The From field is enabled because the stored range type is 1.
    QVERIFY(control<QLineEdit>(general, 1004)->isEnabled());
    QCOMPARE(control<QLineEdit>(general, 1005)->text(), QStringLiteral("17"));
    QCOMPARE(control<QSlider>(general, 1006)->value(), 110);
    QCOMPARE(control<QLabel>(general, 1018)->text(), QStringLiteral("110%"));
    QVERIFY(control<QCheckBox>(general, 1033)->isChecked());
    QVERIFY(control<QCheckBox>(general, 1036)->isChecked());
    // The remove-pictures box is enabled because the one-page box was stored as on.
    QVERIFY(control<QCheckBox>(general, 1036)->isEnabled());
    QVERIFY(control<QCheckBox>(general, 1011)->isChecked());
    spacing = showPage(CharPosition);
    QCOMPARE(control<QLineEdit>(spacing, 1004)->text(), QStringLiteral("7"));
    QVERIFY(!control<QCheckBox>(spacing, 1045)->isChecked());
    QVERIFY(!control<QCheckBox>(spacing, 1047)->isChecked());
    passwords = showPage(Passwords);
    QCOMPARE(control<QLineEdit>(passwords, 1004)->text(), QStringLiteral("geheim"));
    QCOMPARE(control<QLineEdit>(passwords, 1005)->text(), QStringLiteral("Verfasser ß"));
    html = showPage(Html);
    QVERIFY(control<QRadioButton>(html, 1038)->isChecked());
    QVERIFY(!control<QRadioButton>(html, 1037)->isChecked());
    QCOMPARE(control<QLineEdit>(html, 1004)->text(), QStringLiteral("Mein Titel"));
    QVERIFY(control<QLineEdit>(html, 1043)->isEnabled());
    QCOMPARE(control<QLineEdit>(html, 1043)->text(), QStringLiteral("https://example.org/start"));
    QCOMPARE(control<QLineEdit>(html, 1005)->text(), QStringLiteral("pdf, html"));
    jpeg = showPage(Jpeg);
    QCOMPARE(control<QSlider>(jpeg, 1007)->value(), 1);
    QCOMPARE(control<QLabel>(jpeg, 1019)->text(), QStringLiteral("1%"));
    QVERIFY(control<QCheckBox>(jpeg, 1042)->isChecked());
    QVERIFY(!control<QCheckBox>(showPage(Links), 1046)->isChecked());
}

void SheetTest::cancelStoresNothing() {
    openSheet();
    control<QLineEdit>(page(General), 1004)->setText(QStringLiteral("5"));
    control<QLineEdit>(showPage(CharPosition), 1004)->setText(QStringLiteral("9"));
    control<QCheckBox>(showPage(Links), 1046)->click();
    // ctl2 is Cancel. Neither file may appear, even though three pages were edited.
    m_sheet->findChild<QPushButton*>(QStringLiteral("ctl2"))->click();
    QCOMPARE(m_sheet->result(), int(QDialog::Rejected));
    QVERIFY(!exists(profilePath()));
    QVERIFY(!exists(configIniPath()));
}

void SheetTest::badNumbersAreRefusedAndKeepThePage_data() {
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("message");

    // Page numbers must lie in 1..100000 and the spacing in 0..50. Text that is not an integer
    // gets its own message.
    const QString pages = QStringLiteral("Please enter an integer between 1 and 100000.");
    const QString spacing = QStringLiteral("Please enter an integer between 0 and 50.");
    const QString notANumber = QStringLiteral("Please enter an integer.");
    // Each trigger is a different way to leave the value: "ok" presses OK, "leave" switches pages,
    // and "slider", "combo" and "onepage" touch another control on General. Each must give the
    // same refusal.
    QTest::newRow("spacing 51, OK") << int(CharPosition) << 1004 << "51"
                                    << "ok" << spacing;
    QTest::newRow("spacing 51, other page") << int(CharPosition) << 1004 << "51"
                                            << "leave" << spacing;
    QTest::newRow("spacing empty") << int(CharPosition) << 1004 << ""
                                   << "ok" << notANumber;
    QTest::newRow("from text") << int(General) << 1004 << "abc"
                               << "ok" << notANumber;
    QTest::newRow("from 1.5") << int(General) << 1004 << "1.5"
                              << "leave" << notANumber;
    QTest::newRow("to 0") << int(General) << 1005 << "0"
                          << "ok" << pages;
    QTest::newRow("from 100001") << int(General) << 1004 << "100001"
                                 << "leave" << pages;
    // A number beyond int range still gets the range message, not the integer message.
    QTest::newRow("to beyond int") << int(General) << 1005 << "99999999999"
                                   << "ok" << pages;
    // -1 is still an integer, so it gets the range message.
    QTest::newRow("from -1") << int(General) << 1004 << "-1"
                             << "ok" << pages;
    QTest::newRow("from text, zoom moved") << int(General) << 1004 << "x"
                                           << "slider" << notANumber;
    QTest::newRow("to 0, range changed") << int(General) << 1005 << "0"
                                         << "combo" << pages;
    QTest::newRow("from text, one page clicked") << int(General) << 1004 << "?"
                                                 << "onepage" << notANumber;
}

void SheetTest::badNumbersAreRefusedAndKeepThePage() {
    QFETCH(int, pageIndex);
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, trigger);
    QFETCH(QString, message);

    openSheet();
    QWidget* shown = showPage(Page(pageIndex));
    auto* edit = control<QLineEdit>(shown, field);
    edit->setText(typed);
    int pageWhenAsked = -1;
    {
        // The callback records which tab is current while the box is open, which shows the refusal
        // happens before the page is left. The block scope destroys the answerer, and so stops its
        // polling, before the checks below.
        MessageAnswerer answerer([&] { pageWhenAsked = m_sheet->findChild<QTabWidget*>()->currentIndex(); });
        if (trigger == QLatin1String("ok"))
            pressOk();
        else if (trigger == QLatin1String("leave"))
            showPage(pageIndex == Jpeg ? General : Jpeg);
        else if (trigger == QLatin1String("slider"))
            control<QSlider>(shown, 1006)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (trigger == QLatin1String("combo"))
            QTest::keyClick(control<QComboBox>(shown, 1003), Qt::Key_Down);
        else
            control<QCheckBox>(shown, 1033)->click();
        QCOMPARE(answerer.texts(), QStringList{message});
    }
    QCOMPARE(pageWhenAsked, pageIndex);
    QVERIFY(m_sheet->isVisible());
    // After the refusal the same page stays active, the typed text is kept and fully selected, and
    // nothing is written to either file.
    QCOMPARE(m_sheet->GetActivePage(), shown);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(edit->selectedText(), typed);
    QVERIFY(!exists(profilePath()));
    QVERIFY(!exists(configIniPath()));

    // Once corrected, the sheet closes and stores it.
    edit->setText(QStringLiteral("  7 "));
    // This answerer exists only to record any box; its list must stay empty.
    MessageAnswerer none;
    pressOk();
    QVERIFY(none.texts().isEmpty());
    QVERIFY(!m_sheet->isVisible());
    QCOMPARE(m_sheet->result(), int(QDialog::Accepted));
    if (pageIndex == CharPosition)
        QCOMPARE(settings::read(settings::CharSpaces), 7);
    else
        QCOMPARE(settings::read(field == 1004 ? settings::PageFrom : settings::PageTo), 7);
}

void SheetTest::slidersShowTheirPercentage() {
    settings::write(settings::Zoom, 150);
    settings::write(settings::JpgQuality, 42);
    openSheet();
    auto* zoom = control<QSlider>(page(General), 1006);
    auto* zoomLabel = control<QLabel>(page(General), 1018);
    // Zoom runs from 50 to 200 and the JPEG quality from 1 to 100. Arrow keys step by 1 (150 to
    // 151, 42 to 41), End jumps to the maximum, and the label follows every change.
    QCOMPARE(zoom->minimum(), 50);
    QCOMPARE(zoom->maximum(), 200);
    QCOMPARE(zoom->value(), 150);
    QCOMPARE(zoomLabel->text(), QStringLiteral("150%"));
    zoom->setFocus();
    QTest::keyClick(zoom, Qt::Key_Right);
    QCOMPARE(zoomLabel->text(), QStringLiteral("151%"));
    QTest::keyClick(zoom, Qt::Key_End);
    QCOMPARE(zoomLabel->text(), QStringLiteral("200%"));

    QWidget* jpeg = showPage(Jpeg);
    auto* quality = control<QSlider>(jpeg, 1007);
    QCOMPARE(quality->minimum(), 1);
    QCOMPARE(quality->maximum(), 100);
    QCOMPARE(control<QLabel>(jpeg, 1019)->text(), QStringLiteral("42%"));
    quality->setFocus();
    QTest::keyClick(quality, Qt::Key_Left);
    QCOMPARE(control<QLabel>(jpeg, 1019)->text(), QStringLiteral("41%"));
    QTest::keyClick(quality, Qt::Key_End);
    QCOMPARE(control<QLabel>(jpeg, 1019)->text(), QStringLiteral("100%"));
    // OK stores the values the sliders last showed: 200 and 100.
    pressOk();
    QCOMPARE(settings::read(settings::Zoom), 200);
    QCOMPARE(settings::read(settings::JpgQuality), 100);
}

void SheetTest::rangeTypeOpensTheRangeFields() {
    settings::write(settings::PageFrom, 4);
    settings::write(settings::PageTo, 8);
    openSheet();
    auto* range = control<QComboBox>(page(General), 1003);
    auto* from = control<QLineEdit>(page(General), 1004);
    auto* to = control<QLineEdit>(page(General), 1005);
    // While "Alle" is selected, both range fields are disabled; Down enables them and Up disables
    // them again.
    QCOMPARE(range->currentText(), QStringLiteral("Alle"));
    QVERIFY(!from->isEnabled());
    QVERIFY(!to->isEnabled());
    range->setFocus();
    QTest::keyClick(range, Qt::Key_Down);
    QVERIFY(from->isEnabled());
    QVERIFY(to->isEnabled());
    QTest::keyClick(range, Qt::Key_Up);
    QVERIFY(!from->isEnabled());
    QVERIFY(!to->isEnabled());
    // "Alle" keeps the range as it was.
    pressOk();
    // Range type 0 is stored, but the earlier 4 and 8 survive in PageFrom and PageTo.
    QCOMPARE(settings::read(settings::PageRangeType), 0);
    QCOMPARE(settings::read(settings::PageFrom), 4);
    QCOMPARE(settings::read(settings::PageTo), 8);
}

void SheetTest::onePageOpensRemovePicturesButKeepsItsValue() {
    settings::write(settings::RemovePics, true);
    openSheet();
    auto* onePage = control<QCheckBox>(page(General), 1033);
    auto* removePics = control<QCheckBox>(page(General), 1036);
    QVERIFY(!onePage->isChecked());
    QVERIFY(removePics->isChecked());
    // The remove-pictures box shows its stored value even while disabled, and OK keeps that value
    // although the one-page box ends off.
    QVERIFY(!removePics->isEnabled());
    onePage->click();
    QVERIFY(removePics->isEnabled());
    onePage->click();
    QVERIFY(!removePics->isEnabled());
    pressOk();
    QCOMPARE(settings::read(settings::GenerateInOneHtmlPage), false);
    QCOMPARE(settings::read(settings::RemovePics), true);
}

void SheetTest::titleModeButtonsAndHomepageField() {
    // With type 2 neither radio button is checked and the title field stays enabled. Once file
    // name (1037) is picked, OK stores type 0.
    settings::write(settings::PageTitleType, 2); // a mode the page does not know
    openSheet();
    QWidget* html = showPage(Html);
    auto* fileName = control<QRadioButton>(html, 1037);
    auto* own = control<QRadioButton>(html, 1038);
    auto* title = control<QLineEdit>(html, 1004);
    auto* homepage = control<QCheckBox>(html, 1044);
    auto* address = control<QLineEdit>(html, 1043);
    QVERIFY(!fileName->isChecked());
    QVERIFY(!own->isChecked());
    QVERIFY(title->isEnabled());
    QVERIFY(!address->isEnabled());

    own->click();
    QVERIFY(own->isChecked());
    QVERIFY(!fileName->isChecked());
    QVERIFY(title->isEnabled());
    fileName->click();
    QVERIFY(fileName->isChecked());
    QVERIFY(!own->isChecked());
    QVERIFY(!title->isEnabled());
    // The radio buttons are exclusive, so a second click on the checked one does not clear it.
    fileName->click(); // clicking the checked button keeps it checked
    QVERIFY(fileName->isChecked());

    homepage->click();
    QVERIFY(address->isEnabled());
    homepage->click();
    QVERIFY(!address->isEnabled());
    // The homepage box is toggled three times and ends on, so OK stores the URL as enabled.
    homepage->click();
    pressOk();
    QCOMPARE(settings::read(settings::PageTitleType), 0);
    QCOMPARE(settings::read(settings::HomepageUrlEnabled), true);
}

void SheetTest::homepageOffersProductAddressWhenNoneIsStored() {
    openSheet();
    QWidget* html = showPage(Html);
    // With nothing stored, the address field offers settings::ProductHomepage, OK stores it, and
    // the title mode defaults to file name, which disables the title field.
    QCOMPARE(control<QLineEdit>(html, 1043)->text(), QString::fromLatin1(settings::ProductHomepage));
    QVERIFY(control<QRadioButton>(html, 1037)->isChecked());
    QVERIFY(!control<QLineEdit>(html, 1004)->isEnabled());
    pressOk();
    QCOMPARE(settings::read(settings::HomepageUrl), std::string(settings::ProductHomepage));
}

void SheetTest::colourChooserFillsTheSwatch() {
    settings::write(settings::BackgroundColor, 0x336699); // blue 0x33, green 0x66, red 0x99
    openSheet();
    QWidget* html = showPage(Html);
    auto* swatch = control<QWidget>(html, 1040);
    // The colour fills the swatch inside a 2-pixel border: (2,2) and (right-3, bottom-3) hold the
    // stored colour, while (1,1) and (right-2, bottom-2) do not.
    const int right = swatch->width() - 1;
    const int bottom = swatch->height() - 1;
    const QColor stored(0x99, 0x66, 0x33);
    QCOMPARE(pixelAt(swatch, 2, 2), stored);
    QCOMPARE(pixelAt(swatch, right - 3, bottom - 3), stored);
    QVERIFY(pixelAt(swatch, right - 2, bottom - 2) != stored);
    QVERIFY(pixelAt(swatch, 1, 1) != stored);

    // Cancelling the chooser changes nothing.
    whenDialogOpens([](QWidget* dialog) {
        auto* chooser = qobject_cast<QColorDialog*>(dialog);
        QVERIFY(chooser);
        chooser->setCurrentColor(Qt::red);
        chooser->reject();
    });
    control<QPushButton>(html, 1039)->click();
    QCOMPARE(pixelAt(swatch, 2, 2), stored);

    QColor offered;
    whenDialogOpens([&offered](QWidget* dialog) {
        auto* chooser = qobject_cast<QColorDialog*>(dialog);
        QVERIFY(chooser);
        offered = chooser->currentColor();
        chooser->setCurrentColor(QColor(10, 20, 30));
        chooser->accept();
    });
    control<QPushButton>(html, 1039)->click();
    // The chooser opens on the current colour. The choice (10,20,30) is stored with red in the low
    // byte: 10 | 20<<8 | 30<<16 = 10 + 5120 + 1966080 = 1971210.
    QCOMPARE(offered, stored);
    QCOMPARE(pixelAt(swatch, 2, 2), QColor(10, 20, 30));
    pressOk();
    QCOMPARE(settings::read(settings::BackgroundColor), 10 | 20 << 8 | 30 << 16);
}

void SheetTest::spinButtonsStepTheSpacingWithinRange() {
    test::writeFile(configIniPath(), "[Quilldoc]\r\nCharSpaces=49\r\n");
    openSheet();
    QWidget* spacing = showPage(CharPosition);
    auto* field = control<QLineEdit>(spacing, 1004);
    // The two arrow buttons are told apart by arrow type, not by their order from findChildren.
    const QList<QToolButton*> arrows = control<QWidget>(spacing, 1035)->findChildren<QToolButton*>();
    QCOMPARE(arrows.size(), 2);
    QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
    QToolButton* down = up == arrows[0] ? arrows[1] : arrows[0];
    QCOMPARE(field->text(), QStringLiteral("49"));
    // Two clicks from 49 stop at the upper bound: 49 becomes 50, then stays 50.
    up->click();
    up->click();
    QCOMPARE(field->text(), QStringLiteral("50"));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(field->text(), QStringLiteral("49"));
    field->setText(QStringLiteral("0"));
    // At 0 the down button leaves the value at 0.
    down->click();
    QCOMPARE(field->text(), QStringLiteral("0"));
    // Only digits can be typed.
    field->clear();
    // The '-' and 'a' are rejected as they are typed, so only "12" remains; it is stored in
    // config.ini as plain "12".
    QTest::keyClicks(field, QStringLiteral("-1a2"));
    QCOMPARE(field->text(), QStringLiteral("12"));
    pressOk();
    QCOMPARE(settings::read(settings::CharSpaces), 12);
    QCOMPARE(rawValue(configIniPath(), "Quilldoc", "CharSpaces"), std::optional<std::string>("12"));
}

// Both password fields mask what is typed.
void SheetTest::passwordsAreMasked() {
    openSheet();
    QWidget* passwords = showPage(Passwords);
    QCOMPARE(control<QLineEdit>(passwords, 1004)->echoMode(), QLineEdit::Password);
    QCOMPARE(control<QLineEdit>(passwords, 1005)->echoMode(), QLineEdit::Password);
}

void SheetTest::logoIsEngravedBesideTheButtons() {
    openSheet();
    const QRect ok = m_sheet->findChild<QPushButton*>(QStringLiteral("ctl1"))->geometry();
    const QRect tabs = m_sheet->findChild<QTabWidget*>()->geometry();
    // The searched area runs from the tab widget's left edge to just left of OK, across the button
    // row plus one pixel below it.
    const QRect area(QPoint(tabs.left(), ok.top()), QPoint(ok.left() - 1, ok.bottom() + 1));
    // The shadow and light colours are taken from the sheet's palette, so only pixels of exactly
    // those colours count.
    const QColor shadow = m_sheet->palette().color(QPalette::Dark);
    const QColor light = m_sheet->palette().color(QPalette::Light);
    // Where the pixels of one colour lie, and how many there are.
    auto spread = [&](const QImage& image, const QColor& colour) {
        QRect box;
        int found = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixel(x, y) == colour.rgb()) {
                    box |= QRect(x, y, 1, 1);
                    ++found;
                }
        return std::pair{box, found};
    };
    const QImage withLogo = m_sheet->grab().toImage();
    const auto [shadowBox, shadowPixels] = spread(withLogo, shadow);
    const auto [lightBox, lightPixels] = spread(withLogo, light);
    QVERIFY(shadowPixels > 50);
    QVERIFY(lightPixels > 10);
    // The light copy lies one pixel right of and below the shadow, which covers most of it: where the
    // light one shows fully, the shadow is (nearly) full at the pixel above left.
    for (int y = lightBox.top(); y <= lightBox.bottom(); ++y)
        for (int x = lightBox.left(); x <= lightBox.right(); ++x)
            if (withLogo.pixel(x, y) == light.rgb())
                QVERIFY(qAbs(qGray(withLogo.pixel(x - 1, y - 1)) - qGray(shadow.rgb())) < 8);
    // The shadow must start within 4 pixels of the area's left edge, and its vertical centre must
    // lie within 4 pixels of the area's centre.
    QVERIFY(shadowBox.left() - area.left() < 4);                   // left-aligned
    QVERIFY(qAbs(shadowBox.center().y() - area.center().y()) < 4); // centred beside the buttons

    // With the logo text cleared, neither colour may appear in the area, which shows both colours
    // came from the logo alone.
    m_sheet->SetLogoText(QString());
    const QImage without = m_sheet->grab().toImage();
    QCOMPARE(spread(without, shadow).second, 0);
    QCOMPARE(spread(without, light).second, 0);
}

} // namespace quillon

// QTEST_MAIN creates the QApplication and runs each private slot, calling init before and cleanup
// after each one, and once per row for slots that have a _data function. The moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(quillon::SheetTest)
#include "sheet_test.moc"
