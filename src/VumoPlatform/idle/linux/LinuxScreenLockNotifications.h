#pragma once

#include "VumoPlatform/idle/ScreenLockNotifications.h"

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
    LinuxScreenLockNotifications(LogindSession& session, Scheduler& scheduler, QObject* parent = nullptr);
    ~LinuxScreenLockNotifications() override;

    kit::Subscription observe(Observer observer) override;

    // True once a source is followed and its current state known.
    bool isListening() const { return m_listening; }

private:
    void followSession(const QString& path);
    void followScreenSaver();

    LogindSession& m_session;
    Scheduler& m_scheduler;
    PropertyWatch* m_sessionWatch = nullptr;
    std::unique_ptr<dbus::SignalConnection> m_screenSaverActive;
    std::optional<bool> m_lockedHint;
    kit::Signal<bool> m_events;
    bool m_listening = false;
};

} // namespace vumo::platform
