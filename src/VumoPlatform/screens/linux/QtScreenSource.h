#pragma once

#include "VumoPlatform/screens/ScreenSource.h"

#include <QDBusConnection>
#include <QObject>

#include <memory>

class QScreen;

namespace vumo::dbus {
class SignalConnection;
}

namespace vumo::platform {

// The application's screens as Qt reports them, measured from its primary screen. Any screen added,
// removed, moved, resized or rescaled, a new primary screen, and the machine waking from sleep
// (logind's PrepareForSleep ending), when screens may have changed unseen, count as a change.
class QtScreenSource final : public QObject, public ScreenSource {
    Q_OBJECT
public:
    explicit QtScreenSource(QDBusConnection systemBus, QObject* parent = nullptr);
    ~QtScreenSource() override;

    // A system bus that answered only after launch, whose wakes count from now on. Main thread.
    void attach(QDBusConnection systemBus);

    std::vector<ScreenFacts> screens() const override;
    kit::Point pointerLocation() const override;
    void setChangeHandler(std::function<void()> handler) override { m_handler = std::move(handler); }

private:
    void watch(QScreen* screen);
    void changed();

    std::function<void()> m_handler;
    std::unique_ptr<dbus::SignalConnection> m_wake;
};

} // namespace vumo::platform
