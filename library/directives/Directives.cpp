/*
 * Matches the start of a target against a fixed table of directives and runs the first one that
 * matches. Each table entry holds either a new-item class identifier or a settings parameter text
 * built from a module and an applet number. A settings entry becomes a program start through
 * settingsTargetFor and the launcher. A new-item entry becomes a mail link, a default application
 * or one of the dialogs, and the dialogs need a widget application on its own thread.
 */
#include "library/directives/Directives.h"

#include "library/directives/NewItemDialog.h"
#include "platform/FakeLog.h"
#include "platform/Folders.h"
#include "platform/Launcher.h"
#include "platform/SystemSettings.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTextStream>
#include <QThread>

namespace kyr {

namespace {

Q_LOGGING_CATEGORY(lcDirectives, "kyr.directives")

struct SettingsModule
{
    const char16_t *name;
    int secondNumber;
};

constexpr SettingsModule CplMain{u"cplmain.cpl", 0};
constexpr SettingsModule BtConfig{u"btconfigce.cpl", 1};
constexpr SettingsModule Tone{u"tone.cpl", 2};
constexpr SettingsModule ITask{u"itask.cpl", 3};
constexpr SettingsModule PowerG{u"powerg.cpl", 4};

// Joins the module name, the applet number and the module's number with commas. For example,
// CplMain with applet 6 gives "cplmain.cpl,6,0".
QString settingsParameter(const SettingsModule &module, int applet)
{
    return QStringLiteral("%1,%2,%3")
        .arg(QString::fromUtf16(module.name))
        .arg(applet)
        .arg(module.secondNumber);
}

Directive newItem(const char16_t *word, const char16_t *itemClass)
{
    return {word, DirectiveAction::NewItem, QString::fromUtf16(itemClass)};
}

Directive settingsPage(const char16_t *word, const SettingsModule &module, int applet)
{
    return {word, DirectiveAction::SettingsPage, settingsParameter(module, applet)};
}

// In the order they are tested.
const QList<Directive> &directiveTable()
{
    // The table is built once, on the first call, and shared by every later match. A longer word
    // must come before any shorter word that begins it, or the shorter word would take its
    // targets.
    static const QList<Directive> table = {
        newItem(u"@new appointment", NewAppointmentClass),
        newItem(u"@new contact", NewContactClass),
        newItem(u"@new note", NewNoteClass),
        newItem(u"@new email", NewEmailClass),
        newItem(u"@new task", NewTaskClass),
        settingsPage(u"@backlight", CplMain, 6),
        settingsPage(u"@bluetooth", BtConfig, 0),
        settingsPage(u"@audio", Tone, 0),
        settingsPage(u"@itask", ITask, 0),
        settingsPage(u"@powerg", PowerG, 0),
        settingsPage(u"@connections", CplMain, 19),
        settingsPage(u"@power", CplMain, 3),
        settingsPage(u"@password", CplMain, 1),
        settingsPage(u"@remove programs", CplMain, 10),
        settingsPage(u"@today", CplMain, 13),
        settingsPage(u"@network", CplMain, 17),
        settingsPage(u"@memory", CplMain, 4),
        settingsPage(u"@input", CplMain, 8),
        settingsPage(u"@sounds & notifications", CplMain, 9),
        settingsPage(u"@menus", CplMain, 11),
        settingsPage(u"@buttons", CplMain, 12),
        settingsPage(u"@clock", CplMain, 16),
        settingsPage(u"@regional settings", CplMain, 18),
        settingsPage(u"@owner information", CplMain, 2),
    };
    return table;
}

void note(const QString &text)
{
    // Each call makes its own stream on standard error, so every note is one prefixed line,
    // written out when the stream is destroyed.
    QTextStream(stderr) << "kyr: " << text << '\n';
}

void openSettingsPage(const QString &parameter)
{
    // No target means no program is set for this page's role; the note names that role and the
    // file where one is chosen.
    const std::optional<QString> target = settingsTargetFor(parameter);
    if (!target) {
        note(QStringLiteral("no settings program for the %1 page (%2); choose one in User/Config/applets.dat")
                 .arg(settingsRole(parameter), parameter));
        return;
    }
    if (!launcher().start(*target))
        note(QStringLiteral("could not start %1").arg(*target));
}

void startDefaultApplication(const QString &mimeType)
{
    const QString application = defaultApplicationFor(mimeType);
    if (application.isEmpty()) {
        note(QStringLiteral("no default application for %1").arg(mimeType));
        return;
    }
    launcher().start(application);
}

// Dialogs need a widget application, on its thread; a plug-in host or a C program may have none at all.
bool canShowDialogs()
{
    // qobject_cast gives null for an application that is not a widget application, and instance()
    // is null when there is no application.
    const auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// False when the item's dialog cannot be shown in this process.
bool createNewItem(const QString &itemClass, QWidget *owner)
{
    // Email, contact and note only start another program, so they count as done whether or not it
    // started. The dialog test comes before the fake-device test, so an appointment or task gives
    // false without a widget application even on a fake device.
    if (itemClass == QStringView(NewEmailClass)) {
        launcher().start(QStringLiteral("mailto:"));
    } else if (itemClass == QStringView(NewContactClass)) {
        startDefaultApplication(QStringLiteral("text/vcard"));
    } else if (itemClass == QStringView(NewNoteClass)) {
        startDefaultApplication(QStringLiteral("text/plain"));
    } else if (!canShowDialogs()) {
        qCWarning(lcDirectives) << "a new appointment or task needs a widget application on its thread";
        return false;
    } else if (usingFakeDevice()) {
        // The dialogs wait for a person; tests see the request instead.
        fakelog::record(QStringLiteral("new-item"), {itemClass});
    } else if (itemClass == QStringView(NewAppointmentClass)) {
        addAppointmentWithDialog(owner);
    } else if (itemClass == QStringView(NewTaskClass)) {
        addTaskWithDialog(owner);
    }
    return true;
}

} // namespace

std::optional<Directive> matchDirective(QStringView target)
{
    for (const Directive &directive : directiveTable()) {
        const QStringView word(directive.word);
        // The size test keeps a target shorter than the word from matching, and text after the
        // word is ignored: "@Clock now" matches "@clock".
        if (target.size() >= word.size() && target.left(word.size()).compare(word, Qt::CaseInsensitive) == 0)
            return directive;
    }
    return std::nullopt;
}

int executeDirective(QStringView target, QWidget *owner)
{
    const std::optional<Directive> directive = matchDirective(target);
    if (!directive)
        return 0;
    // A settings page counts as handled even when no program was found or started;
    // openSettingsPage only notes those cases.
    if (directive->action == DirectiveAction::SettingsPage) {
        openSettingsPage(directive->parameter);
        return 1;
    }
    // Only a new-item dialog that cannot be shown gives 0 here.
    return createNewItem(directive->parameter, owner) ? 1 : 0;
}

} // namespace kyr
