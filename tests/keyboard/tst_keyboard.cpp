/*
 * Tests the on-screen keyboard that InputPanelHook shows when a text field gets the focus. init
 * gives each test a fresh temporary data root and resets the environment variables that steer the
 * hook: whether a physical keyboard is faked, the screen size, and whether a desktop keyboard
 * service may be used. Typing tests tap keys by name through keyRect on the shared keyboard and
 * read the field back. Other tests check when the keyboard appears, where it docks relative to the
 * focused field or text cursor, the desktop keyboard service over D-Bus, device list parsing,
 * accent lists and key sizes.
 */
#include "common/config/TouchConfig.h"
#include "library/widgets/DialogLook.h"
#include "library/widgets/InputPanelHook.h"
#include "library/widgets/ScreenKeyboard.h"
#include "platform/InputPanel.h"
#include "platform/Screen.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace kyr;

namespace {

// The desktop environment's keyboard service as a test stands it up on the private bus: it records what
// it was asked.
class FakeDesktopKeyboard : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.onboard.Onboard.Keyboard")

public:
    // The test compares the whole list, so the order of calls matters.
    QStringList calls;

public slots:
    // Registered with ExportAllSlots, these slots are callable by their names over D-Bus.
    void Show() { calls.append(QStringLiteral("Show")); }
    void Hide() { calls.append(QStringLiteral("Hide")); }
};

// A dialog with a line edit, a plain text edit, a spin box, a read-only line edit and a button.
struct FieldsDialog
{
    QDialog dialog;
    // Each widget is a child of dialog and is deleted with it.
    QLineEdit *line = new QLineEdit(&dialog);
    QPlainTextEdit *plain = new QPlainTextEdit(&dialog);
    QSpinBox *spin = new QSpinBox(&dialog);
    QLineEdit *readOnly = new QLineEdit(&dialog);
    QPushButton *button = new QPushButton(QStringLiteral("OK"), &dialog);

    FieldsDialog()
    {
        auto *column = new QVBoxLayout(&dialog);
        for (QWidget *widget :
             {static_cast<QWidget *>(line), static_cast<QWidget *>(plain), static_cast<QWidget *>(spin),
              static_cast<QWidget *>(readOnly), static_cast<QWidget *>(button)})
            column->addWidget(widget);
        // The range leaves room for the two-digit number the spin row types.
        spin->setRange(0, 9999);
        // A read-only field must not bring the keyboard up, which shownByFocus checks.
        readOnly->setReadOnly(true);
    }
};

bool focusAndActivate(QWidget *field)
{
    QWidget *window = field->window();
    window->show();
    window->activateWindow();
    // A widget only reports focus inside an active window, so the window is activated before
    // setFocus.
    if (!QTest::qWaitForWindowActive(window))
        return false;
    field->setFocus();
    // Returns false instead of failing, so callers can wrap it in QVERIFY.
    return field->hasFocus();
}

void writeKeyboardSetting(const test::TempDataRoot &root, int setting)
{
    // Only the keyboard setting is changed; the other settings keep TouchSettings defaults.
    TouchSettings settings;
    settings.keyboard = setting;
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("User/Config"))));
    // A QVERIFY in a void helper returns from the helper only, and the calling test carries on.
    QVERIFY(settings.write(TouchSettings::filePath(root.path())));
}

ScreenKeyboard &ownKeyboard()
{
    // The hook's own panel and keyboard are shared by every test, so state such as the layer can
    // carry over between rows.
    return InputPanelHook::instance()->ownPanel().keyboard();
}

void tap(ScreenKeyboard &keyboard, const QString &name)
{
    const QRect key = keyboard.keyRect(name);
    // An empty rect means the current layer has no key of that name.
    QVERIFY2(!key.isEmpty(), qPrintable(QStringLiteral("no key ") + name));
    QTest::mouseClick(&keyboard, Qt::LeftButton, {}, key.center());
}

