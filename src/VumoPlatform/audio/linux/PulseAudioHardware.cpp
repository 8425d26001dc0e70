// Longer than 500 lines: one libpulse context and everything that shares its lock: connecting and
// reconnecting, the sink table the callbacks keep, and the writes that answer through it.
#include "VumoPlatform/audio/linux/PulseAudioHardware.h"

#include "VumoKit/support/Level.h"
#include "VumoPlatform/audio/linux/PulseSinkFacts.h"
#include "VumoPlatform/diagnostics/EventToPixels.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vumo::platform {

namespace {

// Retries after a failed connection wait twice as long each time, up to the longest: a server that
// restarts is back within the first few, and one that stays away costs a wake-up a half minute.
constexpr pa_usec_t reconnectDelay = 500 * PA_USEC_PER_MSEC;
constexpr pa_usec_t longestReconnectDelay = 30 * PA_USEC_PER_SEC;

// A missing list or key gives an empty string, so the result can be stored without a null check.
std::string property(const pa_proplist* list, const char* key) {
    const char* value = list ? pa_proplist_gets(list, key) : nullptr;
    return value ? value : "";
}

} // namespace

// The timer and the context are set up before the loop thread starts, so both are in place when it
// begins to dispatch events. The gone timer counts from here: a server that never answers is
// reported gone after goneAfter.
PulseAudioHardware::PulseAudioHardware(std::chrono::milliseconds goneAfter)
    : m_loop(pa_threaded_mainloop_new()), m_goneAfter(goneAfter) {
    pa_threaded_mainloop_set_name(m_loop, "vumo-pulse");
    pa_threaded_mainloop_lock(m_loop);
    startGoneTimer();
    connect();
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_start(m_loop);
}

// Everything tied to the loop is freed under its lock and while its API still exists. The lock
// must be released before the stop, which waits for the loop thread, and that thread needs the
// lock to finish.
PulseAudioHardware::~PulseAudioHardware() {
    pa_threaded_mainloop_lock(m_loop);
    auto* api = pa_threaded_mainloop_get_api(m_loop);
    if (m_retry) {
        api->time_free(m_retry);
        m_retry = nullptr;
    }
    stopWatchingForSocket();
    stopGoneTimer();
    dropContext();
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

void PulseAudioHardware::dropContext() {
    if (!m_context) {
        return;
    }
    // Callbacks go first: disconnecting moves the context to its terminated state, and
    // onContextState() would take that for a lost server and schedule a new connection.
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

// Starts over with a new context each time, since libpulse can't connect one again after it has
// failed. Call it with the loop lock held or on the loop thread.
void PulseAudioHardware::connect() {
    dropContext();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "VumoNotch");
    pa_context_set_state_callback(m_context, &onContextState, this);
    pa_context_set_subscribe_callback(m_context, &onSubscription, this);
    // Never start a server of our own: the desktop's server is the one to follow.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        scheduleReconnect();
    }
}

// Sets up two ways back to the server, the socket watch and a timer. Whichever comes first calls
// connect().
void PulseAudioHardware::scheduleReconnect() {
    watchForSocket();
    // A timer already pending is kept, so several failures before it fires count as one step of
    // the growing delay.
    if (m_retry) {
        return;
    }
    pa_usec_t delay = reconnectDelay;
    // The first wait is 500 ms, then 1, 2, 4, 8 and 16 s. The seventh doubles to 32 s, which ends
    // the loop, and std::min() below cuts it to 30 s. Stopping there also keeps a long run of
    // failures from overflowing the delay.
    for (int i = 0; i < m_failedConnections && delay < longestReconnectDelay; ++i) {
        delay *= 2;
    }
    ++m_failedConnections;
    auto* api = pa_threaded_mainloop_get_api(m_loop);
    struct timeval when {};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, std::min(delay, longestReconnectDelay));
    m_retry = api->time_new(api, &when, &onRetry, this);
}

void PulseAudioHardware::watchForSocket() {
    // When the watch can't be armed, the retry timer alone brings the connection back.
    if (m_socketNews || !m_socketWatch.arm()) {
        return;
    }
    auto* api = pa_threaded_mainloop_get_api(m_loop);
    m_socketNews = api->io_new(api, m_socketWatch.fd(), PA_IO_EVENT_INPUT, &onSocketNews, this);
}

