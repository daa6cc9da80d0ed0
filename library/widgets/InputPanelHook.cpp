/*
 * Shows and hides an on-screen input panel as the application's focus moves between widgets. A
 * startup function queues install(), which parents a single InputPanelHook to the QApplication and
 * connects it to focusChanged. On each change the hook checks that the new widget is an editable
 * text field and that the touch settings want a keyboard. It then uses the desktop keyboard
 * service when that is allowed and running, and the shell's own ScreenKeyboardPanel otherwise. The
 * own panel makes its ScreenKeyboard on first use and docks it at the top or bottom of the screen,
 * whichever leaves the field or at least its text cursor uncovered. m_shown holds the one panel
 * that is showing, so switching panels hides the other first.
 */
#include "library/widgets/InputPanelHook.h"

#include "common/config/TouchConfig.h"
#include "library/widgets/ScreenKeyboard.h"
#include "platform/Folders.h"
#include "platform/Screen.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTextEdit>

namespace kyr {

namespace {

// The hook carries this object name on the application, so a second copy of this code in another
// module can find it among the application's direct children and stay out.
const QString HookName = QStringLiteral("kyrInputPanelHook");

// Room kept around a text cursor that has to stay in sight, in reference pixels.
constexpr int CursorMargin = 8;

// A function-local static, one per module. QPointer turns null once the hook, a child of the
// application, is deleted, so instance() never returns a dangling pointer.
QPointer<InputPanelHook> &installed()
{
    static QPointer<InputPanelHook> hook;
    return hook;
}

// Programs get the hook as their application starts, before any field can take the focus.
void installAtStart()
{
    // Queued, so install() runs when the event loop first handles events rather than inside the
    // application's constructor. With only a core application it returns null and nothing is
    // hooked.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { InputPanelHook::install(); }, Qt::QueuedConnection);
}

// The screen the field is on, as the shell sees it (a set screen size holds, as for the dialogs).
QRect screenOf(const QWidget &field)
{
    // A set shell size replaces the physical size but keeps the screen's top-left corner. For
    // example, a screen at (0,0) sized 480x800 with a set size of 240x320 gives
    // QRect(0,0,240,320). No screen and no set size give an empty rect.
    const QScreen *screen = field.screen();
    const QRect whole = screen ? screen->geometry() : QRect();
    const QSize shell = screenGeometry().size;
    return shell.isEmpty() ? whole : QRect(whole.topLeft(), shell);
}

QRect globalRect(const QWidget &widget, const QRect &local)
{
    // Only the top-left corner is mapped to the screen; the size is carried over unchanged.
    return QRect(widget.mapToGlobal(local.topLeft()), local.size());
}

QRect cursorRect(const QWidget &field, int scale)
{
    // The cursor rectangle, in the field's own coordinates, grown by CursorMargin times scale on
    // every side (16 pixels at scale 2). It is then clipped to the field so that the margin never
    // reaches past the field's edges.
    const QRect cursor = field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int margin = CursorMargin * scale;
    return globalRect(field, cursor.adjusted(-margin, -margin, margin, margin))
        .intersected(globalRect(field, field.rect()));
}

QScrollArea *scrollAreaAround(QWidget *widget)
{
    // Walks up from the parent, so the nearest enclosing scroll area wins; the result is null when
    // there is none.
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent))
            return area;
    }
    return nullptr;
}

} // namespace

// Registers installAtStart to run whenever a core application is constructed, so programs linking
// this code never call install() themselves.
Q_COREAPP_STARTUP_FUNCTION(installAtStart)

KeyboardPlace placeKeyboard(const QRect &screen, int keyboardHeight, const QRect &keep)
{
    // The bottom is tried first, so a field that fits on either side gets the keyboard at the
    // bottom. On a screen (0,0,240,320) with a 100-pixel keyboard, keep.bottom() of 200 is ≤ 219 →
    // bottom; a keep of 150..250 fails that test, but its top 150 is ≥ 100 → top.
    if (keep.bottom() <= screen.bottom() - keyboardHeight)
        return {false, true};
    if (keep.top() >= screen.top() + keyboardHeight)
        return {true, true};
    // Neither side leaves keep clear; dockClearOf then retries with the cursor alone, or scrolls.
    return {false, false};
}

ScreenKeyboardPanel::ScreenKeyboardPanel() = default;
ScreenKeyboardPanel::~ScreenKeyboardPanel() = default;

ScreenKeyboard &ScreenKeyboardPanel::keyboard()
{
    if (!m_keyboard) {
        m_keyboard = std::make_unique<ScreenKeyboard>();
        // With no data root the folder name stays empty, and accentCharacters then uses only its
        // built-in list.
        const QString root = existingDataRoot();
        const QString languages = root.isEmpty() ? QString() : root + QStringLiteral("Language/");
        m_keyboard->setAccents(accentCharacters(languages, ScreenKeyboard::AccentCapacity));
        // Typing moves the text cursor (Enter in a long text goes down a line): the keyboard moves with it.
        QObject::connect(m_keyboard.get(), &ScreenKeyboard::keySent, m_keyboard.get(), [this] {
            // The keyboard itself is the connection's context, so the connection ends with it.
            // Docking happens only while it is visible and has a field.
            if (QWidget *field = m_keyboard->target(); field && m_keyboard->isVisible())
                dockClearOf(*field);
        });
    }
    return *m_keyboard;
}

