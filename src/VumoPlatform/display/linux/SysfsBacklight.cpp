/*
 * Picks one backlight device at construction and converts between its raw integer steps and a
 * fraction from 0 to 1. Reads go straight to the device's sysfs files, while writes are handed to
 * the logind session with the device name and the scaled step. When no device was found, both
 * refuse.
 */
#include "VumoPlatform/display/linux/SysfsBacklight.h"

#include "VumoPlatform/dbus/LogindSession.h"
#include "VumoPlatform/sysfs/SysfsAttribute.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace vumo::platform {

SysfsBacklight::SysfsBacklight(LogindSession& session, const QString& root) : m_session(session) {
    const QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = dir.filePath(name);
        const auto max = readSysfsInteger(folder + QStringLiteral("/max_brightness"));
        // Starting from 0, the strict comparison skips a maximum of 0, so a chosen device never
        // causes a division by zero, and a tie goes to the first name.
        if (max && *max > m_max) {
            m_max = *max;
            m_device = folder;
            m_name = name;
        }
    }
}

std::optional<float> SysfsBacklight::brightness(DisplayId) {
    if (m_device.isEmpty()) {
        return std::nullopt;
    }
    // actual_brightness is what the hardware shows; some drivers only have brightness.
    auto value = readSysfsInteger(m_device + QStringLiteral("/actual_brightness"));
    if (!value) {
        value = readSysfsInteger(m_device + QStringLiteral("/brightness"));
    }
    if (!value) {
        return std::nullopt;
    }
    // A driver may report a value beyond its own maximum; the level stays a fraction.
    return static_cast<float>(std::clamp(static_cast<double>(*value) / static_cast<double>(m_max), 0.0, 1.0));
}

bool SysfsBacklight::setBrightness(DisplayId, float level) {
    if (m_device.isEmpty() || !std::isfinite(level)) {
        return false;
    }
    const double clamped = std::clamp(static_cast<double>(level), 0.0, 1.0);
    // With a maximum of 255, a level of 0.5 gives 127.5, which lround makes 128.
    return m_session.setBrightness(QStringLiteral("backlight"), m_name,
                                   static_cast<quint32>(std::lround(clamped * static_cast<double>(m_max))));
}

} // namespace vumo::platform
