// The desktop's answers to other programs, driven through the code table on a real desktop: every code
// answered with its kind, arguments out of range refused without a change, and requests that change the
// desktop held back while a dialog, a menu or a move is open.
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/shell/DesktopTargets.h"
#include "desktop/shell/DesktopWindow.h"
#include "platform/PlatformPrograms.h"
#include "tests/desktop-shell/AnswersFixture.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestMain.h"

#include <QDialog>
#include <QFile>
#include <QTimer>

using namespace kyr;

namespace {

using protocol::packPageLayer;
using protocol::packPoint;

// An argument each code accepts on the fixture's page 1.
qint64 validArgument(quint32 code)
{
    // Arguments for the fixture's page 1: page 1 at layer 0, the point (10, 20), and slot 2 for
    // every slot code; every other code gets 0.
    switch (code) {
    case DesktopChangePageLayer:
        return packPageLayer(1, 0);
    case DesktopHoldMenuAt:
        return packPoint(10, 20);
    case DesktopMoveSlot:
    case DesktopSlotProperties:
    case DesktopRemoveSlot:
    case DesktopCopySlot:
    case DesktopCutSlot:
        return 2;
    default:
        return 0;
    }
}

// What a routine of the item records for a code, when it reaches one.
QString expectedCall(quint32 code)
{
    // Each string matches what the fixture records when the routine runs with validArgument's
    // argument; codes whose routines record nothing map to an empty string.
    switch (code) {
    case DesktopHoldMenuAt:
        return QStringLiteral("hold 10,20");
    case DesktopMoveSlot:
        return QStringLiteral("move 2");
    case DesktopSlotProperties:
        return QStringLiteral("properties 2");
    case DesktopRemoveSlot:
        return QStringLiteral("remove 2");
    case DesktopCopySlot:
        return QStringLiteral("copy 2");
    case DesktopCutSlot:
        return QStringLiteral("cut 2");
    default:
        return {};
    }
}

// The codes of a documentation cell, "40008, 40009" and "40014–40018" too, in order.
QList<quint32> codesOfCell(const QString &cell)
{
    // Splits on commas, then each part on an en dash: "40008, 40009" gives two codes, and
    // "40014–40018" gives all five from 40014 to 40018 inclusive. A part that is not a number
    // reads as 0 and adds code 0; a range whose end is below its start adds nothing.
    QList<quint32> codes;
    for (const QString &part : cell.split(u',', Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(u'–');
        for (uint code = ends.value(0).toUInt(); code <= ends.value(ends.size() - 1).toUInt(); ++code)
            codes << code;
    }
    return codes;
}

// Splits and trims the same way as codesOfCell, so a name's index lines up with its code's index
// when each name has one code.
QStringList namesOfCell(const QString &cell)
{
    QStringList names;
    for (const QString &part : cell.split(u',', Qt::SkipEmptyParts))
        names << part.trimmed();
    return names;
}

// Closes the Menu popup (or anything else) a code opened, so the next row starts with nothing open.
void closePopups()
{
    // Loops until no popup is left, because closing one popup can expose another.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace

class DesktopAnswersTest : public QObject
{
    Q_OBJECT

private slots:
    // One desktop is started here and shared by every test, so each test that changes the page
    // switches back to page 1 before it ends.
    void initTestCase()
    {
        qputenv("KYR_SCREEN", "240x320");
        QVERIFY(m_fixture.start());
    }

    void cleanupTestCase() { m_fixture.desktop.reset(); }

    // Each row starts with no popup open and no recorded calls.
    void init()
    {
        closePopups();
        m_fixture.calls.clear();
    }

    void everyCodeAnswered_data()
    {
        QTest::addColumn<quint32>("code");
        // One row for each entry of the code table, named by its protocol name.
        for (const protocol::CodeSpec &entry : desktopprotocol::Codes)
            QTest::newRow(entry.name) << entry.code;
    }

    void everyCodeAnswered()
    {
        QFETCH(quint32, code);
        Desktop &desktop = *m_fixture.desktop;
        const protocol::CodeSpec *entry = protocol::findCode(desktopprotocol::Codes, code);
        QVERIFY(entry);
        // The reply is checked by the entry's kind. Text codes reply 0 and leave non-empty text in
        // answerText; None codes reply 0. Number codes reply the value from the map, or winId for
        // GetWindowId. The -99 fallback makes any number code missing from the map fail.
        const qint64 reply = desktop.answerSend(MessageUser, code, validArgument(code));
        switch (entry->reply) {
        case protocol::Reply::Text:
            QCOMPARE(reply, 0);
            QVERIFY(!desktop.answerText(code).isEmpty());
            break;
        case protocol::Reply::None:
            QCOMPARE(reply, 0);
            break;
        case protocol::Reply::Number: {
            const QHash<quint32, qint64> numbers{{DesktopGetPage, 1},
                                                 {DesktopGetLayer, 0},
                                                 {DesktopGetInboxCount, -1},
                                                 {DesktopGetTasksCount, 0},
                                                 {DesktopGetAppointmentCount, 0},
                                                 {DesktopGetTasksOverdue, 0},
                                                 {DesktopVersionMajor, 2},
                                                 {DesktopVersionMinor, 40},
                                                 {DesktopVersionBuild, 1},
                                                 {DesktopVersionFourth, 0},
                                                 {DesktopGetSlotId, 0}};
            if (code == DesktopGetWindowId)
                QCOMPARE(reply, qint64(desktop.window()->winId()));
            else
                QCOMPARE(reply, numbers.value(code, -99));
            break;
        }
        }
        // Work that opens UI runs after the answer: nothing of it has happened yet. Copy and cut are done.
        const QString call = expectedCall(code);
        // Copy and cut are recorded during the send itself; the other routines are recorded only
        // later, from the event loop.
        const bool done = code == DesktopCopySlot || code == DesktopCutSlot;
        QCOMPARE(m_fixture.calls, done ? QStringList{call} : QStringList());
        if (!call.isEmpty())
            QTRY_COMPARE(m_fixture.calls, QStringList{call});
        if (code == DesktopShowMenuPopup)
            QTRY_VERIFY(QApplication::activePopupWidget());
        // Each row drains every queued request and leaves page 1 at layer 0, so the next row
        // starts from the same state.
        QTRY_COMPARE(desktop.queuedRequests(), 0);
        QCOMPARE(desktop.model().page(), 1);
        QCOMPARE(desktop.model().layer(), 0);
    }

    void outOfRangeChangesNothing_data()
    {
        // The code column is qint64 so that negative codes and codes wider than 16 bits can be
        // passed.
        QTest::addColumn<qint64>("code");
        QTest::addColumn<qint64>("argument");
        QTest::newRow("page 0") << qint64(DesktopChangePageLayer) << packPageLayer(0, 0);
        QTest::newRow("page 100") << qint64(DesktopChangePageLayer) << packPageLayer(100, 0);
        QTest::newRow("layer 100") << qint64(DesktopChangePageLayer) << packPageLayer(2, 100);
        QTest::newRow("page beyond 32 bits") << qint64(DesktopChangePageLayer) << (qint64(1) << 32 | 2);
        QTest::newRow("negative page and layer") << qint64(DesktopChangePageLayer) << qint64(-1);
        QTest::newRow("hold at a negative point") << qint64(DesktopHoldMenuAt) << qint64(-1);
        QTest::newRow("move slot 0") << qint64(DesktopMoveSlot) << qint64(0);
        QTest::newRow("move slot 65") << qint64(DesktopMoveSlot) << qint64(65);
        QTest::newRow("move a free slot") << qint64(DesktopMoveSlot) << qint64(3);
        QTest::newRow("properties of slot -1") << qint64(DesktopSlotProperties) << qint64(-1);
        QTest::newRow("remove slot 98") << qint64(DesktopRemoveSlot) << qint64(98);
        // Slot 99 is the Menu button: copy and cut refuse it, while move, properties and remove
        // accept it in routinesTakeTheirItems.
        QTest::newRow("copy the Menu button") << qint64(DesktopCopySlot) << qint64(99);
        QTest::newRow("cut the Menu button") << qint64(DesktopCutSlot) << qint64(99);
        QTest::newRow("cut a huge slot") << qint64(DesktopCutSlot) << (qint64(1) << 40);
        QTest::newRow("open word -1") << qint64(DesktopOpenWord) << qint64(-1);
        QTest::newRow("open a word beyond the table")
            << qint64(DesktopOpenWord) << qint64(desktopprotocol::OpenWords.size());
        QTest::newRow("open a huge word") << qint64(DesktopOpenWord) << (qint64(1) << 32);
        QTest::newRow("a code outside the table") << qint64(40050) << qint64(2);
        QTest::newRow("a code beyond 16 bits") << qint64(0x10000 + DesktopCopySlot) << qint64(2);
        QTest::newRow("a negative code") << qint64(-1) << qint64(2);
    }

    void outOfRangeChangesNothing()
    {
        QFETCH(qint64, code);
        QFETCH(qint64, argument);
        Desktop &desktop = *m_fixture.desktop;
        const QStringList launches = test::recordedLaunches();
        // The same request is both sent and posted. The send answers 0 and the post queues
        // nothing, and the 20 ms wait lets any stray work run before checking that no call or
        // launch happened.
        QCOMPARE(desktop.answerSend(MessageUser, code, argument), 0);
        desktop.answerPost(MessageUser, code, argument);
        QCOMPARE(desktop.queuedRequests(), 0);
        QTest::qWait(20);
        QCOMPARE(m_fixture.calls, QStringList());
        QCOMPARE(test::recordedLaunches(), launches);
        QCOMPARE(desktop.model().page(), 1);
        QCOMPARE(desktop.model().layer(), 0);
    }

    void routinesTakeTheirItems_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<qint64>("argument");
        QTest::addColumn<QString>("call");
        const QSize desktopSize = screenGeometry().desktopRect().size();
        // A point beyond the desktop is clamped to the last pixel of desktopRect: (5000, 6000)
        // becomes (width − 1, height − 1).
        const QString corner =
            QStringLiteral("hold %1,%2").arg(desktopSize.width() - 1).arg(desktopSize.height() - 1);
        QTest::newRow("hold beyond the desktop is clamped")
            << quint32(DesktopHoldMenuAt) << packPoint(5000, 6000) << corner;
        QTest::newRow("move the Menu button") << quint32(DesktopMoveSlot) << qint64(99) << "move 99";
        QTest::newRow("properties of the Menu button")
            << quint32(DesktopSlotProperties) << qint64(99) << "properties 99";
        QTest::newRow("remove the Menu button") << quint32(DesktopRemoveSlot) << qint64(99) << "remove 99";
        QTest::newRow("copy slot 1") << quint32(DesktopCopySlot) << qint64(1) << "copy 1";
    }

    void routinesTakeTheirItems()
    {
        QFETCH(quint32, code);
        QFETCH(qint64, argument);
        QFETCH(QString, call);
        QCOMPARE(m_fixture.desktop->answerSend(MessageUser, code, argument), 0);
        QTRY_COMPARE(m_fixture.calls, QStringList{call});
    }

    void layerOnTheSamePage()
    {
        Desktop &desktop = *m_fixture.desktop;
        // A layer change on the current page is applied before the send returns, unlike a switch
        // to a page not yet shown.
        QCOMPARE(desktop.answerSend(MessageUser, DesktopChangePageLayer, packPageLayer(1, 1)), 0);
        // Done when the answer arrives.
        QCOMPARE(desktop.model().layer(), 1);
        QCOMPARE(desktop.model().page(), 1);
        QCOMPARE(desktop.answerSend(MessageUser, DesktopChangePageLayer, packPageLayer(1, 0)), 0);
        QCOMPARE(desktop.model().layer(), 0);
    }

    // A page switch that arrives while an editor's dialog is open must not move the page under the editor:
    // it saves into the page it was opened on right after its dialog returns.
    void pageSwitchWaitsForTheOpenDialog()
    {
        Desktop &desktop = *m_fixture.desktop;
        const int historyBefore = desktop.model().history().count();
        // The single-shot timer fires inside exec's event loop while the modal dialog is open, and
        // it accepts the dialog 100 ms later.
        QDialog dialog(desktop.window());
        int pageWhenTheDialogReturned = 0;
        qint64 pageAsked = 0;
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(QApplication::activeModalWidget() == &dialog);
            QCOMPARE(desktop.answerSend(MessageUser, DesktopChangePageLayer, packPageLayer(2, 0)), 0);
            QCOMPARE(desktop.answerSend(MessageUser, DesktopCopySlot, 1), 0);
            pageAsked = desktop.answerSend(MessageUser, DesktopGetPage, 0); // queries answer at once
            QTimer::singleShot(100, &dialog, &QDialog::accept);
        });
        dialog.exec();
        pageWhenTheDialogReturned = desktop.model().page();
        QCOMPARE(pageAsked, 1);
        QCOMPARE(pageWhenTheDialogReturned, 1);
        // The page switch and the copy are both queued; the GetPage query was answered and not
        // queued.
        QCOMPARE(desktop.queuedRequests(), 2);
        QTRY_COMPARE(desktop.model().page(), 2);
        QTRY_COMPARE(desktop.queuedRequests(), 0);
        QCOMPARE(desktop.model().history().count(), historyBefore + 1); // switched once
        // The copy waited behind the switch and found slot 1 on page 2.
        QCOMPARE(m_fixture.calls, QStringList{"copy 1"});
        // Switches back to page 1 for the tests that follow.
        QCOMPARE(desktop.answerSend(MessageUser, DesktopChangePageLayer, packPageLayer(1, 0)), 0);
        QCOMPARE(desktop.model().page(), 1);
    }

