/*
 * Asks a silent bus again and again from a worker thread until it answers, then connects and posts
 * the connection to the main thread. The destructor sets a flag under the mutex, wakes the pause
 * and joins the thread.
 */
#include "VumoPlatform/dbus/SystemBusWatch.h"

#include "VumoPlatform/dbus/SystemBusLink.h"

#include <QString>

#include <algorithm>
#include <utility>

namespace vumo::platform {

SystemBusWatch::SystemBusWatch(QByteArray address, std::function<void(QDBusConnection)> answered)
    : m_address(std::move(address)), m_answered(std::move(answered)) {
    // Started in the body, when every member that run() uses has been built.
    m_thread = std::thread([this, guard = m_guard.handle()] { run(guard); });
}

SystemBusWatch::~SystemBusWatch() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool SystemBusWatch::pauseFor(std::chrono::milliseconds pause) {
    std::unique_lock lock(m_mutex);
    // The flag is tested before waiting as well, so a stop set earlier is not missed.
    return !m_wake.wait_for(lock, pause, [this] { return m_stopping; });
}

void SystemBusWatch::run(const LifetimeGuard::Handle& guard) {
    std::chrono::milliseconds pause = firstPause;
    for (;;) {
        if (!pauseFor(pause)) {
            return;
        }
        // The pauses run 1, 2, 4, 8, 16 and then 30 seconds.
        pause = std::min(pause * 2, longestPause);
        if (!SystemBusLink::answersWithin(m_address, step)) {
            continue;
        }
        // The bus has just answered, so the handshake Qt's D-Bus thread waits for comes at once.
        const QString name = QString::fromLatin1(connectionName);
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(m_address), name);
        // A failed connection gives its name back, since Qt would otherwise return the same dead
        // one next time.
        if (!bus.isConnected()) {
            // A daemon that went away after it answered: asked again later.
            QDBusConnection::disconnectFromBus(name);
            continue;
        }
        guard.postToMain([this, bus] { m_answered(bus); });
        return;
    }
}

} // namespace vumo::platform