QString fieldText(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
        return plain->toPlainText();
    // Spin boxes are read by their displayed text.
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(field))
        return spin->text();
    return {};
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void installedAtStart();
    void typing_data();
    void typing();
    void backspaceRepeatsWhileHeld();
    void shownByFocus_data();
    void shownByFocus();
    void missingDataRootLeftAlone();
    void fieldStaysInSight_data();
    void fieldStaysInSight();
    void tallFieldKeepsCursorInSight_data();
    void tallFieldKeepsCursorInSight();
    void desktopKeyboardService();
    void keyboardInDeviceList_data();
    void keyboardInDeviceList();
    void accentsFromLanguageFiles();
    void fingerSizedKeys_data();
    void fingerSizedKeys();

private:
    std::unique_ptr<test::TempDataRoot> m_root;
};

void KeyboardTest::initTestCase()
{
    qputenv("KYR_FAKE_KEYBOARD", "0");
    // Waits, up to the default retry timeout, for the hook to exist before any test runs.
    QTRY_VERIFY(InputPanelHook::instance());
}

void KeyboardTest::init()
{
    // A new root for each test function and each data row, removed again in cleanup.
    m_root = std::make_unique<test::TempDataRoot>();
    qputenv("KYR_FAKE_KEYBOARD", "0");
    qunsetenv("KYR_FAKE_ONBOARD");
    // Undoes variables set by an earlier test: no fake desktop keyboard and the default screen.
    qunsetenv("KYR_SCREEN");
}

void KeyboardTest::cleanup()
{
    if (InputPanelHook::instance())
        InputPanelHook::instance()->focusChanged(nullptr, nullptr);
    m_root.reset();
}

// Programs do not install it themselves: the hook is there once the application runs.
void KeyboardTest::installedAtStart()
{
    QVERIFY(InputPanelHook::instance());
    // install returns the existing instance instead of making a second one.
    QCOMPARE(InputPanelHook::install(), InputPanelHook::instance());
}

void KeyboardTest::typing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("expected");

    const QString line = QStringLiteral("line");
    QTest::newRow("letters") << line << QStringList{"h", "i"} << "hi";
    // Shift applies to the next letter only, giving H and then i.
    QTest::newRow("shift holds for one letter") << line << QStringList{"shift", "h", "i"} << "Hi";
    QTest::newRow("shift twice is off") << line << QStringList{"shift", "shift", "h"} << "h";
    // The symbols layer holds the digits; tapping letters switches back so that a types a.
    QTest::newRow("numbers") << line << QStringList{"symbols", "4", "2", "letters", "a"} << "42a";
    QTest::newRow("symbols ignore shift") << line << QStringList{"symbols", "@", "#"} << "@#";
    QTest::newRow("backspace") << line << QStringList{"a", "b", "backspace", "c"} << "ac";
    QTest::newRow("space and punctuation") << line << QStringList{"a", ",", "space", "b", "."} << "a, b.";
    QTest::newRow("accent") << line << QStringList{"accents", "é", "letters", "t"} << "ét";
    // Shift works on the accents layer too, turning ü into Ü.
    QTest::newRow("capital accent") << line << QStringList{"accents", "shift", "ü"} << "Ü";
    QTest::newRow("sharp s has no capital") << line << QStringList{"accents", "shift", "ß"} << "ß";
    // Enter inserts a newline in a text edit.
    QTest::newRow("enter in a text edit") << "plain" << QStringList{"a", "enter", "b"} << "a\nb";
    // 1, 2, backspace, 7 leaves 17.
    QTest::newRow("spin box") << "spin" << QStringList{"symbols", "1", "2", "backspace", "7"} << "17";
}

