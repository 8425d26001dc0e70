#pragma once

#include "VumoPlatform/focus/DoNotDisturbSource.h"

#include <QObject>

#include <optional>

struct _GSettings;

namespace vumo::platform {

class PropertyWatch;
class Scheduler;

// GNOME's notification setting (do not disturb = banners off), followed through GIO; where that
// schema is not installed, the Inhibited property of the notification server on the session bus.
// GIO's change signals arrive through Qt's GLib event dispatcher on the main thread.
class LinuxDoNotDisturbSource final : public QObject, public DoNotDisturbSource {
public:
    explicit LinuxDoNotDisturbSource(Scheduler& scheduler, QObject* parent = nullptr);
    ~LinuxDoNotDisturbSource() override;

    kit::Subscription observe(std::function<void()> observer) override;
    std::optional<bool> isEnabled() const override;

private:
    static void settingChanged(_GSettings* settings, const char* key, void* self);
    void followNotificationServer(Scheduler& scheduler);

    _GSettings* m_settings = nullptr;
    unsigned long m_handler = 0;
    PropertyWatch* m_serverWatch = nullptr;
    std::optional<bool> m_inhibited;
    kit::Signal<> m_changes;
};

} // namespace vumo::platform