    void requestsWaitForAnOpenPopupAndAMove()
    {
        Desktop &desktop = *m_fixture.desktop;
        QCOMPARE(desktop.answerSend(MessageUser, DesktopShowMenuPopup, 0), 0);
        QTRY_VERIFY(QApplication::activePopupWidget());
        // While the popup is open, cut and copy are held back and then run in the order they
        // arrived once it closes.
        QCOMPARE(desktop.answerSend(MessageUser, DesktopCutSlot, 2), 0);
        QCOMPARE(desktop.answerSend(MessageUser, DesktopCopySlot, 1), 0);
        QTest::qWait(50);
        QCOMPARE(m_fixture.calls, QStringList());
        closePopups();
        QTRY_COMPARE(m_fixture.calls, (QStringList{"cut 2", "copy 1"}));

        m_fixture.calls.clear();
        // A move in progress holds the page switch back until setMoving(false).
        desktop.setMoving(true);
        QCOMPARE(desktop.answerSend(MessageUser, DesktopChangePageLayer, packPageLayer(3, 0)), 0);
        QTest::qWait(50);
        QCOMPARE(desktop.model().page(), 1);
        desktop.setMoving(false);
        QTRY_COMPARE(desktop.model().page(), 3);
        QCOMPARE(desktop.answerSend(MessageUser, DesktopChangePageLayer, packPageLayer(1, 0)), 0);
    }

