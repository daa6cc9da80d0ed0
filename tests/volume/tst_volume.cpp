/*
 * Unit tests of the volume popup and its model, run in this process with HeldLevel installed as
 * the audio service in init and removed in cleanup. Each test also gets a fresh data root, where
 * the popup stores its saved unmuted level and reads the taskbar's settings file. The tests trace
 * levels from slider positions to stereo values and back, place the popup against the taskbar's
 * reported edges, parse theme lines, and drive the popup by slider, keys, OK and close, checking
 * every level change and beep the service saw. The last tests check the sound server's volume
 * scale and the recording fake the default service gives under the fake device.
 */
#include "common/Paths.h"
#include "common/TextWriter.h"
#include "common/protocol/ProgramNames.h"
#include "common/protocol/TaskbarProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "platform/Audio.h"
#include "platform/AudioPulse.h"
#include "platform/FakeLog.h"
#include "platform/MessageBus.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "volume/VolumePopup.h"
#include "volume/VolumeProgram.h"
#include "volume/model/VolumeLevels.h"

#include <QPushButton>
#include <QSlider>

using namespace kyr;
using namespace kyr::volume;

namespace {

// A sound server that holds one level and remembers every change.
class HeldLevel : public AudioService
{
public:
    // Always answers with the held level, never an empty optional.
    std::optional<quint32> volume() override { return level; }
    // Every call is recorded even when the value is unchanged, so tests can count a level set
    // twice.
    bool setVolume(quint32 value) override
    {
        level = value;
        changes.append(value);
        return true;
    }
    bool beep() override
    {
        ++beeps;
        return true;
    }

    quint32 level = 0;
    QList<quint32> changes;
    int beeps = 0;
};

// Copies a 16-bit channel into both halves, e.g. 32767 becomes 0x7FFF7FFF; the channel must fit in
// 16 bits or the halves mix.
quint32 stereo(quint32 channel)
{
    return channel | (channel << 16);
}

} // namespace

class VolumeTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_root = std::make_unique<test::TempDataRoot>();
        // A fresh HeldLevel clears the level, changes and beeps left by the previous test; the
        // service points at this member, which lives as long as the test object.
        m_audio = HeldLevel();
        setAudioServiceForTesting(&m_audio);
    }

    void cleanup()
    {
        // Removed before the test ends, so no later test reaches a HeldLevel it did not set up.
        setAudioServiceForTesting(nullptr);
        m_root.reset();
    }

    void levelTable_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("channel");
        // Each entry is 65535 times (10 - position) / 10, truncated: position 5 gives 32767.5,
        // kept as 32767.
        const int channels[] = {65535, 58981, 52428, 45874, 39321, 32767, 26214, 19660, 13107, 6553, 0};
        for (int position = 0; position <= 10; ++position)
            QTest::addRow("%d", position) << position << channels[position];
        QTest::newRow("below the range counts as the top") << -1 << 65535;
        QTest::newRow("past the range counts as the top") << 11 << 65535;
    }

    void levelTable()
    {
        QFETCH(int, position);
        QFETCH(int, channel);
        QCOMPARE(int(channelLevel(position)), channel);
        // levelForPosition is the same channel in both halves.
        QCOMPARE(levelForPosition(position), stereo(quint32(channel)));
    }

    void sliderPosition_data()
    {
        QTest::addColumn<quint32>("level");
        QTest::addColumn<int>("position");
        // Every row agrees with taking the largest position whose stereo table level is at least
        // the given number: 32768 is above position 5's 32767, so position 4 (39321) holds it, and
        // 1 falls to position 9 (6553).
        QTest::newRow("half in both channels") << stereo(32767) << 5;
        QTest::newRow("just above half") << stereo(32768) << 4;
        QTest::newRow("full") << stereo(65535) << 0;
        QTest::newRow("silent") << quint32(0) << 10;
        QTest::newRow("barely audible") << stereo(1) << 9;
        QTest::newRow("a table level") << stereo(13107) << 8;
        // Compared as one 32-bit number: the right channel (high half) counts first, then the left.
        QTest::newRow("loud left, quiet right") << (65535u | (6553u << 16)) << 8;
        QTest::newRow("quiet left, loud right") << (6553u | (65535u << 16)) << 0;
    }

    void sliderPosition()
    {
        QFETCH(quint32, level);
        QFETCH(int, position);
        QCOMPARE(positionForLevel(level), position);
    }

    void popupLeft_data()
    {
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("right");
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("expected");
        // The popup is 68 wide: 168 is the right edge 236 minus 68, and 172 is the screen's 240
        // minus 68 when the right edge lies past the screen.
        QTest::newRow("fits at the left edge") << qint64(100) << qint64(130) << 240 << 100;
        QTest::newRow("ends at the right edge") << qint64(200) << qint64(236) << 240 << 168;
        QTest::newRow("no taskbar") << qint64(0) << qint64(0) << 240 << 0;
        QTest::newRow("right edge left of the width") << qint64(200) << qint64(30) << 240 << 0;
        QTest::newRow("negative left edge") << qint64(-40) << qint64(0) << 240 << 0;
        QTest::newRow("right edge past the screen") << qint64(230) << qint64(900) << 240 << 172;
        QTest::newRow("screen narrower than the popup") << qint64(10) << qint64(20) << 50 << 0;
    }

    void popupLeft()
    {
        QFETCH(qint64, left);
        QFETCH(qint64, right);
        QFETCH(int, screen);
        QFETCH(int, expected);
        QCOMPARE(volume::popupLeft(left, right, 68, screen), expected);
    }

    void taskbarTheme_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("extension");
        // A leading "%s" becomes the root, the extension is split off the picture path, and the
        // rest is the folder.
        QTest::newRow("png") << "%sThemes/Blue/taskbar.png" << true << "/root/Themes/Blue/taskbar"
                             << ".png";
        // The ".png" inside a folder name does not count; the file's own ".bmp" ending does.
        QTest::newRow("bmp wins") << "%sThemes/a.png.d/bar.bmp" << true << "/root/Themes/a.png.d/bar"
                                  << ".bmp";
        QTest::newRow("backslashes") << "%sThemes\\Blue\\bar.png" << true << "/root/Themes/Blue/bar"
                                     << ".png";
        // A line with neither extension is still a theme, with an empty extension.
        QTest::newRow("neither") << "/t/bar.gif" << true << "/t/bar"
                                 << "";
        QTest::newRow("a format in the line is text") << "%d%n/bar.png" << true << "%d%n/bar"
                                                      << ".png";
        // Too short to hold a theme, so nothing is found.
        QTest::newRow("too short") << "a.b" << false << ""
                                   << "";
    }

    void taskbarTheme()
    {
        QFETCH(QString, line);
        QFETCH(bool, found);
        QFETCH(QString, folder);
        QFETCH(QString, extension);
        const std::optional<TaskbarTheme> theme = taskbarThemeFromLine(line, QStringLiteral("/root/"));
        QCOMPARE(theme.has_value(), found);
        if (!theme)
            return;
        QCOMPARE(theme->folder, folder);
        QCOMPARE(theme->extension, extension);
    }

    void themeFromSettingsFile()
    {
        // The settings file is named by the screen width given below, and it is written in UTF-16.
        QVERIFY(m_root->writeUtf16(QStringLiteral("User/Config/taskbar240.dat"),
                                   QStringLiteral("%sThemes/Blue/taskbar.png\n")));
        const std::optional<TaskbarTheme> theme = volume::taskbarTheme(m_root->path(), 240);
        QVERIFY(theme);
        // The picture path is the theme folder, then Volume_Settings, then the theme's extension.
        QCOMPARE(backgroundPicturePath(*theme), m_root->path() + "Themes/Blue/taskbar/Volume_Settings.png");
        // No file exists for width 480, so no theme comes back.
        QVERIFY(!volume::taskbarTheme(m_root->path(), 480));
    }

    // Moving the slider sets the level at once with a click; OK stores it for the taskbar's unmute.
    void sliderThenOk()
    {
        // 32767 in both channels is table position 5, a level the service already has, so taking
        // it changes nothing.
        m_audio.level = stereo(32767);
        VolumePopup popup(QImage(), 1);
        popup.takeCurrentLevel();
        QCOMPARE(popup.position(), 5);
        QVERIFY(m_audio.changes.isEmpty());
        popup.show();
        popup.findChild<QSlider *>()->setValue(8);
        // One set and one beep for the single move.
        QCOMPARE(m_audio.changes, QList<quint32>{levelForPosition(8)});
        QCOMPARE(m_audio.beeps, 1);
        QTest::mouseClick(popup.findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        QVERIFY(popup.applied());
        QVERIFY(!popup.isVisible());
        QCOMPARE(m_audio.level, levelForPosition(8));
        QCOMPARE(readUnmutedLevel(m_root->path()), levelForPosition(8));
        // The file holds the level as decimal text; levelForPosition(8) is stereo(13107).
        QCOMPARE(readTextFile(configFile(m_root->path(), UnmutedLevelFileName)),
                 QString::number(stereo(13107)));
    }

    // Return, Escape and any other way the popup goes (a tap outside, losing the focus) apply the level once.
    void closingApplies_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Return") << 0;
        QTest::newRow("Enter") << 1;
        QTest::newRow("Escape") << 2;
        QTest::newRow("closed") << 3;
    }

    void closingApplies()
    {
        QFETCH(int, how);
        m_audio.level = stereo(65535);
        VolumePopup popup(QImage(), 1);
        popup.takeCurrentLevel();
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        // Down moves the slider from the top position 0 to 1.
        QTest::keyClick(popup.findChild<QSlider *>(), Qt::Key_Down);
        QCOMPARE(popup.position(), 1);
        const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape};
        // Rows 0 to 2 press the matching key; row 3 closes the popup directly.
        if (how < 3)
            QTest::keyClick(&popup, keys[how]);
        else
            popup.close();
        QVERIFY(popup.applied());
        QVERIFY(!popup.isVisible());
        QCOMPARE(readUnmutedLevel(m_root->path()), levelForPosition(1));
        // Once by the move, once when the popup went.
        QCOMPARE(m_audio.changes, (QList<quint32>{levelForPosition(1), levelForPosition(1)}));
    }

    // Opened while muted: the saved level comes back, and closing without a move keeps it.
    void mutedOpeningRestoresTheSavedLevel()
    {
        QVERIFY(writeUnmutedLevel(m_root->path(), levelForPosition(3)));
        // A level of 0 counts as muted, so taking the current level must put the saved one back.
        m_audio.level = 0;
        VolumePopup popup(QImage(), 1);
        popup.takeCurrentLevel();
        QCOMPARE(m_audio.level, levelForPosition(3));
        QCOMPARE(popup.position(), 3);
        popup.close();
        QCOMPARE(readUnmutedLevel(m_root->path()), levelForPosition(3));
        QCOMPARE(m_audio.level, levelForPosition(3));
    }

    // Moving to the bottom stores silence, which the next unmute restores.
    void bottomStoresSilence()
    {
        // 39321 is table position 4; the move to the bottom position 10 takes it to silence.
        m_audio.level = stereo(39321);
        VolumePopup popup(QImage(), 1);
        popup.takeCurrentLevel();
        popup.findChild<QSlider *>()->setValue(10);
        popup.accept();
        QCOMPARE(readUnmutedLevel(m_root->path()), 0u);
        QCOMPARE(m_audio.level, 0u);
    }

    void savedLevelFile()
    {
        // With no file yet, the saved level reads as 0.
        QCOMPARE(readUnmutedLevel(m_root->path()), 0u);
        QVERIFY(m_root->writeUtf16(QStringLiteral("User/Config/volume.dat"), QStringLiteral("garbage")));
        // Text that is not a number also reads as 0.
        QCOMPARE(readUnmutedLevel(m_root->path()), 0u);
        // The largest 32-bit value goes out as decimal UTF-16 text and reads back unchanged.
        QVERIFY(writeUnmutedLevel(m_root->path(), 0xFFFFFFFFu));
        QCOMPARE(m_root->readBytes(QStringLiteral("User/Config/volume.dat")), test::utf16("4294967295"));
        QCOMPARE(readUnmutedLevel(m_root->path()), 0xFFFFFFFFu);
    }

    // The popup asks the taskbar where its volume element is and tells it when the level is stored.
    void talksToTheTaskbar()
    {
        // Sets the screen the popup places itself on to 240 wide.
        qputenv("KYR_SCREEN", "240x320");
        QList<qint64> asked;
        WindowHandlers handlers;
        handlers.send = [&asked](quint32 msg, qint64 code, qint64) -> qint64 {
            if (msg != MessageUser)
                return 0;
            asked.append(code);
            // The fake taskbar reports the volume element from 200 to 236, so the popup's x is 236
            // minus its width 68, which is 168.
            return code == TaskbarVolumeLeft ? 200 : code == TaskbarVolumeRight ? 236 : 0;
        };
        WindowEndpoint taskbar;
        QCOMPARE(taskbar.claim(QString::fromUtf16(programs::TaskbarClass), handlers),
                 WindowEndpoint::Claim::Owned);
        VolumePopup popup(QImage(), 1);
        QCOMPARE(popup.size(), QSize(68, 104));
        QCOMPARE(popupPosition(popup.size()), QPoint(168, 3));
        // The popup asks both edges while it is built, left first.
        QCOMPARE(asked, (QList<qint64>{TaskbarVolumeLeft, TaskbarVolumeRight}));
        popup.accept();
        QCOMPARE(asked.last(), qint64(TaskbarRedrawVolume));
        taskbar.release();
        // Without a taskbar the popup sits at the left side, and closing still works.
        QCOMPARE(popupPosition(popup.size()), QPoint(0, 3));
        qunsetenv("KYR_SCREEN");
    }

    // The sound server's volumes: full level is its normal volume, and every slider level comes back as it
    // went.
    void soundServerVolumes()
    {
        // The sound server's volume for a full channel of 65535.
        constexpr quint32 NormalVolume = 0x10000;
        QCOMPARE(pulseVolumeFor(0), 0u);
        QCOMPARE(pulseVolumeFor(65535), NormalVolume);
        QCOMPARE(channelLevelFor(NormalVolume), quint16(65535));
        QCOMPARE(channelLevelFor(NormalVolume * 3), quint16(65535)); // amplified past normal
        // Every table level must survive the trip to a server volume and back unchanged.
        for (int position = TopPosition; position <= BottomPosition; ++position)
            QCOMPARE(channelLevelFor(pulseVolumeFor(channelLevel(position))), channelLevel(position));
    }

    // The default service under the fake device is the recording fake, never the sound server.
    void fakeServiceRecords()
    {
        // With no test service set, audioService falls back to its default.
        setAudioServiceForTesting(nullptr);
        // Cleared first so only the two calls below are in the record.
        fakelog::clear();
        QVERIFY(audioService().setVolume(stereo(19660)));
        // The fake hands back the level it was last given.
        QCOMPARE(audioService().volume(), std::optional<quint32>(stereo(19660)));
        QVERIFY(audioService().beep());
        const QList<FakeCall> calls = fakelog::recorded();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0], (FakeCall{QStringLiteral("volume-set"), {QString::number(stereo(19660))}}));
        QCOMPARE(calls[1].kind, QStringLiteral("beep"));
    }

private:
    std::unique_ptr<test::TempDataRoot> m_root;
    HeldLevel m_audio;
};

KYR_TEST_MAIN(VolumeTest)
#include "tst_volume.moc"
