// The calendar and tasks panels on the desktop: rows from libpim (loaded from the program folder), drawn
// where the page places them, counted for other programs, and read again when the store changes.
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/model/PageLayout.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/PimFeature.h"
#include "platform/Clock.h"
#include "tests/desktop-shell/DesktopFixture.h"
#include "tests/support/TestMain.h"

#include <QDate>

using namespace kyr;

namespace {

// Colour of the desktop image; drawsIn counts any other colour as something drawn.
constexpr QRgb Background = qRgb(30, 90, 160);
const QRect CalendarArea(10, 10, 200, 60);

// Dated from the current local date so the event always falls on the day the test runs; lines end
// in CRLF, as iCalendar text does.
QByteArray eventToday(const QByteArray &uid, const QByteArray &subject)
{
    const QByteArray day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + day +
           "T235800\r\nDTEND:" + day + "T235900\r\nSUMMARY:" + subject + "\r\nEND:VEVENT\r\n";
}

// Wraps the events in the calendar header and footer, with CRLF line ends.
QByteArray calendar(const QByteArray &events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + events + "END:VCALENDAR\r\n";
}

// Whether the frame shows anything but the desktop image inside rect.
bool drawsIn(const QImage &frame, const QRect &rect)
{
    // QRect's bottom() and right() are inclusive, so each pixel of the area, edges included, is
    // checked.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            // The alpha byte is masked off so only the RGB values are compared.
            if ((frame.pixel(x, y) & 0xffffff) != (Background & 0xffffff))
                return true;
        }
    }
    return false;
}

} // namespace

class DesktopPanelsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("KYR_SCREEN", "240x320"); }

    void calendarShowsTheStoreAndFollowsIt()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root, Background));
        QVERIFY(
            root.writeBytes(QStringLiteral("User/PIM/calendar.ics"), calendar(eventToday("a", "Dentist"))));
        PageLayout layout;
        layout.calendar = PanelLayout{
            CalendarArea.top(), CalendarArea.left(), CalendarArea.width(), 3, {255, 255, 255}, {}, 0};
        QVERIFY(
            writePageLayout(pageLayoutPath(root.filePath(QStringLiteral("Themes/Test/Desk")), 1), layout));

        Desktop desktop(screenGeometry());
        // The raw pointer is taken before ownership moves into the desktop, and it stays usable
        // while the desktop lives.
        auto pim = std::make_unique<PimFeature>();
        PimFeature *panels = pim.get();
        desktop.addFeature(std::move(pim));
        QVERIFY(desktop.load(root.path()));

        const auto &rows = panels->state(Panel::Calendar).rows();
        QCOMPARE(rows.size(), std::size_t(1));
        QVERIFY2(rows.front().text.contains(u"Dentist"), qPrintable(rows.front().text));
        QVERIFY(drawsIn(desktop.frame(), CalendarArea));
        // The count is asked for through the desktop's message answer, the way another program
        // would ask.
        QCOMPARE(desktop.answerSend(MessageUser, DesktopGetAppointmentCount, 0), qint64(1));

        // Another program adds an appointment: the panel reads the store again by itself.
        QVERIFY(root.writeBytes(QStringLiteral("User/PIM/calendar.ics"),
                                calendar(eventToday("a", "Dentist") + eventToday("b", "Haircut"))));
        // The comma expression runs fullRefresh before each read of the row count, so QTRY keeps
        // refreshing until two rows appear or 5 seconds pass.
        QTRY_COMPARE_WITH_TIMEOUT((desktop.fullRefresh(), panels->state(Panel::Calendar).rows().size()),
                                  std::size_t(2), 5000);
        QCOMPARE(desktop.answerSend(MessageUser, DesktopGetAppointmentCount, 0), qint64(2));
    }
};

KYR_TEST_MAIN(DesktopPanelsTest)
#include "tst_desktoppanels.moc"
