#include "platform/AudioPulse.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <pulse/channelmap.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/scache.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kyr {

Q_LOGGING_CATEGORY(lcAudio, "kyr.audio")

namespace {

constexpr int TimeoutMs = 2000;
constexpr int PollSliceUs = 50000;
constexpr quint32 FullChannel = 65535;
constexpr char DefaultSink[] = "@DEFAULT_SINK@";
// The freedesktop sound theme's name for the click of a volume change; played when the server has it.
constexpr char ChangeSound[] = "audio-volume-change";

struct SinkState
{
    bool found = false;
    bool muted = false;
    pa_cvolume volume{};
    pa_channel_map map{};
};

// One short-lived connection to the sound server on a private main loop that the caller drives.
class PulseConnection
{
public:
    PulseConnection() : m_loop(pa_mainloop_new())
    {
        if (!m_loop)
            return;
        m_context = pa_context_new(pa_mainloop_get_api(m_loop), "KYR");
        if (!m_context || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        m_ready = iterateUntil([this] {
                      const pa_context_state_t state = pa_context_get_state(m_context);
                      return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
                  }) &&
                  pa_context_get_state(m_context) == PA_CONTEXT_READY;
        if (!m_ready)
            qCWarning(lcAudio) << "no sound server to talk to";
    }

    ~PulseConnection()
    {
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }

    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    bool ready() const { return m_ready; }
    pa_context *context() const { return m_context; }

    // Runs the loop until the operation is done (then unrefs it); false on a time-out or a lost server.
    bool finish(pa_operation *operation)
    {
        if (!operation)
            return false;
        const bool done =
            iterateUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        if (!done)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return done;
    }

private:
    bool iterateUntil(const std::function<bool()> &done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > TimeoutMs || pa_mainloop_prepare(m_loop, PollSliceUs) < 0 ||
                pa_mainloop_poll(m_loop) < 0 || pa_mainloop_dispatch(m_loop) < 0)
                return false;
        }
        return true;
    }

    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_ready = false;
};

bool isLeft(pa_channel_position_t position)
{
    switch (position) {
    case PA_CHANNEL_POSITION_FRONT_LEFT:
    case PA_CHANNEL_POSITION_REAR_LEFT:
    case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_LEFT:
    case PA_CHANNEL_POSITION_TOP_FRONT_LEFT:
    case PA_CHANNEL_POSITION_TOP_REAR_LEFT:
        return true;
    default:
        return false;
    }
}

bool isRight(pa_channel_position_t position)
{
    switch (position) {
    case PA_CHANNEL_POSITION_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_REAR_RIGHT:
    case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_RIGHT:
    case PA_CHANNEL_POSITION_TOP_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_TOP_REAR_RIGHT:
        return true;
    default:
        return false;
    }
}

void takeSinkInfo(pa_context *, const pa_sink_info *info, int endOfList, void *userData)
{
    auto *state = static_cast<SinkState *>(userData);
    if (endOfList || !info)
        return;
    state->found = true;
    state->muted = info->mute != 0;
    state->volume = info->volume;
    state->map = info->channel_map;
}

void takeSuccess(pa_context *, int success, void *userData)
{
    *static_cast<bool *>(userData) = success != 0;
}

SinkState readSink(PulseConnection &connection)
{
    SinkState state;
    if (!connection.finish(
            pa_context_get_sink_info_by_name(connection.context(), DefaultSink, takeSinkInfo, &state)))
        state.found = false;
    return state;
}

class PulseAudioService : public AudioService
{
public:
    std::optional<quint32> volume() override
    {
        PulseConnection connection;
        if (!connection.ready())
            return std::nullopt;
        const SinkState sink = readSink(connection);
        if (!sink.found)
            return std::nullopt;
        if (sink.muted)
            return 0;
        quint16 left = 0;
        quint16 right = 0;
        for (unsigned channel = 0; channel < sink.volume.channels; ++channel) {
            const quint16 level = channelLevelFor(sink.volume.values[channel]);
            const pa_channel_position_t position = sink.map.map[channel];
            if (!isRight(position))
                left = std::max(left, level);
            if (!isLeft(position))
                right = std::max(right, level);
        }
        return quint32(left) | (quint32(right) << 16);
    }

    bool setVolume(quint32 level) override
    {
        PulseConnection connection;
        if (!connection.ready())
            return false;
        const SinkState sink = readSink(connection);
        if (!sink.found)
            return false;
        const quint16 left = quint16(level & 0xFFFF);
        const quint16 right = quint16(level >> 16);
        pa_cvolume volume = sink.volume;
        for (unsigned channel = 0; channel < volume.channels; ++channel) {
            const pa_channel_position_t position = sink.map.map[channel];
            const quint16 wanted = isLeft(position)    ? left
                                   : isRight(position) ? right
                                                       : std::max(left, right);
            volume.values[channel] = pulseVolumeFor(wanted);
        }
        bool volumeSet = false;
        bool muteSet = false;
        pa_context *context = connection.context();
        const bool done = connection.finish(pa_context_set_sink_volume_by_name(context, DefaultSink, &volume,
                                                                               takeSuccess, &volumeSet)) &&
                          connection.finish(pa_context_set_sink_mute_by_name(context, DefaultSink, level == 0,
                                                                             takeSuccess, &muteSet));
        return done && volumeSet && muteSet;
    }

    bool beep() override
    {
        PulseConnection connection;
        if (!connection.ready())
            return false;
        bool played = false;
        connection.finish(pa_context_play_sample(connection.context(), ChangeSound, nullptr, PA_VOLUME_NORM,
                                                 takeSuccess, &played));
        return played;
    }
};

} // namespace

quint32 pulseVolumeFor(quint16 channelLevel)
{
    return quint32(std::lround(double(channelLevel) * PA_VOLUME_NORM / FullChannel));
}

quint16 channelLevelFor(quint32 pulseVolume)
{
    const double level = std::round(double(pulseVolume) * FullChannel / PA_VOLUME_NORM);
    return quint16(std::clamp(level, 0.0, double(FullChannel)));
}

std::unique_ptr<AudioService> makePulseAudioService()
{
    return std::make_unique<PulseAudioService>();
}

} // namespace kyr