    // A slot in use when the request arrived may be gone by the time it runs.
    void slotCheckedAgainWhenItRuns()
    {
        Desktop &desktop = *m_fixture.desktop;
        desktop.setMoving(true);
        // The queued switch runs first, so the cut then looks for slot 2 on page 2, finds none and
        // records nothing.
        QCOMPARE(desktop.answerSend(MessageUser, DesktopChangePageLayer, packPageLayer(2, 0)), 0);
        QCOMPARE(desktop.answerSend(MessageUser, DesktopCutSlot, 2), 0); // slot 2 exists only on page 1
        desktop.setMoving(false);
        QTRY_COMPARE(desktop.queuedRequests(), 0);
        QCOMPARE(desktop.model().page(), 2);
        QCOMPARE(m_fixture.calls, QStringList());
        QCOMPARE(desktop.answerSend(MessageUser, DesktopChangePageLayer, packPageLayer(1, 0)), 0);
    }

    // A new page asks whether to copy the current one: the switch runs after the answer.
    void newPageAsksAfterTheAnswer()
    {
        Desktop &desktop = *m_fixture.desktop;
        QCOMPARE(desktop.answerSend(MessageUser, DesktopChangePageLayer, packPageLayer(7, 0)), 0);
        // The switch has not happened when the send returns; it completes later from the event
        // loop.
        QCOMPARE(desktop.model().page(), 1);
        QTRY_COMPARE(desktop.model().page(), 7);
        QCOMPARE(desktop.answerSend(MessageUser, DesktopChangePageLayer, packPageLayer(1, 0)), 0);
        QCOMPARE(desktop.model().page(), 1);
    }

