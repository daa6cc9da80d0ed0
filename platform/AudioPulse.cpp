/*
 * Talks to the sound server's default sink through libpulse, which is loaded with dlopen on first
 * use. Pulse holds the resolved function pointers for the whole process. Each PulseAudioService
 * call builds its own PulseConnection, which connects, drives a private main loop in short polls
 * until a condition holds or the time-out passes, and disconnects when it goes out of scope.
 * Results come back through C callbacks that write into objects on the caller's stack, which is
 * why an unfinished operation is cancelled before those objects go away.
 */
#include "platform/AudioPulse.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <dlfcn.h>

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

// Applies to each wait separately: setVolume, for example, waits while connecting, reading the
// sink, setting the volume and setting the mute.
constexpr int TimeoutMs = 2000;
// The longest one poll blocks, in microseconds (50 ms), so the time-out is checked again after at
// most about that long while the server stays silent.
constexpr int PollSliceUs = 50000;
constexpr quint32 FullChannel = 65535;
constexpr char DefaultSink[] = "@DEFAULT_SINK@";
// The freedesktop sound theme's name for the click of a volume change; played when the server has it.
constexpr char ChangeSound[] = "audio-volume-change";

// The sound server's library is loaded on the first use of the sound level, not at the program's start:
// with its codecs it is a dozen libraries that a program (the taskbar above all) would otherwise load and
// relocate before its first frame, whether it ever touches the sound level or not.
constexpr char PulseLibrary[] = "libpulse.so.0";

class Pulse
{
public:
    // The library's functions; null when the library or one of them is missing.
    static const Pulse *get()
    {
        // Built once, so a library that failed to load or resolve is not tried again in this
        // process.
        static const Pulse pulse;
        return pulse.m_loaded ? &pulse : nullptr;
    }

    decltype(&::pa_mainloop_new) mainloop_new = nullptr;
    decltype(&::pa_mainloop_get_api) mainloop_get_api = nullptr;
    decltype(&::pa_mainloop_prepare) mainloop_prepare = nullptr;
    decltype(&::pa_mainloop_poll) mainloop_poll = nullptr;
    decltype(&::pa_mainloop_dispatch) mainloop_dispatch = nullptr;
    decltype(&::pa_mainloop_free) mainloop_free = nullptr;
    decltype(&::pa_context_new) context_new = nullptr;
    decltype(&::pa_context_connect) context_connect = nullptr;
    decltype(&::pa_context_get_state) context_get_state = nullptr;
    decltype(&::pa_context_disconnect) context_disconnect = nullptr;
    decltype(&::pa_context_unref) context_unref = nullptr;
    decltype(&::pa_context_get_sink_info_by_name) context_get_sink_info_by_name = nullptr;
    decltype(&::pa_context_set_sink_volume_by_name) context_set_sink_volume_by_name = nullptr;
    decltype(&::pa_context_set_sink_mute_by_name) context_set_sink_mute_by_name = nullptr;
    decltype(&::pa_context_play_sample) context_play_sample = nullptr;
    decltype(&::pa_operation_get_state) operation_get_state = nullptr;
    decltype(&::pa_operation_cancel) operation_cancel = nullptr;
    decltype(&::pa_operation_unref) operation_unref = nullptr;

private:
    Pulse()
    {
        // Kept loaded for the rest of the program: the functions are used from then on.
        m_library = ::dlopen(PulseLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!m_library) {
            qCWarning(lcAudio) << "the sound server's library could not be loaded:" << ::dlerror();
            return;
        }
        // The && chain stops at the first missing function, so the dlerror below reports that
        // lookup.
        m_loaded =
            resolve(mainloop_new, "pa_mainloop_new") && resolve(mainloop_get_api, "pa_mainloop_get_api") &&
            resolve(mainloop_prepare, "pa_mainloop_prepare") && resolve(mainloop_poll, "pa_mainloop_poll") &&
            resolve(mainloop_dispatch, "pa_mainloop_dispatch") &&
            resolve(mainloop_free, "pa_mainloop_free") && resolve(context_new, "pa_context_new") &&
            resolve(context_connect, "pa_context_connect") &&
            resolve(context_get_state, "pa_context_get_state") &&
            resolve(context_disconnect, "pa_context_disconnect") &&
            resolve(context_unref, "pa_context_unref") &&
            resolve(context_get_sink_info_by_name, "pa_context_get_sink_info_by_name") &&
            resolve(context_set_sink_volume_by_name, "pa_context_set_sink_volume_by_name") &&
            resolve(context_set_sink_mute_by_name, "pa_context_set_sink_mute_by_name") &&
            resolve(context_play_sample, "pa_context_play_sample") &&
            resolve(operation_get_state, "pa_operation_get_state") &&
            resolve(operation_cancel, "pa_operation_cancel") &&
            resolve(operation_unref, "pa_operation_unref");
        if (!m_loaded)
            qCWarning(lcAudio) << "the sound server's library lacks a function:" << ::dlerror();
    }

    template <typename Function>
    bool resolve(Function &function, const char *name)
    {
        // dlsym returns a void pointer; POSIX allows converting it to a function pointer.
        function = reinterpret_cast<Function>(::dlsym(m_library, name));
        return function != nullptr;
    }

    void *m_library = nullptr;
    bool m_loaded = false;
};