void KeyboardTest::typing()
{
    QFETCH(QString, field);
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);

    FieldsDialog fields;
    QWidget *target = field == u"plain"  ? static_cast<QWidget *>(fields.plain)
                      : field == u"spin" ? static_cast<QWidget *>(fields.spin)
                                         : static_cast<QWidget *>(fields.line);
    // Empties the spin box so that its text starts blank.
    fields.spin->clear();
    QVERIFY(focusAndActivate(target));
    ScreenKeyboard &keyboard = ownKeyboard();
    QVERIFY(keyboard.isVisible());
    // The layer is reset because the shared keyboard may still show the layer from an earlier row.
    keyboard.setLayer(KeyboardLayer::Letters);
    for (const QString &key : keys)
        tap(keyboard, key);
    QCOMPARE(fieldText(target), expected);
    // Typing never takes the focus from the field.
    QVERIFY(target->hasFocus());
}

void KeyboardTest::backspaceRepeatsWhileHeld()
{
    constexpr int HeldMs = 1200;
    FieldsDialog fields;
    fields.line->setText(QStringLiteral("abcdefghijkl"));
    QVERIFY(focusAndActivate(fields.line));
    ScreenKeyboard &keyboard = ownKeyboard();
    const QPoint backspace = keyboard.keyRect(QStringLiteral("backspace")).center();
    QTest::mousePress(&keyboard, Qt::LeftButton, {}, backspace);
    QTest::qWait(HeldMs);
    QTest::mouseRelease(&keyboard, Qt::LeftButton, {}, backspace);
    const qsizetype left = fields.line->text().size();
    // Half a second before the first repeat, then one every 80 ms; nothing more on release.
    QVERIFY2(left <= 10 && left >= 3, qPrintable(fields.line->text()));
    QVERIFY(QStringLiteral("abcdefghijkl").startsWith(fields.line->text()));
}

void KeyboardTest::shownByFocus_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<bool>("physicalKeyboard");
    QTest::addColumn<bool>("shown");

    // With the automatic setting, a physical keyboard suppresses the on-screen one; the always
    // setting shows it regardless.
    QTest::newRow("automatic, keys attached") << int(TouchSettings::KeyboardAutomatic) << true << false;
    QTest::newRow("automatic, no keys") << int(TouchSettings::KeyboardAutomatic) << false << true;
    QTest::newRow("always, keys attached") << int(TouchSettings::KeyboardAlways) << true << true;
    QTest::newRow("never, no keys") << int(TouchSettings::KeyboardNever) << false << false;
}

void KeyboardTest::shownByFocus()
{
    QFETCH(int, setting);
    QFETCH(bool, physicalKeyboard);
    QFETCH(bool, shown);

    writeKeyboardSetting(*m_root, setting);
    // 1 fakes an attached physical keyboard, 0 fakes none.
    qputenv("KYR_FAKE_KEYBOARD", physicalKeyboard ? "1" : "0");
    FieldsDialog fields;
    QVERIFY(focusAndActivate(fields.line));
    QCOMPARE(ownKeyboard().isVisible(), shown);
    // The keyboard never becomes the active window.
    QCOMPARE(QApplication::activeWindow(), &fields.dialog);

    // From field to field it stays; a read-only field or a button hides it.
    fields.spin->setFocus();
    QCOMPARE(ownKeyboard().isVisible(), shown);
    fields.readOnly->setFocus();
    QVERIFY(!ownKeyboard().isVisible());
    fields.plain->setFocus();
    QCOMPARE(ownKeyboard().isVisible(), shown);
    fields.button->setFocus();
    QVERIFY(!ownKeyboard().isVisible());
    // No panel remains shown once a button has the focus.
    QCOMPARE(InputPanelHook::instance()->shownPanel(), nullptr);
}

// Reading the setting as a field gets the focus never makes a data root where there is none.
void KeyboardTest::missingDataRootLeftAlone()
{
    const QString missing = m_root->filePath(QStringLiteral("missing"));
    // KYR_HOME points at a folder that does not exist.
    qputenv("KYR_HOME", missing.toLocal8Bit());
    // A physical keyboard is faked; the panel must stay hidden, and reading the setting must not
    // create the folder.
    qputenv("KYR_FAKE_KEYBOARD", "1");
    FieldsDialog fields;
    QVERIFY(focusAndActivate(fields.line));
    QCOMPARE(InputPanelHook::instance()->shownPanel(), nullptr);
    QVERIFY(!QFileInfo::exists(missing));
}

