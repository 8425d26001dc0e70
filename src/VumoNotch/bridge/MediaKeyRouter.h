#pragma once

#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoNotch/bridge/KeyIntent.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoServices/audio/AudioService.h"
#include "VumoServices/brightness/BrightnessService.h"
#include "VumoServices/eventtap/EventTapService.h"
#include "VumoServices/keyboard/KeyboardBacklightService.h"
#include "VumoServices/profile/BuildProfile.h"

#include <QObject>

namespace vumo::app {

// Starts the media-key tap in the mode the settings and permissions allow and takes its keys: each
// brightness or illumination key is stamped as the user's intent, and while the tap intercepts, a
// level key steps its level here. Main thread only, as the tap calls its handler there.
class MediaKeyRouter final : public QObject {
public:
    // The levels the keys move; each outlives the router.
    struct Levels {
        services::AudioService& audio;
        services::BrightnessService& brightness;
        services::KeyboardBacklightService& keyboardBacklight;
    };

    // Everything given by reference outlives the router.
    MediaKeyRouter(services::EventTapService& tap, Levels levels, const kit::SettingsStore& settings,
                   const kit::ClockSource& clock, const platform::DiagnosticsLog& log,
                   services::BuildProfile profile, QObject* parent = nullptr);

    // (Re)starts the tap; a sandboxed edition never starts it.
    void start();
    const services::EventTapService::Status& status() const { return m_status; }
    // The last brightness and illumination keys, for telling the user's level changes apart.
    const KeyIntent& intent() const { return m_intent; }

    // True when the key's level was changed here, so that the tap swallows the key.
    bool handle(const services::MediaKeyEvent& event);

private:
    void trace(const QString& message) const { m_log.write(message); }

    services::EventTapService& m_tap;
    Levels m_levels;
    const kit::SettingsStore& m_settings;
    const kit::ClockSource& m_clock;
    const platform::DiagnosticsLog& m_log;
    services::BuildProfile m_profile;
    services::EventTapService::Status m_status = services::EventTapService::Status::stopped();
    // Whether the tap swallows consumed keys.
    bool m_intercepting = false;
    KeyIntent m_intent;
};

} // namespace vumo::app
