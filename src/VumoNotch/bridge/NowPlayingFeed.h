#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoKit/support/Signal.h"
#include "VumoServices/focus/FocusModeState.h"
#include "VumoServices/nowplaying/NowPlayingState.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace vumo::kit {
class SettingsStore;
}
namespace vumo::platform {
class DiagnosticsLog;
class FrontmostApplication;
} // namespace vumo::platform

namespace vumo::app {

class PayloadRoad;

// What plays, as pills: the ambient one while playing, a paused one once, and a peek at every new
// item; none while now-playing pills are off or the player is the application in front. The
// playing pill follows a Focus when the user lets the Focus take the waveform's place. Main thread
// only.
class NowPlayingFeed final : public QObject {
public:
    // Everything given by reference outlives the feed; `frontmost` is none when nothing tells which
    // application is in front, and then the pill never hides. `changed` is called with every state,
    // also when no pill follows.
    NowPlayingFeed(PayloadRoad& road, kit::SettingsStore& settings, platform::FrontmostApplication* frontmost,
                   const platform::DiagnosticsLog& log,
                   std::function<void(const services::NowPlayingState&)> changed, QObject* parent = nullptr);

    // Follows the settings and the application in front.
    void start();
    void stop();

    void handle(const services::NowPlayingState& state);
    // The Focus the playing pill shows in place of its waveform; the pill follows at once.
    void followFocus(const services::FocusModeState& focus);
    const services::NowPlayingState& state() const { return m_state; }

private:
    void dropNowPlaying();
    void clearNowPlaying();
    // Now playing, ambient or peeking, stays away while the player is the application in front.
    bool nowPlayingHidden() const;
    // Shows or drops the playing pill as the front application and the settings now allow.
    void followFront();
    // The pills a now-playing state gives: the ambient one while playing, the paused one once.
    void presentNowPlaying(const services::NowPlayingState& state, bool wasPlaying);
    // The now-playing pill as the Focus now shows it.
    kit::ActivityPayloadFields mediaPill(const services::NowPlayingState& state,
                                         kit::ActivityPriority priority, bool playing,
                                         kit::TimeInterval duration) const;
    void refreshPlayingPill();
    void trace(const QString& message) const;

    PayloadRoad& m_road;
    kit::SettingsStore& m_settings;
    platform::FrontmostApplication* m_frontmost;
    const platform::DiagnosticsLog& m_log;
    std::function<void(const services::NowPlayingState&)> m_changed;

    std::optional<std::string> m_lastMediaItemKey;
    bool m_primed = false;            // the first item was seen
    services::FocusModeState m_focus; // the latest, for the playing pill
    services::NowPlayingState m_state;
    kit::Subscription m_settingsObservation;
    kit::Subscription m_frontObservation;
    bool m_hiddenByFront = false;
    bool m_hideWhileInFrontSeen = false;
    // The application in front, read once per change of the active window and only while asked for.
    mutable std::optional<std::optional<QString>> m_front;
};

} // namespace vumo::app