void KeyboardTest::fieldStaysInSight_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("fieldRow");

    for (const char *screen : {"240x320", "480x640"}) {
        // Two screen sizes times four rows gives eight cases, from the top field to the last.
        for (int row : {0, 3, 6, 9})
            QTest::addRow("%s, row %d", screen, row) << QString::fromLatin1(screen) << row;
    }
}

// A full-screen dialog of ten rows of fields: whichever has the focus, the keyboard leaves it uncovered.
void KeyboardTest::fieldStaysInSight()
{
    QFETCH(QString, screen);
    QFETCH(int, fieldRow);

    // KYR_SCREEN sets the screen size that the dialog and keyboard are laid out for.
    qputenv("KYR_SCREEN", screen.toLatin1());
    constexpr int Rows = 10;
    QDialog dialog;
    auto *column = new QVBoxLayout(&dialog);
    QList<QLineEdit *> rows;
    for (int i = 0; i < Rows; ++i) {
        rows.append(new QLineEdit(&dialog));
        column->addWidget(rows.last());
    }
    // The dialog fills the screen, so any keyboard position covers part of it.
    dialoglook::makeFullScreen(dialog);
    QVERIFY(focusAndActivate(rows[fieldRow]));
    ScreenKeyboard &keyboard = ownKeyboard();
    QVERIFY(keyboard.isVisible());
    const QLineEdit *field = rows[fieldRow];
    // The field rectangle is in global coordinates, the same space as the keyboard's geometry,
    // which the screen rectangle below must contain.
    const QRect fieldRect(field->mapToGlobal(QPoint(0, 0)), field->size());
    QVERIFY2(!keyboard.geometry().intersects(fieldRect),
             qPrintable(QStringLiteral("keyboard %1,%2 %3x%4 covers field at %5..%6")
                            .arg(keyboard.x())
                            .arg(keyboard.y())
                            .arg(keyboard.width())
                            .arg(keyboard.height())
                            .arg(fieldRect.top())
                            .arg(fieldRect.bottom())));
    QCOMPARE(keyboard.width(), dialog.width());
    const QRect screenRect(QPoint(0, 0), parseScreenSize(screen));
    QVERIFY(screenRect.contains(keyboard.geometry()));

    const QString shots = qEnvironmentVariable("KYR_KEYBOARD_SHOTS");
    // Pictures are written only when KYR_KEYBOARD_SHOTS names a folder, and only for the first and
    // last rows.
    if (!shots.isEmpty() && (fieldRow == 0 || fieldRow == Rows - 1)) {
        QImage picture(screenRect.size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        // The dialog and keyboard are painted at their screen positions on a white, screen-sized
        // canvas.
        painter.drawImage(dialog.geometry().topLeft(), dialog.grab().toImage());
        painter.drawImage(keyboard.geometry().topLeft(), keyboard.grab().toImage());
        painter.end();
        picture.save(QStringLiteral("%1/keyboard-%2-row%3.png").arg(shots, screen).arg(fieldRow));
    }
}

void KeyboardTest::tallFieldKeepsCursorInSight_data()
{
    QTest::addColumn<bool>("atEnd");
    QTest::newRow("cursor on the first line") << false;
    QTest::newRow("cursor on the last line") << true;
}

// A text edit that fills a 240x320 dialog cannot stay clear of the keyboard: its text cursor does.
void KeyboardTest::tallFieldKeepsCursorInSight()
{
    QFETCH(bool, atEnd);

    qputenv("KYR_SCREEN", "240x320");
    constexpr int Lines = 40;
    QDialog dialog;
    auto *column = new QVBoxLayout(&dialog);
    auto *text = new QPlainTextEdit(&dialog);
    column->addWidget(text);
    QStringList lines;
    for (int i = 1; i <= Lines; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    text->setPlainText(lines.join(u'\n'));
    text->moveCursor(atEnd ? QTextCursor::End : QTextCursor::Start);
    dialoglook::makeFullScreen(dialog);
    QVERIFY(focusAndActivate(text));
    ScreenKeyboard &keyboard = ownKeyboard();
    QVERIFY(keyboard.isVisible());
    const QRect cursor = text->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect cursorOnScreen(text->mapToGlobal(cursor.topLeft()), cursor.size());
    QVERIFY(dialog.geometry().contains(cursorOnScreen));
    QVERIFY(!keyboard.geometry().intersects(cursorOnScreen));
    // With the cursor at the end, near the bottom, the keyboard docks at the top; with the cursor
    // at the start, it docks elsewhere.
    QCOMPARE(keyboard.y() == 0, atEnd);

    // New lines typed from the top take the cursor down to where the keyboard was: it moves away.
    constexpr int NewLines = 16;
    // The sixteen enters run only in the start case, moving the cursor down to where the keyboard
    // was.
    for (int i = 0; i < NewLines && !atEnd; ++i)
        tap(keyboard, QStringLiteral("enter"));
    const QRect typed = text->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY(!keyboard.geometry().intersects(QRect(text->mapToGlobal(typed.topLeft()), typed.size())));
    // Both cases end with the keyboard at the top.
    QCOMPARE(keyboard.y() == 0, true);
}

void KeyboardTest::desktopKeyboardService()
{
    // A second, named connection to the session bus owns the service name, so queries the hook
    // makes on sessionBus see it as a separate peer.
    QDBusConnection service =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake"));
    FakeDesktopKeyboard fake;
    QVERIFY(service.registerObject(QLatin1String(onboard::Path), &fake, QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QLatin1String(onboard::Service)));
    // Waits until the name shows up on the bus before any field is focused.
    QTRY_VERIFY(desktopKeyboardRunning(QDBusConnection::sessionBus()));

    // The fake device leaves a running service alone unless the test allows it.
    FieldsDialog fields;
    // Without KYR_FAKE_ONBOARD, the running service is not used and the shell's own keyboard
    // appears.
    QVERIFY(focusAndActivate(fields.line));
    QVERIFY(ownKeyboard().isVisible());
    fields.button->setFocus();

    qputenv("KYR_FAKE_ONBOARD", "1");
    fields.line->setFocus();
    // Now a field's focus calls Show on the service, and the own keyboard stays hidden.
    QTRY_COMPARE(fake.calls, QStringList{QStringLiteral("Show")});
    QVERIFY(!ownKeyboard().isVisible());
    fields.button->setFocus();
    // Moving the focus to the button calls Hide.
    QTRY_COMPARE(fake.calls, (QStringList{QStringLiteral("Show"), QStringLiteral("Hide")}));

    // Once the service is gone the shell's own keyboard comes back.
    QVERIFY(service.unregisterService(QLatin1String(onboard::Service)));
    QTRY_VERIFY(!desktopKeyboardRunning(QDBusConnection::sessionBus()));
    fields.line->setFocus();
    QVERIFY(ownKeyboard().isVisible());
    // No further calls went to the service once its name was gone.
    QCOMPARE(fake.calls.size(), 2);
    // Closes the named connection so that a later test can reuse the name.
    QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
}

void KeyboardTest::keyboardInDeviceList_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("keyboard");

    // The entries use the kernel's input device list format: blank-line-separated blocks with N:
    // names and B: capability bitmaps.
    const QByteArray power = "I: Bus=0019 Vendor=0000 Product=0001 Version=0000\n"
                             "N: Name=\"Power Button\"\n"
                             "B: EV=3\n"
                             "B: KEY=10000000000000 0\n\n";
    const QByteArray mouse = "N: Name=\"ImExPS/2 Generic Explorer Mouse\"\n"
                             "B: EV=7\n"
                             "B: KEY=1f0000 0 0 0 0\n\n";
    const QByteArray keyboard = "N: Name=\"AT Translated Set 2 keyboard\"\n"
                                "B: EV=120013\n"
                                "B: KEY=402000000 3803078f800d001 feffffdfffefffff fffffffffffffffe\n\n";
    const QByteArray touch = "N: Name=\"Goodix Capacitive TouchScreen\"\n"
                             "B: EV=b\n"
                             "B: KEY=400 0 0 0 0 0\n\n";
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("power button, mouse and touch screen") << power + mouse + touch << false;
    QTest::newRow("a keyboard among them") << power + keyboard + mouse << true;
    // A bitmap that is not hexadecimal must not count as a keyboard.
    QTest::newRow("garbage bitmap") << QByteArray("B: KEY=zz\n") << false;
}

void KeyboardTest::keyboardInDeviceList()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, keyboard);
    QCOMPARE(deviceListHasKeyboard(list), keyboard);
}