void PulseAudioHardware::stopWatchingForSocket() {
    // The event is freed before the watch is disarmed, so the loop no longer polls its descriptor
    // by then.
    if (m_socketNews) {
        pa_threaded_mainloop_get_api(m_loop)->io_free(m_socketNews);
        m_socketNews = nullptr;
    }
    m_socketWatch.disarm();
}

void PulseAudioHardware::onSocketNews(pa_mainloop_api* api, pa_io_event*, int, pa_io_event_flags_t,
                                      void* self) {
    auto* hw = static_cast<PulseAudioHardware*>(self);
    // Other news on the descriptor changes nothing, and a pending retry stays in place.
    if (!hw->m_socketWatch.socketAppeared()) {
        return;
    }
    // A server has just started: try it now, and soon again should it not listen yet.
    hw->m_failedConnections = 0;
    // A retry left pending would fire during this attempt and replace its context with yet another
    // one.
    if (hw->m_retry) {
        api->time_free(hw->m_retry);
        hw->m_retry = nullptr;
    }
    hw->connect();
}

void PulseAudioHardware::startGoneTimer() {
    // A running timer keeps its deadline, so a repeated call can't put off the moment the server
    // counts as gone.
    if (m_goneTimer) {
        return;
    }
    auto* api = pa_threaded_mainloop_get_api(m_loop);
    struct timeval when {};
    pa_gettimeofday(&when);
    // pa_timeval_add() takes microseconds: a goneAfter of 1500 ms adds 1500000.
    pa_timeval_add(&when, std::chrono::duration_cast<std::chrono::microseconds>(m_goneAfter).count());
    m_goneTimer = api->time_new(api, &when, &onGone, this);
}

void PulseAudioHardware::stopGoneTimer() {
    if (m_goneTimer) {
        pa_threaded_mainloop_get_api(m_loop)->time_free(m_goneTimer);
        m_goneTimer = nullptr;
    }
}

void PulseAudioHardware::onGone(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                                void* self) {
    auto* hw = static_cast<PulseAudioHardware*>(self);
    api->time_free(event);
    // Cleared along with the free, so that stopGoneTimer() can't free the same event again and
    // startGoneTimer() can set a new one.
    hw->m_goneTimer = nullptr;
    hw->gone();
}

void PulseAudioHardware::onRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                                 void* self) {
    auto* hw = static_cast<PulseAudioHardware*>(self);
    api->time_free(event);
    // Must be null before connect(), or a connection that fails at once would find a timer
    // apparently pending and never schedule the next try.
    hw->m_retry = nullptr;
    hw->connect();
}

// Drives the whole connection: a ready context starts the first load, which ends in settle(), and
// a failed or ended one goes through disconnected() to the next retry. Runs with the loop lock
// held.
void PulseAudioHardware::onContextState(pa_context* context, void* self) {
    auto* hw = static_cast<PulseAudioHardware*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        hw->m_failedConnections = 0;
        hw->stopWatchingForSocket();
        const auto mask =
            static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER);
        // Replies come in request order: the sinks are known before the default sink is named, and
        // both before the answer to any change the subscription reports.
        hw->m_arriving.clear();
        for (auto* op : {pa_context_subscribe(context, mask, nullptr, nullptr),
                         pa_context_get_sink_info_list(context, &onFirstSinkInfo, hw),
                         pa_context_get_server_info(context, &onFirstServerInfo, hw)}) {
            // The operation is null when the request couldn't be made. Unreferencing it only gives
            // up our handle; the reply still arrives.
            if (op) {
                pa_operation_unref(op);
            }
        }
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        hw->disconnected();
        hw->scheduleReconnect();
        break;
    default:
        break;
    }
}

// The sinks and the default name stay cached, so queries go on answering with what was known last,
// while m_connected turns writes away.
void PulseAudioHardware::disconnected() {
    // No replies will come for these writes. Entries left here would be matched with the replies
    // of the next connection.
    m_volumeWrites.clear();
    m_arriving.clear();
    // A server gone before answering took nothing.
    for (auto pending = std::exchange(m_defaultWrites, {}); auto& write : pending) {
        if (write.answer) {
            write.answer(false);
        }
    }
    bool wasReady = false;
    {
        std::lock_guard lock(m_mutex);
        m_connected = false;
        // Only the loss of a settled server starts the timer and is announced. Failed retries also
        // pass through here, but find the state connecting or gone and leave it so.
        wasReady = m_serverState == ServerState::ready;
        if (wasReady) {
            m_serverState = ServerState::connecting;
        }
    }
    if (wasReady) {
        startGoneTimer();
        m_listeners.notify(Property::serverState);
    }
}

