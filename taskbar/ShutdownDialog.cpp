/*
 * Builds the shutdown dialog from a fixed table of three choices, one tool button each, and maps a
 * choice back to its program path. Each button's click stores its choice and accepts the dialog,
 * so a caller can read choice() once the dialog is accepted and ask programFor for the program to
 * start. The dialog starts nothing itself.
 */
#include "taskbar/ShutdownDialog.h"

#include "library/icons/BuiltinIcons.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

namespace kyr {

namespace {

// One row of the table: the choice a button reports, its label, the icon-theme name tried first,
// and the program path relative to the data root.
struct Button
{
    ShutdownDialog::Choice choice;
    const char *text;
    const char *themeIcon;
    const char *program;
};

// Buttons appear left to right in this order; programFor searches the same table, so None, which
// has no row, gives an empty path.
constexpr Button Buttons[] = {
    {ShutdownDialog::Reset, "Restart", "system-reboot", "Extensions/reset.exe"},
    {ShutdownDialog::LightsOut, "Power Off", "system-shutdown", "Extensions/lightsout.exe"},
    {ShutdownDialog::Blackout, "Display Off", "video-display", "Extensions/blackout.exe"},
};

// Pixels used both around the row and between the buttons.
constexpr int Margin = 4;

} // namespace

ShutdownDialog::ShutdownDialog(int iconSize, QWidget *parent) : QDialog(parent, Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Shutdown"));
    // Without auto-fill the palette's white window colour would not be painted behind the buttons.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Margin, Margin, Margin, Margin);
    row->setSpacing(Margin);
    for (const Button &button : Buttons) {
        auto *tool = new QToolButton(this);
        QIcon icon = QIcon::fromTheme(QString::fromLatin1(button.themeIcon));
        // When the icon theme lacks the name, every button falls back to the same built-in power
        // picture at the requested size.
        if (icon.isNull())
            icon = QIcon(QPixmap::fromImage(builtinIcon(builtin::Power, iconSize)));
        tool->setIcon(icon);
        tool->setIconSize(QSize(iconSize, iconSize));
        tool->setText(QString::fromLatin1(button.text));
        tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Section 1 after the first '/' is the program's file name: "Extensions/reset.exe" gives
        // "reset.exe".
        tool->setObjectName(QString::fromLatin1(button.program).section(u'/', 1));
        const Choice choice = button.choice;
        connect(tool, &QToolButton::clicked, this, [this, choice] { choose(choice); });
        row->addWidget(tool);
    }
}

void ShutdownDialog::choose(Choice choice)
{
    // Set before accept() so the choice is already known when the dialog reports acceptance.
    m_choice = choice;
    accept();
}

// The data root is joined with no separator, so it is expected to end in one: "/data/" +
// "Extensions/reset.exe".
QString ShutdownDialog::programFor(Choice choice, const QString &dataRoot)
{
    for (const Button &button : Buttons) {
        if (button.choice == choice)
            return dataRoot + QString::fromLatin1(button.program);
    }
    return {};
}

} // namespace kyr
