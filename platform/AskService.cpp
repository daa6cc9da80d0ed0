/*
 * Answers the program's questions either with a real QMessageBox or, on the fake device, from a
 * queue of scripted answers. askService chooses between two function-local services on every call,
 * so switching the fake device takes effect at the next question. Both services fall back to
 * cautiousAnswer when no real answer can be had: the fake one when its queue is empty, the box one
 * when no widget application runs on the calling thread. The queue is shared by queueFakeAnswer
 * and the fake service and is seeded from the environment on first use.
 */
#include "platform/AskService.h"

#include "platform/FakeLog.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QQueue>
#include <QThread>

namespace kyr {

namespace {

Q_LOGGING_CATEGORY(lcAsk, "kyr.ask")

QQueue<Answer> &queuedAnswers()
{
    // Built on the first call only, so $KYR_FAKE_ANSWERS is read once. Words other than the four
    // known ones are dropped: "Yes, maybe,no" queues Yes then No. Answers added later by
    // queueFakeAnswer go after these.
    static QQueue<Answer> answers = [] {
        QQueue<Answer> fromEnvironment;
        for (const QString &word : qEnvironmentVariable("KYR_FAKE_ANSWERS").split(u',', Qt::SkipEmptyParts)) {
            const QString w = word.trimmed().toLower();
            if (w == u"yes")
                fromEnvironment.enqueue(Answer::Yes);
            else if (w == u"no")
                fromEnvironment.enqueue(Answer::No);
            else if (w == u"ok")
                fromEnvironment.enqueue(Answer::Ok);
            else if (w == u"cancel")
                fromEnvironment.enqueue(Answer::Cancel);
        }
        return fromEnvironment;
    }();
    return answers;
}

// The answer a declining person would give: Ok for a notice, whose only button it is; No for
// yes/no; Cancel whenever Cancel is offered.
Answer cautiousAnswer(AskButtons buttons)
{
    switch (buttons) {
    case AskButtons::Ok:
        return Answer::Ok;
    case AskButtons::YesNo:
        return Answer::No;
    case AskButtons::OkCancel:
    case AskButtons::YesNoCancel:
        break;
    }
    return Answer::Cancel;
}

class FakeAskService : public AskService
{
public:
    Answer ask(QWidget *, const QString &caption, const QString &text, AskButtons buttons, AskIcon) override
    {
        // One queued answer is taken per question, whatever buttons are offered, so a test must
        // queue answers in the order the questions come.
        const Answer answer = queuedAnswers().isEmpty() ? cautiousAnswer(buttons) : queuedAnswers().dequeue();
        fakelog::record(QStringLiteral("ask"), {caption, text, answerName(answer)});
        return answer;
    }
};

class MessageBoxAskService : public AskService
{
public:
    Answer ask(QWidget *parent, const QString &caption, const QString &text, AskButtons buttons,
               AskIcon icon) override
    {
        // A box needs a widget application on its thread. Elsewhere (a plug-in host, a C program, a worker)
        // the words go to the log and the answer is the cautious one, as when the person declines.
        if (!canShowBoxes()) {
            qCWarning(lcAsk).noquote() << caption << "-" << text;
            return cautiousAnswer(buttons);
        }
        QMessageBox box(messageIcon(icon), caption, text, standardButtons(buttons), parent);
        // Any result other than the three named buttons, Cancel included, counts as Cancel.
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Ok:
            return Answer::Ok;
        default:
            return Answer::Cancel;
        }
    }

private:
    static bool canShowBoxes()
    {
        // qobject_cast yields null when the instance is only a QCoreApplication or
        // QGuiApplication, neither of which can host widgets.
        const auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        return app && QThread::currentThread() == app->thread();
    }

    static QMessageBox::Icon messageIcon(AskIcon icon)
    {
        switch (icon) {
        case AskIcon::Question:
            return QMessageBox::Question;
        case AskIcon::Warning:
            return QMessageBox::Warning;
        case AskIcon::Error:
            return QMessageBox::Critical;
        case AskIcon::Information:
            break;
        }
        return QMessageBox::Information;
    }

    static QMessageBox::StandardButtons standardButtons(AskButtons buttons)
    {
        switch (buttons) {
        case AskButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case AskButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case AskButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case AskButtons::Ok:
            break;
        }
        return QMessageBox::Ok;
    }
};

} // namespace

AskService &askService()
{
    static FakeAskService fake;
    static MessageBoxAskService real;
    return usingFakeDevice() ? static_cast<AskService &>(fake) : real;
}

void queueFakeAnswer(Answer answer)
{
    queuedAnswers().enqueue(answer);
}

QString answerName(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QStringLiteral("ok");
    case Answer::Cancel:
        return QStringLiteral("cancel");
    case Answer::Yes:
        return QStringLiteral("yes");
    case Answer::No:
        return QStringLiteral("no");
    }
    // Reached only for a value outside the four enumerators, which gets an empty name.
    return {};
}

} // namespace kyr
