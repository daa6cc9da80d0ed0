#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kyr {

// The system's sound level, as the shell has always stored it: one 32-bit value with the left channel
// in the low 16 bits and the right channel in the high 16 bits, each 0 (silent) to 65535 (full). A level
// of 0 means muted: the taskbar's mute key and the volume popup agree on that.
class AudioService
{
public:
    virtual ~AudioService() = default;

    // The current level; nothing when no sound server answers.
    virtual std::optional<quint32> volume() = 0;
    // Sets the level (0 mutes, anything else unmutes); false when the sound server refused or is missing.
    virtual bool setVolume(quint32 level) = 0;
    // The short click that confirms a change; false when the sound server had none to play (the caller
    // may ring the display's bell instead).
    virtual bool beep() = 0;
};

// The default sink of the sound server through libpulse (PulseAudio, or PipeWire's pulse server); with
// the fake device a fake that holds a level in memory (starting at $KYR_FAKE_VOLUME, a decimal 32-bit
// value, else 0) and records "volume-set" with the decimal level and "beep" (platform/FakeLog.h). The
// real service is made only when first used without the fake device.
AudioService &audioService();

// Replaces the service in use (nullptr goes back to the default one); the caller keeps ownership.
void setAudioServiceForTesting(AudioService *service);

// Both channels at one channel level (0 to 65535).
constexpr quint32 stereoLevel(quint16 channel)
{
    return quint32(channel) | (quint32(channel) << 16);
}

// The level the taskbar restores when it unmutes, kept in "volume.dat" in the configuration folder as
// one decimal number (UTF-16LE, no line end), so that the taskbar and the volume popup share it.
inline constexpr char16_t UnmutedLevelFileName[] = u"volume.dat";

// The saved level of the data root; 0 when the file is missing or holds no number.
quint32 readUnmutedLevel(const QString &dataRoot);
[[nodiscard]] bool writeUnmutedLevel(const QString &dataRoot, quint32 level);

} // namespace kyr
