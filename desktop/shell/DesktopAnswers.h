#pragma once

#include <QString>
#include <QtGlobal>

namespace kyr {

class Desktop;

// The desktop's answers to other programs: every message that reaches org.kyr.KYRTop. Only the codes of the
// protocol table (common/protocol/DesktopProtocol.h) are reachable, each with its argument checked against
// the table's range; everything else answers 0 and changes nothing. Work that opens a dialog or a menu, or
// that may ask the user, runs after the answer, so no caller waits on a person.
class DesktopAnswers
{
public:
    explicit DesktopAnswers(Desktop &desktop) : m_desktop(desktop) {}

    qint64 send(quint32 message, qint64 wParam, qint64 lParam);
    void post(quint32 message, qint64 wParam, qint64 lParam);
    qint64 number(quint32 code) const;
    QString text(quint32 code) const;

private:
    qint64 user(qint64 wParam, qint64 lParam, bool posted);
    void changePageAndLayer(qint64 argument);
    void later(void (DesktopAnswers::*work)());
    void showMenuPopup();

    Desktop &m_desktop;
};

} // namespace kyr
