/*
 * Starts the media-key tap and decides, key by key, whether this program changes the level or
 * leaves the key to the desktop. A press is first stamped as the user's intent and logged, in
 * either mode. Only while the tap intercepts is it turned into a step, added to the current level
 * and sent to the matching service. The result of handle() tells the tap whether the key was used,
 * so it is true only after a level was set.
 */
#include "VumoNotch/bridge/MediaKeyRouter.h"

#include "VumoKit/support/RawEnum.h"
#include "VumoNotch/bridge/MediaKeyStep.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/support/QtText.h"

#include <QPointer>

namespace vumo::app {

using platform::toQString;
using services::EventTapService;

namespace {

// Whether a tap in this status swallows the keys it consumes.
bool intercepts(const EventTapService::Status& status) {
    return status.kind() == EventTapService::Status::Kind::running &&
           status.mode() == EventTapService::Mode::intercept;
}

QString statusText(const EventTapService::Status& status) {
    using Kind = EventTapService::Status::Kind;
    const QString kind = toQString(kit::rawValue(status.kind()));
    // Running adds the mode and a degraded tap adds its reason; any other kind is logged by name
    // alone.
    switch (status.kind()) {
    case Kind::running:
        return kind + QStringLiteral("(%1)").arg(toQString(kit::rawValue(status.mode())));
    case Kind::degradedToListen:
        return kind + QStringLiteral("(%1)").arg(toQString(status.reason()));
    default:
        return kind;
    }
}

} // namespace

MediaKeyRouter::MediaKeyRouter(EventTapService& tap, Levels levels, const kit::SettingsStore& settings,
                               const kit::ClockSource& clock, const platform::DiagnosticsLog& log,
                               services::BuildProfile profile, QObject* parent)
    : QObject(parent), m_tap(tap), m_levels(levels), m_settings(settings), m_clock(clock), m_log(log),
      m_profile(std::move(profile)) {}

void MediaKeyRouter::start() {
    // Returns before the tap is given its callbacks or started, so no key reaches handle() through
    // it from here.
    if (m_profile.isSandboxed()) {
        m_status = EventTapService::Status::stopped();
        m_intercepting = false;
        trace(QStringLiteral("event tap skipped \u2014 store build reads volume via CoreAudio"));
        return;
    }
    // Swallowing keys needs both the accessibility permission and the user's wish to suppress the
    // system's display. With either one missing the tap only listens.
    const auto mode = m_tap.hasAccessibility() && m_settings.suppressSystemHUD()
                          ? EventTapService::Mode::intercept
                          : EventTapService::Mode::listen;
    // Both callbacks are set before the tap starts, so that a status change or key arriving during
    // the start finds them in place.
    m_tap.onStatusChange =
        platform::weakCallback(this, [](MediaKeyRouter* router, const EventTapService::Status& status) {
            // The tap can change status after it has started, and handle() must stop stepping
            // levels as soon as it no longer swallows keys.
            router->m_intercepting = intercepts(status);
            router->trace(QStringLiteral("event tap \u2192 %1").arg(statusText(status)));
        });
    m_tap.handler = [guard = QPointer<MediaKeyRouter>(this)](const services::MediaKeyEvent& event) {
        // The QPointer turns null once the router is destroyed; the key then counts as unused.
        return guard ? guard->handle(event) : false;
    };
    m_status = m_tap.start(mode);
    m_intercepting = intercepts(m_status);
    trace(QStringLiteral("event tap start(%1) \u2192 %2")
              .arg(toQString(kit::rawValue(mode)), statusText(m_status)));
}

bool MediaKeyRouter::handle(const services::MediaKeyEvent& event) {
    // Only presses count. Acting on the release as well would step twice for one key.
    if (!event.isDown) {
        return false;
    }
    const auto now = m_clock.now();
    if (platform::isBrightness(event.key)) {
        m_intent.stamp(KeyIntent::brightness, now);
    } else if (platform::isIllumination(event.key)) {
        m_intent.stamp(KeyIntent::illumination, now);
    }
    trace(QStringLiteral("media key %1 down=true fine=%2")
              .arg(toQString(kit::rawValue(event.key)),
                   event.isFineAdjust ? QStringLiteral("true") : QStringLiteral("false")));
    // While listening the desktop applies its own step to the same key; a second one here would
    // move the level twice. The pill follows whatever level the monitors then report.
    const auto step = m_intercepting ? levelStep(event.key, event.isFineAdjust) : std::nullopt;
    // Empty while listening, and also for a key that levelStep gives no step. The stamp above has
    // been made by then, so the intent is known even when the desktop moves the level.
    if (!step) {
        return false;
    }
    switch (step->channel) {
    case LevelChannel::volume: {
        const auto state = m_levels.audio.currentState();
        // An output whose volume can't be set leaves the key unused, so the tap doesn't swallow a
        // press that changed nothing.
        if (!state.canSetVolume) {
            return false;
        }
        m_levels.audio.setVolume(state.volume + step->delta);
        return true;
    }
    case LevelChannel::brightness: {
        auto& brightness = m_levels.brightness;
        // The service is asked for its state only when it is available; a default state stands in
        // otherwise.
        const auto state = brightness.isAvailable() ? brightness.currentState() : services::BrightnessState{};
        if (!state.isAvailable) {
            return false;
        }
        brightness.set(state.level + step->delta, brightness.mainDisplay());
        return true;
    }
    case LevelChannel::keyboardBacklight: {
        auto& backlight = m_levels.keyboardBacklight;
        // The step is relative, so without a level to read there is nothing to add it to and the
        // key stays unused.
        const auto level = backlight.isAvailable() ? backlight.read() : std::nullopt;
        if (!level) {
            return false;
        }
        backlight.set(*level + step->delta);
        return true;
    }
    }
    return false;
}

} // namespace vumo::app
