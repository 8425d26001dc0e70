#include "VumoNotch/shell/AppSettingsContext.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/bridge/ActivityBridge.h"
#include "VumoNotch/shell/AppActions.h"
#include "VumoNotch/shell/permissions/PermissionStates.h"
#include "VumoServices/brightness/BrightnessService.h"
#include "VumoServices/eventtap/EventTapService.h"
#include "VumoServices/focus/FocusService.h"
#include "VumoServices/idle/IdleService.h"
#include "VumoServices/nowplaying/NowPlayingSource.h"
// General and About panes.
#include "VumoKit/support/NotificationCenter.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/shell/onboarding/OnboardingFlow.h"

namespace vumo::app {

bool AppSettingsContext::hasAccessibility() const {
    return m_eventTap.hasAccessibility();
}

void AppSettingsContext::requestAccessibility() {
    if (!m_profile.isSandboxed()) {
        m_eventTap.requestAccessibility();
    }
}

void AppSettingsContext::setReplacesSystemHUDs(bool on) {
    m_actions.setReplacesSystemHUDs(on);
}

// Sound and Display panes.
bool AppSettingsContext::brightnessAvailable() const {
    return m_brightness.isAvailable();
}

// Now Playing, iPhone Activities and Idle & Lock panes. Before the sources are given, nothing runs
// and nothing is granted.

bool AppSettingsContext::isUniversalNowPlaying() const {
    return m_mediaAndIdle && m_mediaAndIdle->media != nullptr &&
           m_mediaAndIdle->media->capabilities().contains(services::Capability::universalNowPlaying);
}

bool AppSettingsContext::hasScreenRecording() const {
    return m_mediaAndIdle &&
           m_mediaAndIdle->permissions.state(Permission::screenRecording) == PermissionState::granted;
}

void AppSettingsContext::requestScreenRecording() {
    if (m_mediaAndIdle) {
        m_mediaAndIdle->permissions.request(Permission::screenRecording, [](bool) {});
    }
}

void AppSettingsContext::applyMirroredActivities() {
    if (!m_mediaAndIdle) {
        return;
    }
    if (m_settings.mirroredActivitiesEnabled()) {
        m_mediaAndIdle->bridge.startMirroredActivities();
    } else {
        m_mediaAndIdle->bridge.stopMirroredActivities();
    }
}

bool AppSettingsContext::isKeepingAwake() const {
    return m_mediaAndIdle && m_mediaAndIdle->idle.isKeepingAwake();
}

std::optional<kit::Date> AppSettingsContext::keepAwakeUntil() const {
    return m_mediaAndIdle ? m_mediaAndIdle->idle.keepAwakeUntil() : std::nullopt;
}

void AppSettingsContext::toggleKeepAwake() {
    m_actions.toggleKeepAwake();
}

kit::Subscription AppSettingsContext::observeKeepAwake(std::function<void()> changed) {
    if (!m_mediaAndIdle) {
        return {};
    }
    services::IdleService& idle = m_mediaAndIdle->idle;
    auto shared = std::make_shared<std::function<void()>>(std::move(changed));
    const auto call = [shared] { (*shared)(); };
    const QMetaObject::Connection started =
        QObject::connect(&idle, &services::IdleService::isKeepingAwakeChanged, &idle, call);
    const QMetaObject::Connection until =
        QObject::connect(&idle, &services::IdleService::keepAwakeUntilChanged, &idle, call);
    return kit::Subscription([started, until] {
        QObject::disconnect(started);
        QObject::disconnect(until);
    });
}

// Battery, Connectivity and Focus panes. Without the bridge (never in the running application) Bluetooth
// reads as undecided and nothing asks.
platform::BluetoothAuthorization AppSettingsContext::bluetoothAuthorization() const {
    return m_bridge ? m_bridge->bluetoothAuthorization() : platform::BluetoothAuthorization::notDetermined;
}

void AppSettingsContext::requestBluetoothPermission() {
    if (m_bridge) {
        m_bridge->requestBluetoothPermission();
    }
}

kit::Subscription AppSettingsContext::observeBluetooth(std::function<void()> changed) {
    return m_bridge ? m_bridge->observeBluetoothStatus(std::move(changed)) : kit::Subscription();
}

bool AppSettingsContext::focusHasRichIdentity() const {
    return m_focus && m_focus->hasRichIdentity();
}

// General and About panes. Before the sources are given there is no notch to rebuild, nothing to
// sync and no updater.

void AppSettingsContext::rebuildNotch() {
    if (m_generalAndAbout) {
        m_generalAndAbout->controller.rebuild();
    }
}

std::string AppSettingsContext::notchGeometryReport() const {
    return m_generalAndAbout ? m_generalAndAbout->controller.geometryReport() : std::string();
}

sync::SyncCoordinator* AppSettingsContext::syncCoordinator() {
    return m_generalAndAbout ? &m_generalAndAbout->sync : nullptr;
}

services::UpdateService* AppSettingsContext::updateService() {
    return m_generalAndAbout ? &m_generalAndAbout->updates : nullptr;
}

void AppSettingsContext::showWelcome() {
    if (m_generalAndAbout) {
        m_generalAndAbout->notifications.post(std::string(OnboardingFlow::showWelcomeNotification));
    }
}

} // namespace vumo::app
