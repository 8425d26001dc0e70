#pragma once

#include "VumoKit/support/ReduceMotionSetting.h"

#include <memory>
#include <string>

namespace vumo::platform {

class GSettingsBoolean;

// GNOME's "enable-animations" setting: less motion when animations are off. A desktop without the
// schema or the key keeps motion on.
class DesktopReduceMotion final : public kit::ReduceMotionSetting {
public:
    DesktopReduceMotion() : DesktopReduceMotion("org.gnome.desktop.interface", "enable-animations") {}
    DesktopReduceMotion(const std::string& schema, const std::string& key);
    ~DesktopReduceMotion() override;

    bool reduceMotion() const override;

private:
    std::unique_ptr<GSettingsBoolean> m_animations;
};

} // namespace vumo::platform
