// The relays of the shared library to the running desktop, against a real desktop on the test's private bus
// and without one; and the slot writer for plug-ins.
#include "common/protocol/DesktopProtocol.h"
#include "desktop/model/SlotFile.h"
#include "library/include/KYRLib.h"
#include "platform/MessageBus.h"
#include "tests/desktop-shell/AnswersFixture.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QFile>

using namespace kyr;

namespace {

bool haveBus()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// A slot file's text as written: UTF-16LE, with or without a byte-order mark.
QString fileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xFF\xFE"))
        bytes.remove(0, 2);
    // Reads bytes.size() / 2 units, so an odd final byte is ignored.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

KYR_SlotRecord slotRecord(int slot, const char16_t *caption, const char16_t *target)
{
    // Each field gets its own value so the written file shows where each one lands. Reserved 9
    // appears nowhere in it; the line's last number is 0.
    KYR_SlotRecord record{};
    record.slot = slot;
    record.caption = caption;
    record.target = target;
    record.textColour = 0x00FF8000; // red 0, green 128, blue 255
    record.attribute = 101;
    record.layer = -3;
    record.fontHeight = 12;
    record.fontWidth = 5;
    record.fontWeight = 700;
    record.alignment = 2;
    record.reserved = 9;
    return record;
}

} // namespace

class RelaysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("KYR_SCREEN", "240x320"); }

    void withoutDesktopEveryRelayAnswersZeroAtOnce()
    {
        QElapsedTimer clock;
        clock.start();
        // No window of the desktop's class exists, so each relay returns 0. The clock check
        // afterwards shows none of them waits out a long timeout.
        const int answers[] = {KYR_ChangePageLayer(2, 1), KYR_GetPage(),         KYR_GetLayer(),
                               KYR_GetInboxCount(),       KYR_GetTasksCount(),   KYR_GetAppointmentCount(),
                               KYR_GetTasksOverDue(),     KYR_RefreshPlugins(),  KYR_GetSlotID(1),
                               KYR_MoveSlot(1),           KYR_SlotProperties(1), KYR_DisableSlot(1),
                               KYR_CopySlot(1),           KYR_CutSlot(1)};
        for (int answer : answers)
            QCOMPARE(answer, 0);
        const KYR_SlotRecord record = slotRecord(1, u"Caption", u"/bin/x");
        QCOMPARE(KYR_UpdateSlot(&record), 0); // no theme folder to write into
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    }

    void againstARunningDesktop()
    {
        if (!haveBus())
            QSKIP("needs a private session bus (scripts/test.sh runs the tests under dbus-run-session)");
        // The fixture runs a desktop, and the endpoint claims its window class with handlers that
        // forward each send, post and text request to it.
        test::AnswersDesktop fixture;
        QVERIFY(fixture.start());
        Desktop &desktop = *fixture.desktop;
        WindowEndpoint endpoint;
        QCOMPARE(endpoint.claim(QString::fromUtf16(DesktopWindowClass), handlersFor(desktop)),
                 WindowEndpoint::Claim::Owned);

        QCOMPARE(KYR_GetPage(), 1);
        QCOMPARE(KYR_GetLayer(), 0);
        QCOMPARE(KYR_GetInboxCount(), -1); // never counted
        QCOMPARE(KYR_GetTasksCount(), 0);
        QCOMPARE(KYR_GetSlotID(1), 0);
        QCOMPARE(KYR_RefreshPlugins(), 0);

        // Page 2, layer 1 travels as 65538 and is shown when the relay returns.
        QCOMPARE(KYR_ChangePageLayer(2, 1), 0);
        QCOMPARE(desktop.model().page(), 2);
        QCOMPARE(desktop.model().layer(), 1);
        QCOMPARE(KYR_GetPage(), 2);
        // Only the low 16 bits of the page travel.
        QCOMPARE(KYR_ChangePageLayer(0x10000 + 3, 0), 0);
        QCOMPARE(KYR_GetPage(), 3);
        QCOMPARE(KYR_ChangePageLayer(1, 0), 0);
        QCOMPARE(desktop.model().page(), 1);

        QCOMPARE(KYR_CopySlot(2), 0);
        QCOMPARE(KYR_CutSlot(65), 0);       // refused
        QCOMPARE(KYR_CopySlot(99), 0);      // the Menu button is not copied
        QCOMPARE(KYR_SlotProperties(3), 0); // a free slot
        QCOMPARE(KYR_MoveSlot(99), 0);
        QCOMPARE(KYR_DisableSlot(1), 0);
        // Every call returned 0, so the effects are read from the list of actions the desktop
        // received, in order. The cut of 65, the copy of 99 and the free slot's properties add no
        // entry. QTRY_COMPARE runs the event loop until the list matches or its timeout passes.
        QTRY_COMPARE(fixture.calls, (QStringList{"copy 2", "move 99", "remove 1"}));
    }

    void updateSlot_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("nullCaption");
        QTest::addColumn<QString>("written"); // empty: refused, nothing written
        // Three lines: the caption; red, green, blue, attribute and layer; then the target, the
        // marker ,., and font height, width, weight, alignment and 0.
        QTest::newRow("every field in its place")
            << 4 << "Mail"
            << "/usr/bin/mail" << false << "Mail\n0 128 255 101 -3\n/usr/bin/mail,.,12 5 700 2 0";
        QTest::newRow("an empty target") << 64 << "None"
                                         << "" << false << "None\n0 128 255 101 -3\n,.,12 5 700 2 0";
        // The line break in the caption becomes a space.
        QTest::newRow("a line break cannot make a second line")
            << 5 << "Evil\n1 2 3 100 0"
            << "/x" << false << "Evil 1 2 3 100 0\n0 128 255 101 -3\n/x,.,12 5 700 2 0";
        QTest::newRow("null caption") << 6 << ""
                                      << "/x" << true << "";
        // Slot 64 is accepted while 0 and 65 are refused, so the slots run from 1 to 64.
        QTest::newRow("slot 0") << 0 << "A"
                                << "/x" << false << "";
        QTest::newRow("slot 65") << 65 << "A"
                                 << "/x" << false << "";
        QTest::newRow("a target holding the marker") << 7 << "A"
                                                     << "/x,.,1 1 1 1 1" << false << "";
    }

    void updateSlot()
    {
        if (!haveBus())
            QSKIP("needs a private session bus (scripts/test.sh runs the tests under dbus-run-session)");
        QFETCH(int, slot);
        QFETCH(QString, caption);
        QFETCH(QString, target);
        QFETCH(bool, nullCaption);
        QFETCH(QString, written);
        test::AnswersDesktop fixture;
        QVERIFY(fixture.start());
        WindowEndpoint endpoint;
        QCOMPARE(endpoint.claim(QString::fromUtf16(DesktopWindowClass), handlersFor(*fixture.desktop)),
                 WindowEndpoint::Claim::Owned);
        // The desktop shows page 2: the file still goes to the theme folder, page 1's.
        QCOMPARE(KYR_ChangePageLayer(2, 0), 0);

        const KYR_SlotRecord record =
            slotRecord(slot, nullCaption ? nullptr : reinterpret_cast<const char16_t *>(caption.utf16()),
                       reinterpret_cast<const char16_t *>(target.utf16()));
        const QString path = slotFilePath(fixture.desktop->theme().themeFolder, slot);
        // Removing the file first makes the existence check and the read reflect only this call.
        QFile::remove(path);
        QCOMPARE(KYR_UpdateSlot(&record), written.isEmpty() ? 0 : 1);
        if (written.isEmpty())
            QVERIFY(!QFile::exists(path));
        else
            QCOMPARE(fileText(path), written);
    }

    void updateSlotRefusesNullRecordAndTarget()
    {
        // No desktop is claimed here, and a null record or a null target gives 0.
        QCOMPARE(KYR_UpdateSlot(nullptr), 0);
        const KYR_SlotRecord record = slotRecord(1, u"A", nullptr);
        QCOMPARE(KYR_UpdateSlot(&record), 0);
    }

private:
    static WindowHandlers handlersFor(Desktop &desktop)
    {
        // The lambdas hold a reference to the desktop, so they must not outlive it. In both tests
        // the endpoint is declared after the fixture and is destroyed first.
        WindowHandlers handlers;
        handlers.send = [&desktop](quint32 msg, qint64 w, qint64 l) { return desktop.answerSend(msg, w, l); };
        handlers.post = [&desktop](quint32 msg, qint64 w, qint64 l) { desktop.answerPost(msg, w, l); };
        handlers.text = [&desktop](quint32 code) { return desktop.answerText(code); };
        return handlers;
    }
};

KYR_TEST_MAIN(RelaysTest)
#include "tst_relays.moc"
