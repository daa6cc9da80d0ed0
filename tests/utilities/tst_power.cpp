/*
 * Exercises power requests at three levels: powerRequestsBlocked's rule over the KYR_DEVICE and
 * KYR_TEST variables, the login-manager service built over an injected call function, and
 * utilities::confirmAndRequest, which asks first and then requests. ScopedEnv sets the rule's
 * variables for one test and puts them back. LoginManagerStandIn records every method the service
 * calls and answers with a chosen error. Each test starts with a fresh data root and an empty fake
 * log, so fakelog::recorded() holds only its own calls, and cleanup clears any service override a
 * test installed.
 */
#include "platform/AskService.h"
#include "platform/FakeLog.h"
#include "platform/Power.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "utilities/PowerTool.h"

using namespace kyr;

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv
{
public:
    // Records the old value and whether the variable existed before changing it; qgetenv alone
    // cannot tell an unset variable from an empty one. A null value unsets.
    ScopedEnv(const char *name, const char *value)
        : m_name(name), m_old(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // Copies are deleted because each copy's destructor would restore the variable again.
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    // Kept as the caller's pointer, not a copy, so the name must outlive the object; every use
    // here passes a string literal.
    const char *m_name;
    QByteArray m_old;
    bool m_wasSet;
};

// Stands in for the system bus: never the real login manager.
struct LoginManagerStandIn
{
    QStringList calls;
    QString error;

    LoginManagerCall caller()
    {
        return [this](const QString &method) {
            calls.append(method);
            return error;
        };
    }
};

} // namespace

class PowerTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_root = std::make_unique<test::TempDataRoot>();
        fakelog::clear();
    }

    void cleanup()
    {
        // Clears the override before m_root goes, so no test leaves behind a pointer to a service
        // its own scope has destroyed.
        setPowerServiceForTesting(nullptr);
        m_root.reset();
    }

    void blockingRule_data()
    {
        // An empty device means the variable is unset. markerSet is kept apart from marker because
        // a set but empty KYR_TEST still blocks, as the third row shows. Only a device of "fake"
        // or a set marker blocks.
        QTest::addColumn<QByteArray>("device"); // empty: not set
        QTest::addColumn<bool>("markerSet");
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("fake device") << QByteArray("fake") << false << QByteArray() << true;
        QTest::newRow("test marker") << QByteArray() << true << QByteArray("1") << true;
        QTest::newRow("empty test marker") << QByteArray() << true << QByteArray("") << true;
        QTest::newRow("both") << QByteArray("fake") << true << QByteArray("yes") << true;
        QTest::newRow("other device") << QByteArray("real") << false << QByteArray() << false;
        QTest::newRow("neither") << QByteArray() << false << QByteArray() << false;
    }

    // The real service refuses under the rule without calling the login manager, and calls it otherwise.
    void blockingRule()
    {
        QFETCH(QByteArray, device);
        QFETCH(bool, markerSet);
        QFETCH(QByteArray, marker);
        QFETCH(bool, blocked);
        // device.constData() stays valid while the fetched array lives, which covers the whole
        // test.
        ScopedEnv deviceEnv("KYR_DEVICE", device.isEmpty() ? nullptr : device.constData());
        ScopedEnv markerEnv("KYR_TEST", markerSet ? marker.constData() : nullptr);
        QCOMPARE(powerRequestsBlocked(), blocked);

        LoginManagerStandIn login;
        const std::unique_ptr<PowerService> real = makeLoginManagerPowerService(login.caller());
        // Reboot then PowerOff, the order the unblocked rows expect in login.calls.
        const PowerResult reboot = real->request(PowerAction::Reboot);
        const PowerResult powerOff = real->request(PowerAction::PowerOff);
        if (blocked) {
            QCOMPARE(reboot, PowerResult::Refused);
            QCOMPARE(powerOff, PowerResult::Refused);
            QVERIFY(login.calls.isEmpty());
        } else {
            QCOMPARE(reboot, PowerResult::Requested);
            QCOMPARE(powerOff, PowerResult::Requested);
            QCOMPARE(login.calls, (QStringList{"Reboot", "PowerOff"}));
        }
    }

    void loginManagerError()
    {
        // Both variables are cleared so the rule does not block; a non-empty error from the login
        // manager turns into Failed after exactly one call.
        ScopedEnv deviceEnv("KYR_DEVICE", nullptr);
        ScopedEnv markerEnv("KYR_TEST", nullptr);
        LoginManagerStandIn login;
        login.error = QStringLiteral("Interactive authentication required.");
        const std::unique_ptr<PowerService> real = makeLoginManagerPowerService(login.caller());
        QCOMPARE(real->request(PowerAction::PowerOff), PowerResult::Failed);
        QCOMPARE(login.calls, QStringList{"PowerOff"});
    }

    // Under the fake device the service in use is the recording fake.
    void fakeRecords()
    {
        QCOMPARE(powerService().request(PowerAction::Reboot), PowerResult::Requested);
        // The fake logs actions under kind "power" with lower-case names, unlike the method names
        // the real service sends.
        QCOMPARE(fakelog::recorded(), (QList<FakeCall>{{"power", {"reboot"}}}));
    }

    void confirmation_data()
    {
        // Enum values travel as ints and are cast back in the test.
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("reset, yes") << int(PowerAction::Reboot) << int(Answer::Yes) << QStringList{"reboot"};
        QTest::newRow("reset, no") << int(PowerAction::Reboot) << int(Answer::No) << QStringList{};
        QTest::newRow("lightsout, yes")
            << int(PowerAction::PowerOff) << int(Answer::Yes) << QStringList{"poweroff"};
        QTest::newRow("lightsout, no") << int(PowerAction::PowerOff) << int(Answer::No) << QStringList{};
    }

    void confirmation()
    {
        QFETCH(int, action);
        QFETCH(int, answer);
        QFETCH(QStringList, requests);
        // The queued answer is taken by the one confirmation question. Either answer returns 0;
        // only Yes adds a power entry to the log.
        queueFakeAnswer(Answer(answer));
        QCOMPARE(utilities::confirmAndRequest(PowerAction(action)), 0);
        QStringList made;
        int asked = 0;
        for (const FakeCall &call : fakelog::recorded()) {
            if (call.kind == u"power")
                made += call.values;
            asked += call.kind == u"ask";
        }
        QCOMPARE(asked, 1);
        QCOMPARE(made, requests);
    }

    // The real service behind the tool, refusing under the test rule: the user hears why, nothing is done.
    void refusalIsReported()
    {
        LoginManagerStandIn login;
        const std::unique_ptr<PowerService> real = makeLoginManagerPowerService(login.caller());
        setPowerServiceForTesting(real.get());
        queueFakeAnswer(Answer::Yes);
        // A refusal returns 1, unlike the 0 of a declined confirmation, and the login manager is
        // never called. The log then holds two entries, the second a message whose text contains
        // "Nothing was done".
        QCOMPARE(utilities::confirmAndRequest(PowerAction::Reboot), 1);
        QVERIFY(login.calls.isEmpty());
        const QList<FakeCall> calls = fakelog::recorded();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1].kind, QStringLiteral("ask"));
        QVERIFY(calls[1].values.value(1).contains(QStringLiteral("Nothing was done")));
    }

private:
    std::unique_ptr<test::TempDataRoot> m_root;
};

KYR_TEST_MAIN(PowerTest)
#include "tst_power.moc"
