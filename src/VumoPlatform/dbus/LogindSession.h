#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <mutex>
#include <vector>

namespace vumo::platform {

// The logind session this process runs in, looked up without blocking: by XDG_SESSION_ID, else by
// the process id. Through it an ordinary user may set backlight and LED brightness, which the
// kernel's sysfs files allow only to root.
class LogindSession final : public QObject {
public:
    // Starts the lookup at once.
    explicit LogindSession(QDBusConnection systemBus, QObject* parent = nullptr);

    // Looks up again after a failed lookup; does nothing while one is under way or once the
    // session is known. Main thread. `done`, when given, runs on the main thread once the lookup has
    // ended, found or not (at once when the session is already known).
    void resolve(std::function<void()> done = {});
    // Any thread.
    bool isKnown() const;
    QString path() const;
    // Session.SetBrightness(subsystem, name, value), sent without waiting for the answer. False
    // when no session is known: nothing is sent, and the session is looked up again for the next
    // request. Any thread.
    bool setBrightness(const QString& subsystem, const QString& name, quint32 value);
    // A system bus that answered only after launch, used from now on as if it had been there from the
    // start. Main thread.
    void attach(QDBusConnection systemBus);

private:
    void lookUpByPid();
    void found(const QString& path);
    QDBusConnection bus() const;

    mutable std::mutex m_mutex; // guards the bus and the path
    QDBusConnection m_bus;
    QString m_path;
    bool m_resolving = false;
    std::vector<std::function<void()>> m_waiting;
};

} // namespace vumo::platform
