/*
 * Holds copies of what the settings context reports, so the panes can bind to them and hear of
 * changes. The facts fall into three groups, each with its own signal: `changed`,
 * `nowPlayingFactsChanged` and `keepAwakeChanged`. Each refresh reads the context, compares,
 * stores and then emits only on a difference. Keep-awake and Bluetooth are also observed; the rest
 * is read again by `refresh()` or after a request.
 */
#include "VumoNotch/settings/PaneFacts.h"

#include "VumoNotch/core/permissions/BluetoothPermission.h"
#include "VumoNotch/settings/KeepAwakeStatus.h"
#include "VumoNotch/settings/SettingWatcher.h"
#include "VumoNotch/settings/SettingsContext.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/support/QtText.h"

#include <utility>

namespace vumo::app {

PaneFacts::PaneFacts(SettingsContext& context, QObject* parent) : QObject(parent), m_context(context) {
    refresh();
    // Now Playing, iPhone Activities and Idle & Lock panes.
    m_keepAwakeObservation = m_context.observeKeepAwake([this] { refreshKeepAwake(); });
    refreshKeepAwake();
    // The watcher is a temporary; the subscription it returns is what keeps the watch going.
    m_mirroringWatch = SettingWatcher(m_context.settings())
                           .watch(&kit::SettingsStore::mirroredActivitiesEnabled,
                                  [this](bool) { m_context.applyMirroredActivities(); });
    // Battery, Connectivity and Focus panes.
    m_bluetoothWatch = m_context.observeBluetooth(platform::weakCallback(this, [](PaneFacts* facts) {
        if (facts->refreshActivityFacts()) {
            emit facts->changed();
        }
    }));
}

bool PaneFacts::sandboxed() const {
    return m_context.profile().isSandboxed();
}

// `refreshActivityFacts` stands to the left of the `||` so that it runs even when an earlier fact
// has changed; on the right it would be skipped and its facts would stay old. All these facts
// share one `changed`, emitted after the last is stored.
void PaneFacts::refresh() {
    bool changes = false;
    const auto take = [&changes](auto& member, auto value) {
        if (value != member) {
            member = value;
            changes = true;
        }
    };
    take(m_canSuppress, m_context.hasAccessibility());
    // Sound and Display panes.
    take(m_brightnessAvailable, m_context.brightnessAvailable());
    // Battery, Connectivity and Focus panes.
    changes = refreshActivityFacts() || changes;
    if (changes) {
        emit changed();
    }
    refreshNowPlayingFacts();
}

// In a sandbox no request is made, but the facts are still read again.
void PaneFacts::requestAccessibility() {
    if (!sandboxed()) {
        m_context.requestAccessibility();
    }
    // Linux asks nobody: the answer is there at once.
    refresh();
}

void PaneFacts::setReplacesSystemHUDs(bool on) {
    m_context.setReplacesSystemHUDs(on);
}

// Now Playing, iPhone Activities and Idle & Lock panes.

void PaneFacts::refreshNowPlayingFacts() {
    const bool universal = m_context.isUniversalNowPlaying();
    const bool screenRecording = m_context.hasScreenRecording();
    if (universal != m_isUniversal || screenRecording != m_screenRecording) {
        m_isUniversal = universal;
        m_screenRecording = screenRecording;
        emit nowPlayingFactsChanged();
    }
}

void PaneFacts::refreshKeepAwake() {
    const bool keepingAwake = m_context.isKeepingAwake();
    const KeepAwakeStatus status = keepAwakeStatus(keepingAwake, m_context.keepAwakeUntil());
    // The footnote carries the end time, so moving the end from 14:00 to 15:00 is announced though
    // the state and label stay the same. A move within one minute changes no text and emits
    // nothing.
    if (keepingAwake != m_keepingAwake || status.label != m_keepAwakeLabel ||
        status.footnote != m_keepAwakeFootnote) {
        m_keepingAwake = keepingAwake;
        m_keepAwakeLabel = status.label;
        m_keepAwakeFootnote = status.footnote;
        emit keepAwakeChanged();
    }
}

void PaneFacts::requestScreenRecording() {
    m_context.requestScreenRecording();
    refreshNowPlayingFacts();
}

// Nothing is read back here: the keep-awake observation set up in the constructor brings the new
// state.
void PaneFacts::toggleKeepAwake() {
    m_context.toggleKeepAwake();
}

// Battery, Connectivity and Focus panes.

bool PaneFacts::refreshActivityFacts() {
    const PermissionState bluetooth = bluetoothPermissionState(m_context.bluetoothAuthorization());
    const bool richIdentity = m_context.focusHasRichIdentity();
    // Compared before the members are overwritten. The result is returned rather than announced,
    // which lets `refresh()` join it with its other facts in one signal.
    const bool differs = bluetooth != m_bluetoothPermission || richIdentity != m_hasRichIdentity;
    m_bluetoothPermission = bluetooth;
    m_hasRichIdentity = richIdentity;
    return differs;
}

QString PaneFacts::bluetoothPermissionName() const {
    return platform::toQString(kit::rawValue(m_bluetoothPermission));
}

void PaneFacts::requestBluetoothPermission() {
    m_context.requestBluetoothPermission();
}

// This and the accessors after it return the same context object, each as a different base class,
// so a pane model is handed only the part it works with.
SettingsCore& PaneFacts::core() const {
    return m_context;
}

RudaPanesContext& PaneFacts::rudaPanes() const {
    return m_context;
}

AppsPanesContext& PaneFacts::appsPanes() const {
    return m_context;
}

InformationPanesContext& PaneFacts::informationPanes() const {
    return m_context;
}

GeneralAndAboutPanesContext& PaneFacts::generalAndAboutPanes() const {
    return m_context;
}

} // namespace vumo::app