// Ends the first load. Sinks, default name and state change under one lock, so no reader sees the
// new sinks with the old default.
void PulseAudioHardware::settle(const char* defaultSinkName) {
    stopGoneTimer();
    {
        std::lock_guard lock(m_mutex);
        m_sinks = std::move(m_arriving);
        m_defaultSinkName = defaultSinkName ? defaultSinkName : "";
        // Counts as announced already: listeners of the server state are expected to read
        // everything again, so only a later change of the default gets its own notice.
        m_announcedDefault = defaultDeviceLocked();
        // Writes wait for this: until now the cache may name the sinks of a server gone by.
        m_connected = true;
        m_serverState = ServerState::ready;
    }
    // A moved-from map may hold anything, so it is emptied explicitly.
    m_arriving.clear();
    // Sent after m_mutex is released, because listeners read the new facts through getters that
    // take it.
    m_listeners.notify(Property::serverState);
}

// Runs when the gone timer fires before a server has settled. Retries go on regardless, and a
// later settle() brings the devices back.
void PulseAudioHardware::gone() {
    {
        std::lock_guard lock(m_mutex);
        m_sinks.clear();
        m_defaultSinkName.clear();
        m_announcedDefault = 0;
        m_serverState = ServerState::gone;
    }
    m_listeners.notify(Property::serverState);
}

void PulseAudioHardware::onSubscription(pa_context* context, pa_subscription_event_type_t type,
                                        std::uint32_t index, void* self) {
    auto* hw = static_cast<PulseAudioHardware*>(self);
    // One value carries both what changed and how: 0x20 is a sink (0) that was removed (0x20),
    // 0x17 the server (7) that changed (0x10).
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    pa_operation* op = nullptr;
    if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            // A sink can vanish between the first list and settle(), so it leaves the arriving
            // table too, or settle() would bring it back.
            hw->m_arriving.erase(index);
            hw->removeSink(index);
        } else {
            // The event holds just an index, so the sink's facts are asked for again, for a new
            // sink as for a changed one.
            op = pa_context_get_sink_info_by_index(context, index, &onSinkInfo, hw);
        }
    } else if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        op = pa_context_get_server_info(context, &onServerInfo, hw);
    }
    if (op) {
        pa_operation_unref(op);
    }
}

void PulseAudioHardware::onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) {
    // eol < 0: the sink went away before the answer; its removal event follows.
    if (eol == 0 && info) {
        static_cast<PulseAudioHardware*>(self)->updateSink(*info);
    }
}

void PulseAudioHardware::onServerInfo(pa_context*, const pa_server_info* info, void* self) {
    if (info) {
        static_cast<PulseAudioHardware*>(self)->updateDefaultSink(info->default_sink_name);
    }
}

// Collects into m_arriving rather than m_sinks, so readers keep the last known sinks until
// settle() swaps the full set in. The closing call, with eol set, adds nothing.
void PulseAudioHardware::onFirstSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) {
    if (eol == 0 && info) {
        static_cast<PulseAudioHardware*>(self)->m_arriving.insert_or_assign(info->index, makeSink(*info));
    }
}

// The last of the three first replies, so it settles even without info. The default name is then
// empty and the default device 0.
void PulseAudioHardware::onFirstServerInfo(pa_context*, const pa_server_info* info, void* self) {
    static_cast<PulseAudioHardware*>(self)->settle(info ? info->default_sink_name : nullptr);
}

// Copies every string, since libpulse keeps the info valid only during the callback. Null strings
// become empty ones.
PulseAudioHardware::Sink PulseAudioHardware::makeSink(const pa_sink_info& info) {
    PulseSinkFacts facts{info.name ? info.name : "",
                         info.driver ? info.driver : "",
                         property(info.proplist, PA_PROP_DEVICE_BUS),
                         property(info.proplist, PA_PROP_DEVICE_API),
                         property(info.proplist, PA_PROP_DEVICE_CLASS),
                         info.active_port && info.active_port->name ? info.active_port->name : "",
                         info.active_port && info.active_port->description ? info.active_port->description
                                                                           : "",
                         (info.flags & PA_SINK_HARDWARE) != 0};
    return Sink{facts.name,
                info.description ? info.description : "",
                info.volume,
                info.mute != 0,
                facts.transport(),
                info.channel_map.channels,
                0};
}