    // Another program names one of the desktop's words by its index; the desktop opens it as a slot with
    // that target, after the answer.
    void opensItsWords_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("launched"); // "" when nothing starts
        QTest::addColumn<QString>("call");     // what the desktop itself does instead
        // Words 0 to 2 launch programs: the launcher alone, or the launcher followed by "|" and a
        // folder, either programsFolder() or "/". Words 3 and 4 open the configuration list, and
        // word 5 goes back a page.
        const QString root = m_fixture.root.path();
        const QString folders = root + QStringLiteral("KYRLauncher.exe|");
        QTest::newRow("launcher") << 0 << root + QStringLiteral("KYRLauncher.exe") << QString();
        QTest::newRow("programs") << 1 << folders + programsFolder() << QString();
        QTest::newRow("my device") << 2 << folders + QStringLiteral("/") << QString();
        QTest::newRow("desktop properties") << 3 << QString() << QStringLiteral("configuration list");
        QTest::newRow("page properties") << 4 << QString() << QStringLiteral("configuration list");
        QTest::newRow("back") << 5 << QString() << QStringLiteral("page 2");
    }

    void opensItsWords()
    {
        QFETCH(int, word);
        QFETCH(QString, launched);
        QFETCH(QString, call);
        Desktop &desktop = *m_fixture.desktop;
        // Swapped in so that opening the configuration list is recorded; it is reset to nullptr at
        // the end of the row.
        desktop.targets()->openConfigurationList = [this] { m_fixture.calls << "configuration list"; };
        // "@back" returns to page 2 from page 3.
        QVERIFY(desktop.model().switchPage(2, 0, SwitchMode::Normal));
        QVERIFY(desktop.model().switchPage(3, 0, SwitchMode::Normal));
        const qsizetype launches = test::recordedLaunches().size();
        QCOMPARE(desktop.answerSend(MessageUser, DesktopOpenWord, word), 0);
        QTRY_COMPARE(desktop.queuedRequests(), 0);
        // Going back records nothing by itself, so the page reached is recorded here and one
        // comparison covers every row.
        if (word == 5)
            m_fixture.calls << QStringLiteral("page %1").arg(desktop.model().page());
        QCOMPARE(m_fixture.calls, call.isEmpty() ? QStringList() : QStringList{call});
        // Only launches made after the send are compared.
        const QStringList started = test::recordedLaunches().mid(launches);
        QCOMPARE(started, launched.isEmpty() ? QStringList() : QStringList{launched});
        desktop.targets()->openConfigurationList = nullptr;
        QVERIFY(desktop.model().switchPage(1, 0, SwitchMode::Normal));
    }

    // The names kyr takes are the table's, and the documentation shows each beside its code.
    void documentationNamesEveryCode()
    {
        QFile doc(qEnvironmentVariable("KYR_SOURCE_DIR") + QStringLiteral("/docs/desktop-protocol.md"));
        if (!doc.open(QIODevice::ReadOnly))
            QSKIP("KYR_SOURCE_DIR is not set (ctest sets it)");
        const QStringList lines = QString::fromUtf8(doc.readAll()).split(u'\n');
        for (const protocol::CodeSpec &entry : desktopprotocol::Codes) {
            const QString name = u'`' + QLatin1StringView(entry.name) + u'`';
            // Lines start with '|', so section 1 is the codes column and section 2 the names
            // column; the first row whose names column holds the backticked name is used.
            const auto row = std::find_if(lines.begin(), lines.end(), [&](const QString &line) {
                return line.startsWith(u'|') && line.section(u'|', 2, 2).contains(name);
            });
            QVERIFY2(row != lines.end(), entry.name);
            // The name's position in the names cell picks the code at the same position in the
            // codes cell; value() gives 0 when there is no such position, so a mismatch fails the
            // comparison.
            QCOMPARE(codesOfCell(row->section(u'|', 1, 1))
                         .value(namesOfCell(row->section(u'|', 2, 2)).indexOf(name)),
                     entry.code);
        }
    }

private:
    test::AnswersDesktop m_fixture;
};

KYR_TEST_MAIN(DesktopAnswersTest)
#include "tst_desktopanswers.moc"
