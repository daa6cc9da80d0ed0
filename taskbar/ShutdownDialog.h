#pragma once

#include <QDialog>

namespace kyr {

// The three shutdown choices side by side: restart, switch off and display off. Each closes the dialog
// and starts its small program, which asks again before it acts; the dialog itself changes nothing.
class ShutdownDialog : public QDialog
{
    Q_OBJECT

public:
    enum Choice
    {
        None,
        Reset,
        LightsOut,
        Blackout,
    };

    explicit ShutdownDialog(int iconSize, QWidget *parent = nullptr);
    Choice choice() const { return m_choice; }

    // The program of a choice: "<data root>Extensions/reset.exe" and so on; the launcher starts the program
    // folder's own.
    static QString programFor(Choice choice, const QString &dataRoot);

private:
    void choose(Choice choice);

    Choice m_choice = None;
};

} // namespace kyr