// Filled by takeSinkInfo. found stays false when the server reported no default sink or when the
// read did not finish.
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
    // Each step runs only when the one before succeeded. A failure leaves m_ready false, and the
    // destructor releases whatever was created.
    PulseConnection() : m_pulse(Pulse::get())
    {
        m_loop = m_pulse ? m_pulse->mainloop_new() : nullptr;
        if (!m_loop)
            return;
        m_context = m_pulse->context_new(m_pulse->mainloop_get_api(m_loop), "KYR");
        // PA_CONTEXT_NOAUTOSPAWN keeps libpulse from starting a sound server when none runs; the
        // caller then simply gets no answer.
        if (!m_context || m_pulse->context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        // Stops at READY or at any failed or terminated state, so a refused connection ends at
        // once instead of waiting out the time-out; only READY counts as ready.
        m_ready = iterateUntil([this] {
                      const pa_context_state_t state = m_pulse->context_get_state(m_context);
                      return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
                  }) &&
                  m_pulse->context_get_state(m_context) == PA_CONTEXT_READY;
        if (!m_ready)
            qCWarning(lcAudio) << "no sound server to talk to";
    }

    ~PulseConnection()
    {
        // The context is disconnected and released before the loop whose API it was made with is
        // freed.
        if (m_context) {
            m_pulse->context_disconnect(m_context);
            m_pulse->context_unref(m_context);
        }
        if (m_loop)
            m_pulse->mainloop_free(m_loop);
    }

    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    bool ready() const { return m_ready; }
    pa_context *context() const { return m_context; }
    // The library's functions; only while ready().
    const Pulse &pulse() const { return *m_pulse; }

    // Runs the loop until the operation is done (then unrefs it); false on a time-out or a lost server.
    bool finish(pa_operation *operation)
    {
        // A null operation means libpulse refused the request at once, so there is nothing to wait
        // for.
        if (!operation)
            return false;
        const bool done = iterateUntil(
            [this, operation] { return m_pulse->operation_get_state(operation) != PA_OPERATION_RUNNING; });
        // Cancelling keeps the callback from running later, after the SinkState or bool it writes
        // into has left the caller's stack.
        if (!done)
            m_pulse->operation_cancel(operation);
        m_pulse->operation_unref(operation);
        return done;
    }

private:
    // The condition is checked before each prepare, poll and dispatch round, so an already met
    // condition costs no polling; any loop error ends the wait as a failure.
    bool iterateUntil(const std::function<bool()> &done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > TimeoutMs || m_pulse->mainloop_prepare(m_loop, PollSliceUs) < 0 ||
                m_pulse->mainloop_poll(m_loop) < 0 || m_pulse->mainloop_dispatch(m_loop) < 0)
                return false;
        }
        return true;
    }

    const Pulse *m_pulse = nullptr;
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_ready = false;
};

// Mono, centre, subwoofer and similar positions are neither left nor right; the callers give those
// channels to both sides.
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

// libpulse calls this once per sink and once more with endOfList set; that last call, or one
// without info, leaves the stored state alone.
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
    // A read that failed or timed out counts as no sink, even if the callback already ran.
    if (!connection.finish(connection.pulse().context_get_sink_info_by_name(connection.context(), DefaultSink,
                                                                            takeSinkInfo, &state)))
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
        // A muted sink reads as 0 whatever its channel volumes are, which keeps the rule that
        // level 0 means muted.
        if (sink.muted)
            return 0;
        quint16 left = 0;
        quint16 right = 0;
        // Each side takes its loudest channel, and sideless channels count for both. Example:
        // front left 40000, front right 30000 and centre 50000 give left 50000 and right 50000.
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
        // Starting from the sink's own volume keeps its channel count; only the values are
        // replaced.
        pa_cvolume volume = sink.volume;
        for (unsigned channel = 0; channel < volume.channels; ++channel) {
            const pa_channel_position_t position = sink.map.map[channel];
            // Sideless channels get the louder side, the same rule by which volume() reads them.
            const quint16 wanted = isLeft(position)    ? left
                                   : isRight(position) ? right
                                                       : std::max(left, right);
            volume.values[channel] = pulseVolumeFor(wanted);
        }
        bool volumeSet = false;
        bool muteSet = false;
        pa_context *context = connection.context();
        const Pulse &pulse = connection.pulse();
        // The mute is set only after the volume was set. Level 0 mutes and any other level
        // unmutes, so a sink muted elsewhere comes back on when a level is set.
        const bool done =
            connection.finish(pulse.context_set_sink_volume_by_name(context, DefaultSink, &volume,
                                                                    takeSuccess, &volumeSet)) &&
            connection.finish(
                pulse.context_set_sink_mute_by_name(context, DefaultSink, level == 0, takeSuccess, &muteSet));
        // Success needs both operations to finish and the server to report success for each.
        return done && volumeSet && muteSet;
    }

    bool beep() override
    {
        PulseConnection connection;
        if (!connection.ready())
            return false;
        bool played = false;
        // The sample is played from the server's sample cache; when the server has none under that
        // name it reports failure, and played stays false.
        connection.finish(connection.pulse().context_play_sample(connection.context(), ChangeSound, nullptr,
                                                                 PA_VOLUME_NORM, takeSuccess, &played));
        return played;
    }
};

} // namespace

quint32 pulseVolumeFor(quint16 channelLevel)
{
    // Scales so that a full channel, 65535, gives PA_VOLUME_NORM (65536). Example: 32768 × 65536 /
    // 65535 ≈ 32768.5 rounds to 32769, and channelLevelFor(32769) ≈ 32768.49998 rounds back to
    // 32768.
    return quint32(std::lround(double(channelLevel) * PA_VOLUME_NORM / FullChannel));
}

quint16 channelLevelFor(quint32 pulseVolume)
{
    // Volumes above the server's normal one, as on amplified sinks, clamp to 65535 instead of
    // wrapping in the 16-bit result.
    const double level = std::round(double(pulseVolume) * FullChannel / PA_VOLUME_NORM);
    return quint16(std::clamp(level, 0.0, double(FullChannel)));
}

std::unique_ptr<AudioService> makePulseAudioService()
{
    return std::make_unique<PulseAudioService>();
}

} // namespace kyr
