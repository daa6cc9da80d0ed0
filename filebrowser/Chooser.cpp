/*
 * Shows the file browser dialog modally behind a process-wide flag so that only one is open at a
 * time, and raises the owner's window when it closes. The dialog is held through QPointer because
 * destroying the owner during exec destroys it too.
 */
#include "filebrowser/Chooser.h"

#include "filebrowser/FileBrowserDialog.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>

namespace kyr::filebrowser {

namespace {

// Set only while runChooser's dialog runs, so a call made from an event handled inside exec
// returns nothing.
bool s_open = false;

bool canShowWidgets()
{
    const auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // Widgets need a QApplication and its own thread; a core-only application or another thread
    // gets nothing.
    return app && QThread::currentThread() == app->thread();
}

void bringForward(QWidget *owner)
{
    QWidget *window = owner->window();
    window->raise();
    window->activateWindow();
}

} // namespace

bool chooserOpen()
{
    return s_open;
}

std::optional<QString> runChooser(QWidget *owner, const QString &start, const QString &filter,
                                  const QString &title)
{
    if (s_open || !canShowWidgets())
        return std::nullopt;
    s_open = true;
    // Clears the flag on every return path.
    const auto closed = qScopeGuard([] { s_open = false; });

    const QPointer<QWidget> ownerAlive(owner);
    // The owner may be destroyed while the chooser runs, taking the dialog with it.
    const QPointer<FileBrowserDialog> dialog = new FileBrowserDialog(owner, start, filter, title);
    const int code = dialog->exec();
    std::optional<QString> chosen;
    if (dialog) {
        if (code == QDialog::Accepted)
            chosen = dialog->chosenText();
        // Deleted here rather than left to the owner, which would keep it alive until the owner
        // goes.
        delete dialog.data();
    }
    if (ownerAlive)
        bringForward(ownerAlive);
    return chosen;
}

} // namespace kyr::filebrowser