void PulseAudioHardware::updateSink(const pa_sink_info& info) {
    Sink fresh = makeSink(info);
    // Sink indexes start at 0, but device 0 means none, so ids are shifted by one: sink 0 is
    // device 1.
    const AudioDeviceId device = info.index + 1;
    bool volumeChanged = false;
    bool muteChanged = false;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_sinks.find(info.index);
        // A new sink brings no volume or mute notice; it can only change the default, which
        // announceDefault() checks below.
        if (it == m_sinks.end()) {
            m_sinks.emplace(info.index, std::move(fresh));
        } else {
            Sink& old = it->second;
            // While our own writes are in flight the server reports volumes already superseded.
            if (old.pendingVolumeWrites > 0) {
                fresh.volume = old.volume;
                fresh.pendingVolumeWrites = old.pendingVolumeWrites;
            }
            // pa_cvolume_equal() returns nonzero for equal volumes. With writes pending, the
            // volume was just copied from the old entry, so no volume notice follows.
            volumeChanged = pa_cvolume_equal(&old.volume, &fresh.volume) == 0;
            muteChanged = old.muted != fresh.muted;
            old = std::move(fresh);
        }
    }
    if (volumeChanged) {
        EventToPixels::eventArrived();
        m_listeners.notify(Property::volume, device);
    }
    if (muteChanged) {
        m_listeners.notify(Property::mute, device);
    }
    // The server may have named this sink as the default before its facts arrived; only now does
    // the name lead to a device.
    announceDefault();
}

void PulseAudioHardware::removeSink(std::uint32_t index) {
    {
        std::lock_guard lock(m_mutex);
        m_sinks.erase(index);
    }
    // If the default name still points to the removed sink, the default device becomes 0 and
    // listeners are told.
    announceDefault();
}

void PulseAudioHardware::updateDefaultSink(const char* name) {
    {
        std::lock_guard lock(m_mutex);
        m_defaultSinkName = name ? name : "";
    }
    announceDefault();
}

// Turns events that may repeat or overlap into one notice per real change. It compares devices,
// not names: a default sink that leaves as index 3 and returns under the same name as index 7 goes
// from device 4 to 0 to 8, with a notice for each step.
void PulseAudioHardware::announceDefault() {
    bool changed = false;
    {
        std::lock_guard lock(m_mutex);
        const auto current = defaultDeviceLocked();
        changed = current != m_announcedDefault;
        m_announcedDefault = current;
    }
    if (changed) {
        m_listeners.notify(Property::defaultOutput);
    }
}

// The reply doesn't say which sink it is for. Replies come in request order, so the front of the
// queue is the one answered.
void PulseAudioHardware::onVolumeWritten(pa_context* context, int, void* self) {
    auto* hw = static_cast<PulseAudioHardware*>(self);
    if (hw->m_volumeWrites.empty()) {
        return;
    }
    const auto index = hw->m_volumeWrites.front();
    hw->m_volumeWrites.pop_front();
    bool settled = false;
    {
        std::lock_guard lock(hw->m_mutex);
        auto it = hw->m_sinks.find(index);
        // The sink may have been removed, or replaced by a new connection's entry, since the write
        // was sent.
        if (it != hw->m_sinks.end() && it->second.pendingVolumeWrites > 0) {
            // After three quick writes the count goes 3, 2, 1, 0, and only the last reply asks for
            // the sink again. The success flag is ignored, as that reading also corrects a write
            // the server refused.
            settled = --it->second.pendingVolumeWrites == 0;
        }
    }
    // Once the last write is done the server's own value counts again.
    if (settled) {
        if (auto* op = pa_context_get_sink_info_by_index(context, index, &onSinkInfo, hw)) {
            pa_operation_unref(op);
        }
    }
}