void ScreenKeyboardPanel::show(QObject *fieldObject)
{
    ScreenKeyboard &board = keyboard();
    auto *field = qobject_cast<QWidget *>(fieldObject);
    // A non-widget field object sets a null target and shows the keyboard where it last docked.
    board.setTarget(field);
    if (field)
        dockClearOf(*field);
    board.show();
    board.raise();
}

void ScreenKeyboardPanel::dockClearOf(QWidget &field)
{
    const QRect screen = screenOf(field);
    // The scale is derived from the screen width, so the height matches what ScreenKeyboard::dock
    // computes for the same screen.
    const int scale = dialogScale(screen.width());
    const int height = ScreenKeyboard::heightForScale(scale);
    KeyboardPlace place = placeKeyboard(screen, height, globalRect(field, field.rect()));
    // If the whole field cannot be kept clear, only the cursor area must be.
    if (!place.clear)
        place = placeKeyboard(screen, height, cursorRect(field, scale));
    // The keyboard is docked before any scrolling, so it also docks when no scroll area exists.
    m_keyboard->dock(screen, place.atTop);
    if (!place.clear) {
        // A tall field in a scroll area: bring its cursor above the keyboard.
        if (QScrollArea *area = scrollAreaAround(&field)) {
            const QRect cursor = field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
            const QPoint inContent = field.mapTo(area->widget(), cursor.center());
            // A vertical margin of one keyboard height around the cursor's centre makes the area
            // scroll the cursor at least that far from the viewport's edges, out from under the
            // bottom-docked keyboard.
            area->ensureVisible(inContent.x(), inContent.y(), 0, height);
        }
    }
}

void ScreenKeyboardPanel::hide()
{
    // Before the first show() no keyboard exists, and there is nothing to make or hide.
    if (m_keyboard)
        m_keyboard->hide();
}

bool ScreenKeyboardPanel::isShown() const
{
    return m_keyboard && m_keyboard->isVisible();
}

InputPanelHook::InputPanelHook(QObject *parent) : QObject(parent)
{
    setObjectName(HookName);
}

InputPanelHook *InputPanelHook::install()
{
    // Programs with only a QCoreApplication or QGuiApplication get null here.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    // Later calls in the same module return the hook already made.
    if (installed())
        return installed();
    // The file browser library carries its own copy of this code: one hook per application, whichever
    // module came first.
    if (app->findChild<QObject *>(HookName, Qt::FindDirectChildrenOnly))
        return nullptr;
    auto *hook = new InputPanelHook(app);
    installed() = hook;
    // The hook is parented to the application, so it is destroyed with it and installed() then
    // reads null.
    connect(app, &QApplication::focusChanged, hook, &InputPanelHook::focusChanged);
    // A field may have taken the focus before the hook was there.
    if (QWidget *focus = QApplication::focusWidget())
        hook->focusChanged(nullptr, focus);
    return hook;
}

InputPanelHook *InputPanelHook::instance()
{
    return installed();
}

bool InputPanelHook::isTextField(const QWidget *widget)
{
    // Null or disabled widgets never count. The known editors are decided by their read-only flag
    // first, before the generic input-method test.
    if (!widget || !widget->isEnabled())
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    // Any other widget must both enable input-method input and report the input method as enabled
    // and not read-only.
    return widget->testAttribute(Qt::WA_InputMethodEnabled) &&
           widget->inputMethodQuery(Qt::ImEnabled).toBool() &&
           !widget->inputMethodQuery(Qt::ImReadOnly).toBool();
}

bool InputPanelHook::keyboardWanted(int setting, bool physicalKeyboard)
{
    // Always and Never ignore physicalKeyboard. Every other value, including Automatic and unknown
    // ones, shows a keyboard only when no physical keyboard is present.
    switch (setting) {
    case TouchSettings::KeyboardAlways:
        return true;
    case TouchSettings::KeyboardNever:
        return false;
    default:
        return !physicalKeyboard;
    }
}

bool InputPanelHook::wantedNow() const
{
    const QString root = existingDataRoot();
    // The settings file is read anew on every focus change. Without a data root the setting falls
    // back to automatic.
    const int setting = root.isEmpty() ? int(TouchSettings::KeyboardAutomatic)
                                       : TouchSettings::read(TouchSettings::filePath(root)).keyboard;
    // The device list is read only when the answer depends on it.
    return setting == TouchSettings::KeyboardAutomatic ? keyboardWanted(setting, physicalKeyboardPresent())
                                                       : keyboardWanted(setting, true);
}

InputPanel &InputPanelHook::panelToUse()
{
    // The desktop service is checked on every call, so the choice follows it starting or stopping.
    // Its panel object is made once and reused.
    if (mayUseDesktopKeyboard()) {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (desktopKeyboardRunning(bus)) {
            if (!m_desktop)
                m_desktop = std::make_unique<DesktopKeyboardPanel>(bus);
            return *m_desktop;
        }
    }
    return m_own;
}

void InputPanelHook::hideShown()
{
    // m_shown is cleared before hide() is called, so it never points at a hidden panel.
    if (InputPanel *shown = std::exchange(m_shown, nullptr))
        shown->hide();
}

void InputPanelHook::focusChanged(QWidget *, QWidget *now)
{
    // Focus moving to null, to a non-text widget, or a setting that says no, hides whatever panel
    // is showing.
    if (!isTextField(now) || !wantedNow()) {
        hideShown();
        return;
    }
    InputPanel &panel = panelToUse();
    // Switching between the desktop and own panels hides the old one first. Showing the same panel
    // again re-targets it at the new field.
    if (m_shown != &panel)
        hideShown();
    panel.show(now);
    m_shown = &panel;
}

} // namespace kyr