void KeyboardTest::accentsFromLanguageFiles()
{
    // The English text is ASCII only and adds no letters.
    QVERIFY(m_root->writeBytes(QStringLiteral("Language/English.lang"), "1\tPage Full\n"));
    QVERIFY(m_root->writeBytes(QStringLiteral("Language/Polski.lang"),
                               QStringLiteral("1\tBrak miejsca na stronie. Łódź, ŻÓŁW\n").toUtf8()));
    // The Polish line's non-ASCII letters, in order, are Ł, ó, ź, Ż, Ó, Ł; lower-cased and kept
    // once each, they give łóźż.
    const QString accents = accentCharacters(m_root->filePath(QStringLiteral("Language")), 100);
    // The languages' own letters first, lower case and once each; then the common ones.
    QVERIFY2(accents.startsWith(QStringLiteral("łóźż")), qPrintable(accents));
    QCOMPARE(accents.count(u'ó'), 1);
    QVERIFY(accents.contains(u'é'));
    // The second argument caps the length, here at three letters.
    QCOMPARE(accentCharacters(m_root->filePath(QStringLiteral("Language")), 3), QStringLiteral("łóź"));
    // A missing folder still yields the common accents.
    QVERIFY(accentCharacters(m_root->filePath(QStringLiteral("missing")), 100).contains(u'ñ'));
}