void PulseAudioHardware::onDefaultWritten(pa_context*, int success, void* self) {
    auto* hw = static_cast<PulseAudioHardware*>(self);
    if (hw->m_defaultWrites.empty()) {
        return;
    }
    // Taken off the queue before the answer runs, so an answer may send another request.
    DefaultWrite write = std::move(hw->m_defaultWrites.front());
    hw->m_defaultWrites.pop_front();
    // The cache names the new default before anyone hears the answer; the server's own change event
    // follows and finds nothing new.
    if (success) {
        {
            std::lock_guard lock(hw->m_mutex);
            hw->m_defaultSinkName = write.sinkName;
        }
        hw->announceDefault();
    }
    if (write.answer) {
        write.answer(success != 0);
    }
}

// Runs `send` under the loop lock if the context is ready. Callbacks on the loop thread already
// hold that lock, and libpulse forbids taking it there, so listeners and answers can write from
// inside a callback. The result says the context was ready, not that a request went out.
template <typename F>
bool PulseAudioHardware::withReadyContext(F send) {
    const bool onLoopThread = pa_threaded_mainloop_in_thread(m_loop) != 0;
    if (!onLoopThread) {
        pa_threaded_mainloop_lock(m_loop);
    }
    const bool ready = m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
    if (ready) {
        send(m_context);
    }
    if (!onLoopThread) {
        pa_threaded_mainloop_unlock(m_loop);
    }
    return ready;
}

// Switched on by settle() and off by disconnected(), so a context that is ready but still loading
// doesn't count.
bool PulseAudioHardware::isConnected() const {
    std::lock_guard lock(m_mutex);
    return m_connected;
}

AudioHardware::ServerState PulseAudioHardware::serverState() const {
    std::lock_guard lock(m_mutex);
    return m_serverState;
}

// The caller holds m_mutex. The server names its default sink by name, so the device is searched
// for; 0 also covers a name whose sink isn't known yet.
AudioDeviceId PulseAudioHardware::defaultDeviceLocked() const {
    if (m_defaultSinkName.empty()) {
        return 0;
    }
    for (const auto& [index, sink] : m_sinks) {
        if (sink.name == m_defaultSinkName) {
            return index + 1;
        }
    }
    return 0;
}

// The caller holds m_mutex and may use the pointer only that long.
const PulseAudioHardware::Sink* PulseAudioHardware::sinkLocked(AudioDeviceId device) const {
    // Without this check, 0 - 1 would wrap around to the largest index.
    if (device == 0) {
        return nullptr;
    }
    const auto it = m_sinks.find(device - 1);
    return it == m_sinks.end() ? nullptr : &it->second;
}

AudioDeviceId PulseAudioHardware::defaultOutputDevice() const {
    std::lock_guard lock(m_mutex);
    return defaultDeviceLocked();
}

bool PulseAudioHardware::setDefaultOutputDevice(AudioDeviceId device, DefaultOutputAnswer answer) {
    std::string sinkName;
    {
        // The name is copied and m_mutex released before the loop lock is taken. Callbacks take
        // m_mutex while they hold the loop lock, so holding them here in the opposite order could
        // deadlock.
        std::lock_guard lock(m_mutex);
        const Sink* sink = sinkLocked(device);
        // While disconnected, the cached sink may belong to a server that is gone.
        if (!m_connected || !sink) {
            return false;
        }
        sinkName = sink->name;
    }
    bool sent = false;
    const bool ready = withReadyContext([&](pa_context* context) {
        // Queued under the loop lock, so the reply can't be handled before its entry exists.
        m_defaultWrites.push_back({sinkName, std::move(answer)});
        if (auto* op = pa_context_set_default_sink(context, sinkName.c_str(), &onDefaultWritten, this)) {
            pa_operation_unref(op);
            sent = true;
        } else {
            // The answer is dropped without being called, matching the false returned below: it
            // runs only for a request that was sent.
            m_defaultWrites.pop_back();
        }
    });
    return ready && sent;
}

std::vector<AudioDeviceId> PulseAudioHardware::devices() const {
    std::lock_guard lock(m_mutex);
    std::vector<AudioDeviceId> ids;
    ids.reserve(m_sinks.size());
    for (const auto& [index, sink] : m_sinks) {
        ids.push_back(index + 1);
    }
    return ids;
}

