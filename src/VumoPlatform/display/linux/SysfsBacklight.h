#pragma once

#include "VumoPlatform/display/DisplayBrightness.h"

#include <QString>

namespace vumo::platform {

class LogindSession;

// The kernel's backlight class (/sys/class/backlight): the device with the largest
// max_brightness is the display's. The files are readable by anyone but writable only by root,
// so writes go through the user's logind session, without waiting for its answer. Linux has one
// backlight per panel and no display numbers: every display identifier reaches that device.
class SysfsBacklight final : public DisplayBrightness {
public:
    explicit SysfsBacklight(LogindSession& session,
                            const QString& root = QStringLiteral("/sys/class/backlight"));

    bool isBound() const override { return !m_device.isEmpty(); }
    DisplayId mainDisplay() const override { return 1; }
    std::optional<float> brightness(DisplayId display) override;
    // True when the request went to a known session.
    bool setBrightness(DisplayId display, float level) override;

    const QString& deviceName() const { return m_name; }

private:
    LogindSession& m_session;
    QString m_device; // folder of the chosen device
    QString m_name;
    qint64 m_max = 0;
};

} // namespace vumo::platform
