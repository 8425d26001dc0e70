#pragma once

#include "VumoPlatform/focus/DoNotDisturbSource.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vumo::platform {

class GSettingsBoolean;
class Scheduler;

// GNOME's notification setting (do not disturb = banners off), followed through GIO; where that
// schema is not installed, the Inhibited property of the notification server on the session bus.
class LinuxDoNotDisturbSource final : public QObject, public DoNotDisturbSource {
public:
    explicit LinuxDoNotDisturbSource(Scheduler& scheduler, QObject* parent = nullptr);
    ~LinuxDoNotDisturbSource() override;

    kit::Subscription observe(std::function<void()> observer) override;
    std::optional<bool> isEnabled() const override;

private:
    void followNotificationServer(Scheduler& scheduler);

    kit::Signal<> m_changes;
    std::unique_ptr<GSettingsBoolean> m_banners;
    kit::Subscription m_bannersWatch;
    std::optional<bool> m_inhibited;
};

} // namespace vumo::platform
