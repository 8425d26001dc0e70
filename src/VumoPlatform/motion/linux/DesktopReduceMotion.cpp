/*
 * Inverts the desktop's animations setting, which is opened once at construction; while none is
 * open, the answer is false.
 */
#include "VumoPlatform/motion/linux/DesktopReduceMotion.h"

#include "VumoPlatform/gsettings/GSettingsBoolean.h"

namespace vumo::platform {

DesktopReduceMotion::DesktopReduceMotion(const std::string& schema, const std::string& key)
    : m_animations(GSettingsBoolean::open(schema, key)) {}

// Defined here because the header only forward-declares GSettingsBoolean, which unique_ptr must
// see whole to delete.
DesktopReduceMotion::~DesktopReduceMotion() = default;

bool DesktopReduceMotion::reduceMotion() const {
    return m_animations && !m_animations->value();
}

} // namespace vumo::platform
