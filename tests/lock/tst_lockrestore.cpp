// Restoring a package changes the installed themes: with the shell locked, Unpackage's batch mode (which
// has no pad to ask on) refuses and restores nothing; unlocked, it restores.
#include "common/config/TouchConfig.h"
#include "library/widgets/LockGate.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QProcess>

using namespace kyr;

namespace {

// exitCode stays -1 when the program timed out or did not exit normally. errors holds its standard
// error output.
struct Run
{
    int exitCode = -1;
    QString errors;
};

// Runs a built program with KYR_HOME pointing at the temporary root, the fake device, and the
// offscreen platform with no DISPLAY, so it can never open a real window. After 60 s it kills the
// program and returns the default Run.
Run runProgram(const QString &program, const QStringList &arguments, const QString &home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KYR_HOME"), home);
    environment.insert(QStringLiteral("KYR_DEVICE"), QStringLiteral("fake"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(test::builtProgram(program), arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // A crash gives -1 instead of an exit code. Standard error is kept for the check for "locked".
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestLockRestore : public QObject
{
    Q_OBJECT

private slots:
    void batchRestoreRefusedWhileLocked_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("locked") << true;
        QTest::newRow("not locked") << false;
    }

    // Package --batch first builds a package from the Src folder. Both rows then store a PIN and
    // only the flag differs, so the flag alone decides whether Unpackage refuses.
    void batchRestoreRefusedWhileLocked()
    {
        QFETCH(bool, locked);
        test::TempDataRoot root;
        QVERIFY(root.writeUtf16(QStringLiteral("Src/olm.def"), QStringLiteral("Src")));
        QVERIFY(root.writeBytes(QStringLiteral("Src/Src/picture.png"), QByteArray("not really a picture")));
        QCOMPARE(runProgram(QStringLiteral("Package"),
                            {QStringLiteral("--batch"), root.filePath(QStringLiteral("Src"))}, root.path())
                     .exitCode,
                 0);
        TouchSettings touch;
        touch.locked = locked ? 1 : 0;
        QVERIFY(touch.write(TouchSettings::filePath(root.path())));
        QVERIFY(LockGate(root.path()).pins().change({}, QStringLiteral("2468")));

        // Package puts its result under User/Interfaces, named after the source folder.
        const QString package = root.filePath(QStringLiteral("User/Interfaces/Src.olm"));
        QVERIFY(QFile::exists(package));
        const QString destination = root.filePath(QStringLiteral("Restored"));
        const Run run = runProgram(QStringLiteral("Unpackage"),
                                   {QStringLiteral("--batch"), package, QStringLiteral("--to"), destination},
                                   root.path());
        // Locked: the exit code is 1, the error mentions the lock, and nothing is restored.
        // Unlocked: the exit code is 0 and the definition file appears at the destination.
        QCOMPARE(run.exitCode, locked ? 1 : 0);
        QCOMPARE(run.errors.contains(QStringLiteral("locked")), locked);
        QCOMPARE(QFile::exists(destination + QStringLiteral("/Src/olm.def")), !locked);
    }
};

KYR_TEST_MAIN(TestLockRestore)
#include "tst_lockrestore.moc"
