/*
 * Runs the built utility programs as child processes against the fake device and checks them from
 * outside: their exit codes, what they print on the error channel, the calls the fakes write to
 * their log, and the messages they send to a taskbar window that the test itself claims on the
 * message bus. Program wraps one child process, setting its environment before the start and
 * killing it if a check returns early. waitForWindow holds back a second start until the first has
 * put up its window, so the second finds an instance to bring forward. Each test row gets a fresh
 * data root from init, dropped again in cleanup.
 */
#include "common/protocol/ProgramNames.h"
#include "common/protocol/TaskbarProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "platform/Audio.h"
#include "platform/FakeLog.h"
#include "platform/MessageBus.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QProcess>

using namespace kyr;

namespace {

// Also the default wait of finished, the wait of said and the bound of waitForWindow.
constexpr int StartMs = 60000; // the sanitizers make a start slow

// A program of the build, started with the fakes, offscreen, in the test's data root and session bus.
class Program
{
public:
    // The start is asynchronous: the constructor does not wait for the program to be running, so
    // callers wait through finished, said or waitForWindow.
    explicit Program(const QString &name, const QStringList &arguments = {},
                     const QStringList &environment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KYR_DEVICE", "fake");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Each pair splits at its first '=' only, so "KYR_FAKE_ANSWERS=yes" sets KYR_FAKE_ANSWERS
        // to "yes" and a value holding '=' stays whole; a pair may override the device and
        // platform set above, but not the logging rules set below.
        for (const QString &pair : environment)
            env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        // The programs say on their error channel when a later start asked them to come forward.
        env.insert("QT_LOGGING_RULES", "kyr.singlewindow.debug=true;kyr.volume.debug=true");
        m_process.setProcessEnvironment(env);
        m_process.start(test::builtProgram(name), arguments);
    }
    // A failed QVERIFY returns from the test at once, so the destructor kills a program still
    // running rather than leaving it behind.
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Waits with the events running: the program may be asking this process over the bus meanwhile.
    bool finished(int timeoutMs = StartMs)
    {
        return QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    // Only meaningful once finished has returned true.
    int exitCode() const { return m_process.exitCode(); }
    // Waits until the error channel has said something containing the text.
    bool said(const QString &text)
    {
        return QTest::qWaitFor(
            [this, &text] {
                // Reading empties the channel, so the text is kept across calls; a message split
                // over two reads still matches.
                m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
                return m_errors.contains(text);
            },
            StartMs);
    }

private:
    QProcess m_process;
    QString m_errors;
};

// Polls the bus every 100 ms; returns false if no window of that class appeared within StartMs.
bool waitForWindow(const QString &windowClass)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < StartMs) {
        if (bus::windowExists(windowClass))
            return true;
        QTest::qWait(100);
    }
    return false;
}

// Turns each logged fake call into one string of its kind and values joined by spaces, e.g. kind
// "power" with value "reboot" becomes "power reboot".
QStringList loggedKinds()
{
    QStringList kinds;
    for (const FakeCall &call : fakelog::readLogFile())
        kinds.append(call.kind + u' ' + call.values.join(u' '));
    return kinds;
}

} // namespace

class UtilityProgramsTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and each of its data rows, so no row sees files
    // left by another.
    void init() { m_root = std::make_unique<test::TempDataRoot>(); }
    void cleanup() { m_root.reset(); }

    // The popup asks the taskbar where to go, keeps the level when told to close, and has the taskbar
    // redraw; a second start only brings the first forward.
    void volumePopup()
    {
        QList<qint64> asked;
        WindowHandlers handlers;
        // Records the codes of user messages and answers TaskbarVolumeLeft with 20, every other
        // message with 0.
        handlers.send = [&asked](quint32 msg, qint64 code, qint64) -> qint64 {
            if (msg == MessageUser)
                asked.append(code);
            return code == TaskbarVolumeLeft ? 20 : 0;
        };
        WindowEndpoint taskbar;
        // The test holds the taskbar class, so the popup's questions reach the handler above.
        QCOMPARE(taskbar.claim(QString::fromUtf16(programs::TaskbarClass), handlers),
                 WindowEndpoint::Claim::Owned);
        QVERIFY(writeUnmutedLevel(m_root->path(), stereoLevel(26214)));

        const QString volumeClass = QString::fromUtf16(programs::VolumeClass);
        // KYR_FAKE_VOLUME=0 starts the popup muted, so it must restore the level saved just above.
        Program first(QStringLiteral("Volume"), {}, {"KYR_FAKE_VOLUME=0"});
        QVERIFY(waitForWindow(volumeClass));
        // Started only after the first window exists, so this start must find the first, ask it
        // forward and leave with code 0.
        Program second(QStringLiteral("Volume"));
        QVERIFY(second.finished());
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(first.said("come forward"));
        QVERIFY(first.running());

        QVERIFY(bus::post(volumeClass, MessageClose));
        QVERIFY(first.finished());
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(asked.contains(TaskbarVolumeLeft));
        // The redraw request comes after every other question.
        QCOMPARE(asked.last(), qint64(TaskbarRedrawVolume));
        // Opened muted: the saved level came back, and closing kept it.
        QCOMPARE(readUnmutedLevel(m_root->path()), stereoLevel(26214));
        QVERIFY(loggedKinds().contains(QStringLiteral("volume-set %1").arg(stereoLevel(26214))));
    }

    void singleInstance_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("windowClass");
        // Each row gives the program to start and the window class it registers.
        QTest::newRow("Run") << "Run"
                             << "KYRRun";
        QTest::newRow("Tweakbox") << "Tweakbox"
                                  << "KYRTweakbox";
    }

    void singleInstance()
    {
        QFETCH(QString, program);
        QFETCH(QString, windowClass);
        Program first(program);
        QVERIFY(waitForWindow(windowClass));
        Program second(program);
        QVERIFY(second.finished());
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(first.said("come forward"));
        QVERIFY(first.running());
        // filter matches "launch" anywhere in a logged entry, so no logged call may mention it.
        QVERIFY(loggedKinds().filter("launch").isEmpty());
    }

    void displayOff_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QStringList>("calls");
        // The whole logged list is compared, so each row also proves that nothing else was logged.
        QTest::newRow("unsupported")
            << "unsupported"
            << QStringList{"ask Display Off Feature Sorry, your device does not support DisplayOff ok"};
        QTest::newRow("already off") << "off" << QStringList{"display-power on"};
    }

    void displayOff()
    {
        QFETCH(QString, display);
        QFETCH(QStringList, calls);
        Program blackout(QStringLiteral("blackout"), {}, {"KYR_FAKE_DISPLAY=" + display});
        QVERIFY(blackout.finished());
        QCOMPARE(blackout.exitCode(), 0);
        QCOMPARE(loggedKinds(), calls);
    }

    void powerTools_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("request");
        // The answer feeds the program's one question; the request is the single "power" entry
        // expected, or none when it is empty.
        QTest::newRow("reset") << "reset"
                               << "yes"
                               << "power reboot";
        QTest::newRow("lightsout") << "lightsout"
                                   << "yes"
                                   << "power poweroff";
        QTest::newRow("lightsout, no") << "lightsout"
                                       << "no"
                                       << "";
    }

    void powerTools()
    {
        QFETCH(QString, program);
        QFETCH(QString, answer);
        QFETCH(QString, request);
        Program tool(program, {}, {"KYR_FAKE_ANSWERS=" + answer});
        QVERIFY(tool.finished());
        QCOMPARE(tool.exitCode(), 0);
        const QStringList logged = loggedKinds();
        // Exactly one question is asked, whatever the answer.
        QCOMPARE(logged.filter(QRegularExpression("^ask ")).size(), 1);
        QCOMPARE(logged.filter(QRegularExpression("^power")),
                 request.isEmpty() ? QStringList() : QStringList{request});
    }

    void helpWithoutFile()
    {
        // The help file named does not exist in the data root.
        Program help(QStringLiteral("KYRHelp"), {m_root->filePath("Help/none.txt")});
        QVERIFY(help.finished());
        QCOMPARE(help.exitCode(), 1);
    }

private:
    std::unique_ptr<test::TempDataRoot> m_root;
};

KYR_TEST_MAIN(UtilityProgramsTest)
#include "tst_utilityprograms.moc"
