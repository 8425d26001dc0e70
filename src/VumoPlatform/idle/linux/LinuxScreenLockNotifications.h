#pragma once

#include "VumoPlatform/idle/ScreenLockNotifications.h"

#include <QDBusConnection>
#include <QObject>

#include <memory>
#include <optional>

namespace vumo::dbus {
class SignalConnection;
}

namespace vumo::platform {

class LogindSession;
class PropertyWatch;
class Scheduler;

// Follows one source per session, so that one lock gives one notification: changes of the session's
// LockedHint in logind (what screen lockers set), else the ActiveChanged signal of the desktop's
// screen saver (GNOME's, else the freedesktop one). The source is looked up without blocking.
class LinuxScreenLockNotifications final : public QObject, public ScreenLockNotifications {
public:
    LinuxScreenLockNotifications(QDBusConnection systemBus, LogindSession& session, Scheduler& scheduler,
                                 QObject* parent = nullptr);
    ~LinuxScreenLockNotifications() override;

    kit::Subscription observe(Observer observer) override;
    // A system bus that answered only after launch, used from now on as if it had been there from the
    // start: a session found on it is followed in place of the screen saver. Main thread; after the
    // session's own attach().
    void attach(QDBusConnection systemBus);

    // True once a source is followed and its current state known.
    bool isListening() const { return m_listening; }

private:
    // The session once it is known, else the screen saver.
    void chooseSource();
    void followSession(const QString& path);
    void followScreenSaver();

    QDBusConnection m_bus;
    LogindSession& m_session;
    Scheduler& m_scheduler;
    std::unique_ptr<PropertyWatch> m_sessionWatch;
    std::unique_ptr<dbus::SignalConnection> m_screenSaverActive;
    std::optional<bool> m_lockedHint;
    kit::Signal<bool> m_events;
    bool m_listening = false;
};

} // namespace vumo::platform
