#pragma once

#include "VumoUI/motion/ReduceMotionSetting.h"

#include <string>

namespace vumo::ui {

// GNOME's "enable-animations" setting: less motion when animations are off. A desktop without the
// schema or the key keeps motion on.
class DesktopReduceMotion final : public ReduceMotionSetting {
public:
    DesktopReduceMotion() : DesktopReduceMotion("org.gnome.desktop.interface", "enable-animations") {}
    DesktopReduceMotion(const std::string& schema, const std::string& key);
    ~DesktopReduceMotion() override;
    DesktopReduceMotion(const DesktopReduceMotion&) = delete;
    DesktopReduceMotion& operator=(const DesktopReduceMotion&) = delete;

    bool reduceMotion() const override;

private:
    void* m_settings = nullptr; // GSettings*, kept out of the header so GLib stays out of Qt sources
    std::string m_key;
};

} // namespace vumo::ui
