/*
 * Chooses the AudioService in use and keeps the level that is restored on unmute. audioService
 * checks, in order, a test override, the fake device and then a libpulse service that is built
 * once, on first need.
 */
#include "platform/Audio.h"

#include "common/Paths.h"
#include "common/TextWriter.h"
#include "platform/AudioPulse.h"
#include "platform/FakeLog.h"
#include "platform/Folders.h"

#include <QDir>

#include <memory>

namespace kyr {

namespace {

class FakeAudioService : public AudioService
{
public:
    // toUInt yields 0 for a missing or non-numeric variable, so the fake then starts muted.
    FakeAudioService() : m_level(qEnvironmentVariable("KYR_FAKE_VOLUME").toUInt()) {}

    std::optional<quint32> volume() override { return m_level; }

    bool setVolume(quint32 level) override
    {
        m_level = level;
        fakelog::record(QStringLiteral("volume-set"), {QString::number(level)});
        return true;
    }

    bool beep() override
    {
        fakelog::record(QStringLiteral("beep"), {});
        return true;
    }

private:
    quint32 m_level = 0;
};

// Returns a reference to the single override slot, so setAudioServiceForTesting writes the same
// pointer that audioService reads.
AudioService *& override()
{
    static AudioService *service = nullptr;
    return service;
}

} // namespace

AudioService &audioService()
{
    if (override())
        return *override();
    if (usingFakeDevice()) {
        static FakeAudioService fake;
        return fake;
    }
    static const std::unique_ptr<AudioService> real = makePulseAudioService();
    return *real;
}

void setAudioServiceForTesting(AudioService *service)
{
    override() = service;
}

quint32 readUnmutedLevel(const QString &dataRoot)
{
    bool ok = false;
    const quint32 level = readTextFile(configFile(dataRoot, UnmutedLevelFileName)).trimmed().toUInt(&ok);
    // toUInt fails on an empty or non-numeric file, which then reads as 0, the muted level.
    return ok ? level : 0;
}

bool writeUnmutedLevel(const QString &dataRoot, quint32 level)
{
    // A fresh data root may not have its configuration folder yet.
    QDir().mkpath(configFolder(dataRoot));
    return writeTextFile(configFile(dataRoot, UnmutedLevelFileName), QString::number(level));
}

} // namespace kyr
