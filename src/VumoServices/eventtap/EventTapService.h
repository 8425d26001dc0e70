#pragma once

#include "VumoKit/support/MonotonicSource.h"
#include "VumoKit/support/RawEnum.h"
#include "VumoPlatform/eventtap/EventTapSystem.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoServices/eventtap/MediaKeyEvent.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vumo::services {

// Listens to the media keys through an event tap and hands each one to `handler`. In intercept mode
// a key the handler consumed is swallowed, so the desktop shows nothing of its own. A health timer
// re-enables a tap the system disabled, and a handler slow twice in a row moves intercepting to
// listening. Used on the main thread only.
class EventTapService {
public:
    enum class Mode { listen, intercept };

    class Status {
    public:
        enum class Kind { running, degradedToListen, stopped, needsInputMonitoring, needsAccessibility };

        static Status running(Mode mode) { return Status(Kind::running, mode, {}); }
        static Status degradedToListen(std::string reason) {
            return Status(Kind::degradedToListen, Mode::listen, std::move(reason));
        }
        static Status stopped() { return Status(Kind::stopped, Mode::listen, {}); }
        static Status needsInputMonitoring() { return Status(Kind::needsInputMonitoring, Mode::listen, {}); }
        static Status needsAccessibility() { return Status(Kind::needsAccessibility, Mode::listen, {}); }

        Kind kind() const { return m_kind; }
        Mode mode() const { return m_mode; }                   // running only
        const std::string& reason() const { return m_reason; } // degradedToListen only
        bool isRunning() const { return m_kind == Kind::running || m_kind == Kind::degradedToListen; }

        // Equal case and equal payload.
        friend bool operator==(const Status&, const Status&) = default;

    private:
        Status(Kind kind, Mode mode, std::string reason)
            : m_kind(kind), m_mode(mode), m_reason(std::move(reason)) {}
        Kind m_kind;
        Mode m_mode;
        std::string m_reason;
    };

    using InputMonitoring = platform::InputMonitoringAccess;

    // `monotonic` times the handler.
    EventTapService(platform::EventTapSystem& system, platform::Scheduler& scheduler,
                    const kit::MonotonicSource& monotonic);
    ~EventTapService();
    EventTapService(const EventTapService&) = delete;
    EventTapService& operator=(const EventTapService&) = delete;

    // Told each time the service changes the status, after it holds the new value.
    std::function<void(const Status&)> onStatusChange;
    // Decides what a key does; returns true when it consumed the key.
    std::function<bool(const MediaKeyEvent&)> handler;

    Status start(Mode mode);
    void stop();
    const Status& status() const { return m_status; }

    bool hasAccessibility() const { return m_system.isAccessibilityTrusted(); }
    bool requestAccessibility() { return m_system.requestAccessibilityTrust(); }
    InputMonitoring inputMonitoring() const { return m_system.inputMonitoringAccess(); }
    bool requestInputMonitoring() { return m_system.requestInputMonitoringAccess(); }

    static constexpr kit::TimeInterval healthInterval = 5.0;
    static constexpr std::chrono::milliseconds slowHandler{50};

private:
    Status setStatus(Status status);
    void startHealthMonitor();
    bool process(const platform::SystemEvent& event);
    void degrade(std::chrono::nanoseconds elapsed);

    platform::EventTapSystem& m_system;
    platform::Scheduler& m_scheduler;
    const kit::MonotonicSource& m_monotonic;
    Status m_status = Status::stopped();
    std::unique_ptr<platform::EventTapPort> m_tap;
    platform::Scheduler::TimerId m_healthTimer = 0;
    platform::Scheduler::TimerId m_degradeTimer = 0;
    Mode m_mode = Mode::listen;
    int m_slowCallbackStrikes = 0;
};

} // namespace vumo::services

template <>
struct vumo::kit::EnumTable<vumo::services::EventTapService::Mode> {
    using E = vumo::services::EventTapService::Mode;
    static constexpr std::array cases{std::pair{E::listen, std::string_view{"listen"}},
                                      std::pair{E::intercept, std::string_view{"intercept"}}};
};

template <>
struct vumo::kit::EnumTable<vumo::services::EventTapService::Status::Kind> {
    using E = vumo::services::EventTapService::Status::Kind;
    static constexpr std::array cases{
        std::pair{E::running, std::string_view{"running"}},
        std::pair{E::degradedToListen, std::string_view{"degradedToListen"}},
        std::pair{E::stopped, std::string_view{"stopped"}},
        std::pair{E::needsInputMonitoring, std::string_view{"needsInputMonitoring"}},
        std::pair{E::needsAccessibility, std::string_view{"needsAccessibility"}}};
};
