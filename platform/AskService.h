#pragma once

#include <QString>

class QWidget;

namespace kyr {

// Message boxes go through one service so that tests answer them. With the fake device nothing is shown:
// the answer comes from the queue a test filled (or $KYR_FAKE_ANSWERS, words such as "yes,no,ok,cancel"
// separated by commas, for other processes), else the cautious one (No, Cancel, or OK for a notice). Every
// question is recorded as "ask" with caption, text and answer (platform/FakeLog.h). A process without a
// widget application (or a call off its thread) cannot show a box: the words go to the log ("kyr.ask")
// and the answer is the cautious one.
enum class AskButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel
};
enum class AskIcon
{
    Information,
    Question,
    Warning,
    Error
};
enum class Answer
{
    Ok,
    Cancel,
    Yes,
    No
};

class AskService
{
public:
    virtual ~AskService() = default;
    virtual Answer ask(QWidget *parent, const QString &caption, const QString &text, AskButtons buttons,
                       AskIcon icon) = 0;

    // A notice with only OK.
    void tell(QWidget *parent, const QString &caption, const QString &text,
              AskIcon icon = AskIcon::Information)
    {
        ask(parent, caption, text, AskButtons::Ok, icon);
    }
};

AskService &askService();

// Queues answers for the fake service, in order.
void queueFakeAnswer(Answer answer);

QString answerName(Answer answer);

} // namespace kyr