std::optional<double> PulseAudioHardware::volume(AudioDeviceId device) const {
    std::lock_guard lock(m_mutex);
    const Sink* sink = sinkLocked(device);
    // PA_VOLUME_NORM is 65536, so channels at 16384 and 32768 read as 0.5, and one at 98304 as
    // 1.0.
    if (!sink || pa_cvolume_valid(&sink->volume) == 0) {
        return std::nullopt;
    }
    // The loudest channel; amplification above 100 % reads as full.
    return std::min(1.0, static_cast<double>(pa_cvolume_max(&sink->volume)) / PA_VOLUME_NORM);
}

void PulseAudioHardware::setVolume(AudioDeviceId device, double volume) {
    const double level = kit::clampedLevel(volume);
    // A level of 0.5 gives 32768, the value the loudest channel will take.
    const auto target = static_cast<pa_volume_t>(std::lround(level * PA_VOLUME_NORM));
    pa_cvolume channels{};
    {
        std::lock_guard lock(m_mutex);
        // Having no connection, device 0 and an unknown sink all end up as end(), so one test
        // turns them away.
        auto it = m_connected && device != 0 ? m_sinks.find(device - 1) : m_sinks.end();
        if (it == m_sinks.end() || pa_cvolume_valid(&it->second.volume) == 0) {
            return;
        }
        // With channels at 16384 and 32768 and a target of 65536, the result is 32768 and 65536.
        channels = it->second.volume;
        // Scaling keeps the balance between the channels.
        pa_cvolume_scale(&channels, target);
        // Nothing would change, so there is neither a write nor a notice.
        if (pa_cvolume_equal(&channels, &it->second.volume) != 0) {
            return;
        }
        // The cache takes the new value at once, so steps taken before the server answers add up.
        it->second.volume = channels;
        // While this is above 0, updateSink() keeps the cached volume over the one the server
        // reports.
        ++it->second.pendingVolumeWrites;
    }
    // Listeners hear of the change at once, on the calling thread, without waiting for the server.
    m_listeners.notify(Property::volume, device);
    const bool sent = withReadyContext([&](pa_context* context) {
        m_volumeWrites.push_back(device - 1);
        if (auto* op =
                pa_context_set_sink_volume_by_index(context, device - 1, &channels, &onVolumeWritten, this)) {
            pa_operation_unref(op);
        } else {
            m_volumeWrites.pop_back();
        }
    });
    if (!sent) {
        std::lock_guard lock(m_mutex);
        auto it = m_sinks.find(device - 1);
        if (it != m_sinks.end() && it->second.pendingVolumeWrites > 0) {
            --it->second.pendingVolumeWrites;
        }
    }
}

std::optional<bool> PulseAudioHardware::isMuted(AudioDeviceId device) const {
    std::lock_guard lock(m_mutex);
    const Sink* sink = sinkLocked(device);
    return sink ? std::optional<bool>(sink->muted) : std::nullopt;
}

std::optional<std::string> PulseAudioHardware::name(AudioDeviceId device) const {
    std::lock_guard lock(m_mutex);
    const Sink* sink = sinkLocked(device);
    if (!sink) {
        return std::nullopt;
    }
    // Falls back to the server's internal sink name when there is no description.
    return sink->description.empty() ? sink->name : sink->description;
}

// The transport was worked out in makeSink(), so this is only a lookup.
std::optional<AudioTransport> PulseAudioHardware::transport(AudioDeviceId device) const {
    std::lock_guard lock(m_mutex);
    const Sink* sink = sinkLocked(device);
    return sink ? std::optional<AudioTransport>(sink->transport) : std::nullopt;
}

// A sink counts as one stream: a stereo sink gives {2}, an unknown device an empty list.
std::vector<int> PulseAudioHardware::outputStreamChannels(AudioDeviceId device) const {
    std::lock_guard lock(m_mutex);
    const Sink* sink = sinkLocked(device);
    return sink ? std::vector<int>{sink->channels} : std::vector<int>{};
}

AudioHardware::ListenerId PulseAudioHardware::addListener(Property property, AudioDeviceId device,
                                                          Listener listener) {
    return m_listeners.add(property, device, std::move(listener));
}

// Waits for a listener running on another thread, so the caller must not hold a lock which that
// listener needs.
void PulseAudioHardware::removeListener(ListenerId id) {
    m_listeners.remove(id);
}

} // namespace vumo::platform
