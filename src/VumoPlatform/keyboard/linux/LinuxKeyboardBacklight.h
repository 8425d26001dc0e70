#pragma once

#include "VumoPlatform/keyboard/KeyboardBacklight.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>

namespace vumo::dbus {
class SignalConnection;
}

namespace vumo::platform {

class LogindSession;

// UPower's KbdBacklight where UPower offers one (it reports changes with BrightnessChanged),
// else the kernel's LED named "*::kbd_backlight", which must be polled and is written through
// the logind session. Writes never wait for an answer. Until UPower has answered, the backlight
// has no reader and counts as reporting its changes; `ready` tells when that is settled.
class LinuxKeyboardBacklight final : public QObject, public KeyboardBacklight {
public:
    LinuxKeyboardBacklight(QDBusConnection systemBus, LogindSession& session,
                           const QString& ledsRoot = QStringLiteral("/sys/class/leds"),
                           QObject* parent = nullptr);
    ~LinuxKeyboardBacklight() override;

    bool hasReader() const override;
    bool hasWriter() const override { return hasReader(); }
    float brightness() override;
    bool setBrightness(float level) override;
    bool reportsChanges() const override;
    kit::Subscription observe(std::function<void(Change)> changed) override;
    // A system bus that answered only after launch, used from now on as if it had been there from the
    // start. Main thread.
    void attach(QDBusConnection systemBus);

private:
    enum class Mode { probing, upower, led, none };

    void listen();
    void probe();
    void settle(Mode mode, int max = 0, int level = 0);
    void brightnessChanged(const QDBusMessage& message);

    LogindSession& m_session;
    QString m_ledFolder;
    QString m_ledName;
    std::unique_ptr<dbus::SignalConnection> m_changedSignal;
    kit::Signal<Change> m_changed;

    mutable std::mutex m_mutex; // guards what the readers see, and the bus the writers send on
    QDBusConnection m_bus;
    Mode m_mode = Mode::probing;
    int m_max = 0;
    int m_level = 0;
};

} // namespace vumo::platform
