#pragma once

#include "VumoPlatform/runtime/MainThread.h"

#include <QByteArray>
#include <QDBusConnection>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vumo::platform {

// Watches a system bus that was silent at launch, on a thread of its own, until it answers; then
// connects to it under a name of its own (the process's default system bus stays the unreachable
// one libdbus read at the first connection) and hands that connection to the main thread. Each
// question is bounded; the pauses between them grow, so a bus stopped for the whole session costs
// a question every half minute.
class SystemBusWatch {
public:
    static constexpr std::chrono::milliseconds step{500};
    static constexpr std::chrono::milliseconds firstPause{1000};
    static constexpr std::chrono::milliseconds longestPause{30000};
    static constexpr auto connectionName = "vumo_system_bus";

    // Starts watching `address`; `answered` runs on the main thread once, with a connected bus,
    // unless this watch is gone by then. Main thread.
    SystemBusWatch(QByteArray address, std::function<void(QDBusConnection)> answered);
    // Stops the watch: waits for at most the question under way.
    ~SystemBusWatch();
    SystemBusWatch(const SystemBusWatch&) = delete;
    SystemBusWatch& operator=(const SystemBusWatch&) = delete;

private:
    void run(const LifetimeGuard::Handle& guard);
    // Waits `pause` unless stopped first; returns whether to go on.
    bool pauseFor(std::chrono::milliseconds pause);

    const QByteArray m_address;
    std::function<void(QDBusConnection)> m_answered;
    LifetimeGuard m_guard;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace vumo::platform
