#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <deque>

namespace kyr {

class Desktop;

// The desktop's answers to other programs: every message that reaches org.kyr.KYRTop. Only the codes of the
// protocol table (common/protocol/DesktopProtocol.h) are reachable, each with its argument checked against
// the table's range and then against the desktop (pages 1-99, layers 0-99, slots in use, points on the
// desktop); everything else answers 0 and changes nothing.
//
// Order: a code that changes state and arrives while a dialog, a message box, a popup menu or a move is open
// waits in a queue and runs, in arrival order, once that ends; queries are answered at once. Work that opens
// a dialog or a menu, or that may ask the user, runs after the answer, so no caller waits on a person; a page
// switch and a reload are done when their answer arrives.
class DesktopAnswers : public QObject
{
    Q_OBJECT

public:
    explicit DesktopAnswers(Desktop &desktop);
    ~DesktopAnswers() override;

    qint64 send(quint32 message, qint64 wParam, qint64 lParam);
    void post(quint32 message, qint64 wParam, qint64 lParam);
    qint64 number(quint32 code) const;
    QString text(quint32 code) const;

    // The codes waiting for the modal state to end.
    qsizetype queued() const { return qsizetype(m_queue.size()); }
    // Something that may end the modal state happened (a move ended): run what waits when nothing is open.
    void modalStateMayHaveEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Request
    {
        quint32 code;
        qint64 argument;
    };

    qint64 user(qint64 wParam, qint64 lParam, bool posted);
    bool acceptable(quint32 code, qint64 argument) const;
    bool slotAcceptable(quint32 code, qint64 argument) const;
    // Runs a state-changing request now, or after the answer when it opens UI or may ask the user.
    void act(const Request &request);
    bool opensUi(const Request &request) const;
    void run(const Request &request);
    void changePageAndLayer(qint64 argument);
    void showMenuPopup();
    void holdAt(qint64 argument);
    void openWord(qint64 argument);

    void enqueue(const Request &request);
    void watchModalState(bool on);
    void checkSoon();
    void drain();

    Desktop &m_desktop;
    std::deque<Request> m_queue;
    QTimer m_recheck; // the fallback when no event tells that the modal state ended
    bool m_watching = false;
    bool m_checkPending = false;
    bool m_draining = false;
};

} // namespace kyr
