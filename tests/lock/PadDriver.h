#pragma once

#include "library/widgets/PinPad.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <QtTest>
#include <functional>

namespace kyr::test {

// The open PIN pad, if one is shown.
inline PinPad *shownPad()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *pad = qobject_cast<PinPad *>(widget); pad && pad->isVisible())
            return pad;
    }
    return nullptr;
}

// Presses a pad's button by its name ("digit4", "ok", "cancel", "backspace") as a finger would.
inline bool pressPad(PinPad *pad, const QString &name)
{
    auto *button = pad->findChild<QPushButton *>(name);
    if (!button || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

inline void typePin(PinPad *pad, const QString &pin)
{
    for (QChar digit : pin)
        (void)pressPad(pad, QStringLiteral("digit") + digit);
}

// Answers the PIN pads that open, one list entry per pad: each PIN of the entry is typed and confirmed in
// turn, then the entry's own steps run; a pad still open afterwards is cancelled.
class PadDriver : public QObject
{
public:
    struct Answer
    {
        QStringList pins;
        // Runs after the PINs while the pad is still open (the pad's own loop runs meanwhile).
        std::function<void(PinPad *)> then;
    };

    explicit PadDriver(QList<Answer> answers) : m_answers(std::move(answers))
    {
        connect(&m_poll, &QTimer::timeout, this, &PadDriver::poll);
        m_poll.start(20);
    }
    explicit PadDriver(const QStringList &pins) : PadDriver(QList<Answer>{{pins, {}}}) {}

    int padsSeen = 0;
    QStringList titles;
    QPointer<PinPad> lastPad;

private:
    void poll()
    {
        PinPad *pad = shownPad();
        if (!pad || pad == m_handled)
            return;
        m_handled = pad;
        lastPad = pad;
        ++padsSeen;
        titles << pad->windowTitle();
        const Answer answer = m_answers.isEmpty() ? Answer{} : m_answers.takeFirst();
        for (const QString &pin : answer.pins) {
            typePin(pad, pin);
            (void)pressPad(pad, QStringLiteral("ok"));
            if (!pad->isVisible())
                return;
        }
        if (answer.then) {
            answer.then(pad);
            if (!pad->isVisible())
                return;
        }
        (void)pressPad(pad, QStringLiteral("cancel"));
    }

    QList<Answer> m_answers;
    QPointer<PinPad> m_handled;
    QTimer m_poll;
};

} // namespace kyr::test
