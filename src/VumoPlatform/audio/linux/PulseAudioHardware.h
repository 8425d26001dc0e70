#pragma once

#include "VumoPlatform/audio/AudioHardware.h"
#include "VumoPlatform/audio/AudioListeners.h"
#include "VumoPlatform/audio/linux/PulseSocketWatch.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>

namespace vumo::platform {

// The audio hardware on a PulseAudio server (or PipeWire's pulse server): a sink is a device and
// its id is the sink index + 1. A libpulse thread keeps a cache of the sinks and the default sink
// current, so every call answers from the cache; writes are sent without waiting for the server.
// When the server goes away the connection is retried until it is back, at once when its socket
// appears and otherwise ever less often (from half a second up to half a minute), and the cache holds
// what it knew (taking no writes) so that a restarting server shows no empty state in between; a new
// connection replaces the cache in one step once it has every sink and the default. A server that
// does not answer within `goneAfter` counts as gone, and the cache empties.
class PulseAudioHardware final : public AudioHardware {
public:
    static constexpr std::chrono::milliseconds defaultGoneAfter{5000};

    explicit PulseAudioHardware(std::chrono::milliseconds goneAfter = defaultGoneAfter);
    ~PulseAudioHardware() override;
    PulseAudioHardware(const PulseAudioHardware&) = delete;
    PulseAudioHardware& operator=(const PulseAudioHardware&) = delete;

    bool isConnected() const;

    ServerState serverState() const override;
    AudioDeviceId defaultOutputDevice() const override;
    bool setDefaultOutputDevice(AudioDeviceId device, DefaultOutputAnswer answer) override;
    std::vector<AudioDeviceId> devices() const override;
    std::optional<double> volume(AudioDeviceId device) const override;
    void setVolume(AudioDeviceId device, double volume) override;
    std::optional<bool> isMuted(AudioDeviceId device) const override;
    std::optional<std::string> name(AudioDeviceId device) const override;
    std::optional<AudioTransport> transport(AudioDeviceId device) const override;
    std::vector<int> outputStreamChannels(AudioDeviceId device) const override;
    ListenerId addListener(Property property, AudioDeviceId device, Listener listener) override;
    void removeListener(ListenerId id) override;

private:
    struct Sink {
        std::string name;
        std::string description;
        pa_cvolume volume{};
        bool muted = false;
        AudioTransport transport = AudioTransport::other;
        int channels = 0;
        int pendingVolumeWrites = 0;
    };

    static Sink makeSink(const pa_sink_info& info);

    // Called on the libpulse thread with its loop locked.
    void connect();
    void dropContext();
    void scheduleReconnect();
    void watchForSocket();
    void stopWatchingForSocket();
    void startGoneTimer();
    void stopGoneTimer();
    void disconnected();
    void settle(const char* defaultSinkName);
    void gone();
    void updateSink(const pa_sink_info& info);
    void removeSink(std::uint32_t index);
    void updateDefaultSink(const char* name);
    void announceDefault();

    static void onContextState(pa_context* context, void* self);
    static void onSubscription(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                               void* self);
    static void onSinkInfo(pa_context* context, const pa_sink_info* info, int eol, void* self);
    static void onServerInfo(pa_context* context, const pa_server_info* info, void* self);
    static void onFirstSinkInfo(pa_context* context, const pa_sink_info* info, int eol, void* self);
    static void onFirstServerInfo(pa_context* context, const pa_server_info* info, void* self);
    static void onGone(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);
    static void onVolumeWritten(pa_context* context, int success, void* self);
    static void onDefaultWritten(pa_context* context, int success, void* self);
    static void onRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);
    static void onSocketNews(pa_mainloop_api* api, pa_io_event* event, int fd, pa_io_event_flags_t flags,
                             void* self);

    // Runs `send` with the loop locked when the context is ready; false otherwise.
    template <typename F>
    bool withReadyContext(F send);

    AudioDeviceId defaultDeviceLocked() const;
    const Sink* sinkLocked(AudioDeviceId device) const;

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;      // loop thread (or with the loop locked)
    pa_time_event* m_retry = nullptr;     // loop thread
    int m_failedConnections = 0;          // loop thread: since the last ready connection
    PulseSocketWatch m_socketWatch;       // loop thread
    pa_io_event* m_socketNews = nullptr;  // loop thread
    pa_time_event* m_goneTimer = nullptr; // loop thread
    std::chrono::milliseconds m_goneAfter;
    std::deque<std::uint32_t> m_volumeWrites; // sink indices of the volume writes in flight, in order
    struct DefaultWrite {
        std::string sinkName;
        DefaultOutputAnswer answer;
    };
    std::deque<DefaultWrite> m_defaultWrites; // with the loop locked: default-sink writes in flight, in order
    std::map<std::uint32_t, Sink> m_arriving; // loop thread: a new connection's sinks, before it settles

    mutable std::mutex m_mutex; // guards the cache below
    bool m_connected = false;
    ServerState m_serverState = ServerState::connecting;
    std::map<std::uint32_t, Sink> m_sinks; // by sink index
    std::string m_defaultSinkName;
    AudioDeviceId m_announcedDefault = 0;

    AudioListeners m_listeners;
};

} // namespace vumo::platform
