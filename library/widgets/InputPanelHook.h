#pragma once

#include "platform/InputPanel.h"

#include <QObject>
#include <QRect>

#include <memory>

class QWidget;

namespace kyr {

class ScreenKeyboard;

// Where the screen keyboard docks so that the field being edited stays in sight.
struct KeyboardPlace
{
    bool atTop = false;
    bool clear = true; // false when the field is covered wherever the keyboard lies
};

// At the bottom when keep (in screen coordinates) lies wholly above a keyboard of that height docked there;
// else at the top when it lies wholly below one docked there; else at the bottom, not clear.
KeyboardPlace placeKeyboard(const QRect &screen, int keyboardHeight, const QRect &keep);

// The shell's own keyboard as an input panel. It docks where it leaves the field in sight; a field taller
// than the room left keeps its text cursor in sight instead, scrolled into view when the field lies in a
// scroll area.
class ScreenKeyboardPanel : public InputPanel
{
public:
    ScreenKeyboardPanel();
    ~ScreenKeyboardPanel() override;

    void show(QObject *field) override;
    void hide() override;
    bool isShown() const override;

    // The keyboard, made on first use.
    ScreenKeyboard &keyboard();

private:
    void dockClearOf(QWidget &field);

    std::unique_ptr<ScreenKeyboard> m_keyboard;
};

// Shows an input panel while a text field of the program has the focus, and hides it when the focus leaves
// the text fields. Whether fields get one comes from the touch settings (on-screen keyboard automatic,
// always or never) each time a field gets the focus, so a change in Settings holds at once. The desktop
// environment's keyboard service is used while it runs, the shell's own keyboard otherwise.
//
// Every program that uses the shared dialog look gets it: it is installed as the application starts.
class InputPanelHook : public QObject
{
    Q_OBJECT

public:
    // Installs the hook on the application once and returns it; null without a widget application, or when
    // another module of the program installed its own.
    static InputPanelHook *install();
    static InputPanelHook *instance();

    // An editable text field: a line edit, text edit, spin box or editable combo box that is not read-only,
    // or any widget that takes text input from an input method.
    static bool isTextField(const QWidget *widget);
    // Whether text fields get a keyboard under that keyboard setting (TouchSettings::Keyboard).
    static bool keyboardWanted(int setting, bool physicalKeyboard);

    // The panel showing now, or null.
    InputPanel *shownPanel() const { return m_shown; }
    ScreenKeyboardPanel &ownPanel() { return m_own; }

    void focusChanged(QWidget *old, QWidget *now);

private:
    explicit InputPanelHook(QObject *parent);

    bool wantedNow() const;
    InputPanel &panelToUse();
    void hideShown();

    ScreenKeyboardPanel m_own;
    std::unique_ptr<DesktopKeyboardPanel> m_desktop;
    InputPanel *m_shown = nullptr;
};

} // namespace kyr
