#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopProgram.h"
#include "platform/MessageBus.h"
#include "platform/ProgramStart.h"
#include "tests/desktop-shell/DesktopFixture.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestMain.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace kyr;

class DesktopProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("KYR_SCREEN", "240x320");
        QVERIFY(m_reports.isValid());
        // Read once per process: set before anything reports.
        qputenv("KYR_START_REPORT", m_reports.filePath(QStringLiteral("report")).toLocal8Bit());
        QVERIFY(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    }

    // The taskbar starts before the desktop loads, so that both programs start side by side.
    void taskbarStartsBeforeTheDesktopLoads()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        QStringList launchedWhileLoading;
        DesktopHooks hooks;
        hooks.loadFirstPage = [&] { launchedWhileLoading = test::loggedLaunchedPrograms(); };
        DesktopProgram program(hooks);
        QCOMPARE(program.start({}), DesktopProgram::Start::Running);
        QCOMPARE(launchedWhileLoading, QStringList{root.path() + "taskbar.exe"});
        QCOMPARE(test::loggedLaunchedPrograms(), QStringList{root.path() + "taskbar.exe"});
        program.desktop()->close();
        program.finish();
    }

    // A question the taskbar asks while the desktop is still loading is answered once it has loaded, with
    // the loaded desktop's answer (the first page), not a default.
    void questionsWhileLoadingGetTheLoadedAnswer()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        QProcess question;
        DesktopHooks hooks;
        hooks.loadFirstPage = [&] {
            question.start(test::builtProgram(QStringLiteral("kyr")),
                           {QStringLiteral("send"), QStringLiteral("KYRTop"), QString::number(MessageUser),
                            QString::number(DesktopGetPage), QStringLiteral("0")});
            QVERIFY(question.waitForStarted(10000));
            // Long enough for the question to be on its way to the loading desktop.
            QTest::qSleep(500);
        };
        DesktopProgram program(hooks);
        QCOMPARE(program.start({}), DesktopProgram::Start::Running);
        QTRY_COMPARE_WITH_TIMEOUT(question.state(), QProcess::NotRunning, 15000);
        QCOMPARE(question.exitCode(), 0);
        QCOMPARE(question.readAllStandardOutput().trimmed(), QByteArray("1"));
        program.desktop()->close();
        program.finish();
    }

    // A desktop that cannot start starts Settings; it leaves no taskbar behind: none is started when the
    // configuration names no desktop image, and the one started is asked to close when the image does not
    // load.
    void desktopThatCannotStart_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<bool>("taskbarStarted");
        QTest::newRow("no desktop image") << QByteArray() << false;
        QTest::newRow("desktop image that does not load") << QByteArray("not a picture") << true;
    }

    void desktopThatCannotStart()
    {
        QFETCH(QByteArray, image);
        QFETCH(bool, taskbarStarted);
        test::TempDataRoot root;
        if (!image.isEmpty()) {
            QVERIFY(root.writeUtf16(QStringLiteral("User/Config/desktop240.dat"),
                                    QStringLiteral("%sThemes/Test/Desk.png")));
            QVERIFY(root.writeBytes(QStringLiteral("Themes/Test/Desk.png"), image));
        }
        // The taskbar the desktop starts, as far as the bus sees it.
        WindowEndpoint taskbar;
        QList<quint32> posted;
        WindowHandlers handlers;
        handlers.post = [&](quint32 message, qint64, qint64) { posted << message; };
        QCOMPARE(taskbar.claim(QString::fromUtf16(TaskbarWindowClass), handlers),
                 WindowEndpoint::Claim::Owned);

        DesktopProgram program;
        QCOMPARE(program.start({}), DesktopProgram::Start::NoDesktopImage);
        QStringList expected{root.path() + "settings.exe"};
        if (taskbarStarted)
            expected.prepend(root.path() + "taskbar.exe");
        QCOMPARE(test::loggedLaunchedPrograms(), expected);
        if (taskbarStarted)
            QTRY_COMPARE(posted, QList<quint32>{MessageClose});
        else
            QTest::qWait(200);
        QCOMPARE(posted.contains(MessageClose), taskbarStarted);
        QVERIFY(!bus::windowExists(QString::fromUtf16(DesktopWindowClass)));
        taskbar.release();
    }

    // With KYR_START_REPORT set, a window's first paint is reported once, after it was drawn.
    void firstFrameIsReportedOnce()
    {
        QWidget window;
        window.setGeometry(0, 0, 40, 30);
        reportFirstFrame(&window, QStringLiteral("probe"));
        window.show();
        QFile report(m_reports.filePath(QStringLiteral("report")));
        const auto probeLines = [&] {
            QList<QByteArray> lines;
            if (report.open(QIODevice::ReadOnly)) {
                for (const QByteArray &line : report.readAll().split('\n')) {
                    if (line.startsWith("probe "))
                        lines << line;
                }
                report.close();
            }
            return lines;
        };
        QTRY_COMPARE(probeLines().size(), 1);
        window.update();
        window.repaint();
        QTest::qWait(50);
        const QList<QByteArray> lines = probeLines();
        QCOMPARE(lines.size(), 1);
        const QList<QByteArray> fields = lines.first().split(' ');
        QCOMPARE(fields.size(), 5);
        QCOMPARE(fields[1], QByteArray("drawn"));
        bool isNumber = false;
        QVERIFY(fields[2].toLongLong(&isNumber) > 0 && isNumber);
        QCOMPARE(fields[3].toLongLong(), QCoreApplication::applicationPid());
        QVERIFY(fields[4].toLongLong() > 0);
    }

private:
    QTemporaryDir m_reports;
};

KYR_TEST_MAIN(DesktopProgramTest)
#include "tst_desktopprogram.moc"