void KeyboardTest::fingerSizedKeys_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("240") << 240;
    QTest::newRow("480") << 480;
}

// Every key of every layer is at least a finger wide and high at the screen's scale.
void KeyboardTest::fingerSizedKeys()
{
    QFETCH(int, width);
    ScreenKeyboard keyboard;
    // An empty folder path gives only the common accents, up to the keyboard's capacity.
    keyboard.setAccents(accentCharacters(QString(), ScreenKeyboard::AccentCapacity));
    // The keyboard is docked into a 3:4 area without being shown: 240 by 320, or 480 by 640.
    keyboard.dock(QRect(0, 0, width, width * 4 / 3), false);
    // The minimum key side in pixels is the touch target scaled for this screen width.
    const int finger = dialoglook::TouchTarget * dialogScale(width);
    for (KeyboardLayer layer : {KeyboardLayer::Letters, KeyboardLayer::Symbols, KeyboardLayer::Accents}) {
        keyboard.setLayer(layer);
        // Keys come from keyboardRows for the current layer and accents, and each is looked up by
        // its name.
        for (const QList<KeyboardKey> &row : keyboardRows(layer, keyboard.accents())) {
            for (const KeyboardKey &key : row) {
                const QRect rect = keyboard.keyRect(key.name());
                QVERIFY2(rect.width() >= finger && rect.height() >= finger, qPrintable(key.name()));
                QVERIFY(keyboard.rect().contains(rect));
            }
        }
        const QString shots = qEnvironmentVariable("KYR_KEYBOARD_SHOTS");
        if (!shots.isEmpty())
            keyboard.grab().save(QStringLiteral("%1/layer%2-%3.png").arg(shots).arg(int(layer)).arg(width));
    }
}

KYR_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
