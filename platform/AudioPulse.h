#pragma once

#include "platform/Audio.h"

#include <memory>

namespace kyr {

// The default sink of the sound server, reached through libpulse. Each call connects for itself and
// gives up after a short time-out, so a missing or hung server never blocks the caller for long.
std::unique_ptr<AudioService> makePulseAudioService();

// Channel levels (0 to 65535) to the sound server's volumes and back; full level is its normal volume.
quint32 pulseVolumeFor(quint16 channelLevel);
quint16 channelLevelFor(quint32 pulseVolume);

} // namespace kyr
