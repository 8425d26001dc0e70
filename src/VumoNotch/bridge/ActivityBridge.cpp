// Longer than 500 lines: one router for every system monitor; each rule it applies is a pure
// function in a file of its own beside it.
#include "VumoNotch/bridge/ActivityBridge.h"
#include "VumoPlatform/workspace/FrontmostApplication.h"

#include "VumoKit/support/RawEnum.h"
#include "VumoNotch/bridge/BatteryPill.h"
#include "VumoNotch/bridge/BluetoothPill.h"
#include "VumoNotch/bridge/BrightnessPills.h"
#include "VumoNotch/bridge/CalendarPill.h"
#include "VumoNotch/bridge/FocusPill.h"
#include "VumoNotch/bridge/IdlePills.h"
#include "VumoNotch/bridge/MirroredPill.h"
#include "VumoNotch/bridge/NowPlayingPill.h"
#include "VumoNotch/bridge/SoundPill.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/support/QtText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vumo::app {

using kit::ActivityKind;
using kit::ActivityPriority;
using platform::toQString;

namespace {

QString yesNo(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The settings keep day counts as numbers, and another writer may have stored one that is no count
// of days at all: the fraction goes, and what no int can hold keeps the nearest it can.
int wholeDays(double days, int fallback) {
    if (std::isnan(days)) {
        return fallback;
    }
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(days), lo, hi));
}

} // namespace

ActivityBridge::ActivityBridge(kit::ActivityCoordinator& coordinator, kit::SettingsStore& settings,
                               ActivitySurface& surface, Services services, Environment environment,
                               QObject* parent)
    : QObject(parent), m_coordinator(coordinator), m_settings(settings), m_surface(surface),
      m_services(services), m_env(std::move(environment)),
      m_keys(services.eventTap, {services.audio, services.brightness, services.keyboardBacklight}, settings,
             m_env.clock, m_env.log, m_env.profile) {
    // A change in the calendar store reaches the events within moments; their pill waits for the next
    // upcoming-event check, so the trace tells when the change itself arrived.
    connect(&m_services.calendar, &services::CalendarService::eventsChanged, this,
            [this] { trace(QStringLiteral("calendar events=%1").arg(m_services.calendar.events().size())); });
}

template <typename T, typename Handler>
void ActivityBridge::consume(platform::NewestStream<T>& stream, Handler handler) {
    stream.consume(this, platform::weakCallback(this, [handler](ActivityBridge* bridge, const T& value) {
                       (bridge->*handler)(value);
                   }));
    m_consumers.push_back([&stream] { stream.cancel(); });
}

void ActivityBridge::start() {
    auto& s = m_services;
    applyThresholds();
    m_settingsObservation =
        m_settings.observeRevision(platform::weakCallback(this, [](ActivityBridge* bridge, std::int64_t) {
            bridge->applyThresholds();
            bridge->dropNowPlaying();
            if (bridge->m_settings.nowPlayingHideWhileSourceActive() != bridge->m_hideWhileInFrontSeen) {
                bridge->m_hideWhileInFrontSeen = !bridge->m_hideWhileInFrontSeen;
                bridge->followFront();
            }
        }));
    m_hideWhileInFrontSeen = m_settings.nowPlayingHideWhileSourceActive();
    if (s.frontmost != nullptr) {
        m_frontObservation =
            s.frontmost->observeChanges(platform::weakCallback(this, [](ActivityBridge* bridge) {
                bridge->m_front.reset();
                bridge->followFront();
            }));
    }

    s.audio.start();
    s.battery.start();
    s.focus.start();
    s.brightness.start();
    s.keyboardBacklight.start();
    trace(
        QStringLiteral("brightness source = %1, kbBacklight = %2")
            .arg(toQString(kit::rawValue(s.brightness.source())), yesNo(s.keyboardBacklight.isAvailable())));

    m_keys.start();

    s.idle.setOnLockEvent(platform::weakCallback(
        this, [](ActivityBridge* bridge, services::ScreenLockEvent event) { bridge->handleLock(event); }));
    s.idle.start();

    applyCalendarFilter();
    // The first check waits until the calendar has asked for access, if it never was, and read its events.
    s.calendar.start(
        platform::weakCallback(this, [](ActivityBridge* bridge) { bridge->checkUpcomingEvent(); }));

    if (s.media != nullptr) {
        s.media->start();
        consume(s.media->states(), &ActivityBridge::handleMedia);
    }
    consume(s.audio.states(), &ActivityBridge::handleAudio);
    consume(s.battery.events(), &ActivityBridge::handleBattery);
    consume(s.focus.states(), &ActivityBridge::handleFocus);
    consume(s.brightness.states(), &ActivityBridge::handleBrightness);
    consume(s.keyboardBacklight.levels(), &ActivityBridge::handleKeyboardBacklight);
    consume(s.bluetooth.events(), &ActivityBridge::handleBluetooth);

    m_bluetoothAuthorization = s.bluetooth.observeAuthorization(
        platform::weakCallback(this, [](ActivityBridge* bridge) { bridge->followBluetoothAuthorization(); }));
    startBluetoothWhenIdle();
    startMirroredActivities();
}

void ActivityBridge::stop() {
    for (const auto& cancel : m_consumers) {
        cancel();
    }
    m_consumers.clear();
    m_settingsObservation.reset();
    m_frontObservation.reset();
    m_bluetoothAuthorization.reset();
    if (m_bluetoothTimer != 0) {
        m_env.scheduler.cancel(m_bluetoothTimer);
        m_bluetoothTimer = 0;
    }
    auto& s = m_services;
    if (s.media != nullptr) {
        s.media->stop();
    }
    s.audio.stop();
    s.battery.stop();
    s.focus.stop();
    s.bluetooth.stop();
    s.calendar.stop();
    s.idle.stopKeepAwake();
    s.idle.stop();
    stopMirroredActivities();
}

// The low-battery warnings follow the user's thresholds, given in percent.
void ActivityBridge::applyThresholds() {
    m_services.battery.setLowBatteryThreshold(m_settings.batteryLowThreshold() / 100);
    m_services.bluetooth.setLowBatteryThreshold(m_settings.connectivityLowThreshold() / 100);
}

void ActivityBridge::startBluetoothWhenIdle() {
    if (!m_settings.activitiesEnabled()) {
        return;
    }
    if (m_env.switches.noBluetooth) {
        trace(QStringLiteral("bluetooth start skipped (VUMO_NO_BT)"));
        return;
    }
    m_bluetoothTimer = m_env.scheduler.scheduleOnce(
        bluetoothStartDelay, platform::weakCallback(this, [](ActivityBridge* bridge) {
            bridge->m_bluetoothTimer = 0;
            bridge->m_bluetoothTried = true;
            bridge->setBluetoothStatus(bridge->m_services.bluetooth.start());
            bridge->trace(QStringLiteral("bluetooth start \u2192 %1")
                              .arg(toQString(kit::rawValue(bridge->m_bluetoothStatus))));
        }));
}

void ActivityBridge::followBluetoothAuthorization() {
    using StartResult = services::BluetoothService::StartResult;
    auto& bluetooth = m_services.bluetooth;
    // Before the delayed start, or when the bridge was not to start Bluetooth at all, nothing starts here.
    if (!m_bluetoothTried) {
        return;
    }
    const bool allowed = bluetooth.authorization() == platform::BluetoothAuthorization::allowedAlways;
    if (allowed == (m_bluetoothStatus == StartResult::started)) {
        return;
    }
    if (!allowed) {
        bluetooth.stop();
    }
    setBluetoothStatus(bluetooth.start());
    trace(QStringLiteral("bluetooth %1 \u2192 %2")
              .arg(allowed ? QStringLiteral("appeared") : QStringLiteral("went away"),
                   toQString(kit::rawValue(m_bluetoothStatus))));
}

void ActivityBridge::setBluetoothStatus(services::BluetoothService::StartResult status) {
    if (std::exchange(m_bluetoothStatus, status) != status) {
        m_bluetoothStatusChanged.send();
    }
}

void ActivityBridge::requestBluetoothPermission() {
    m_services.bluetooth.requestPermission(
        platform::weakCallback(this, [](ActivityBridge* bridge, bool granted) {
            if (granted) {
                bridge->setBluetoothStatus(bridge->m_services.bluetooth.start());
            }
        }));
}

void ActivityBridge::emitPayload(const kit::ActivityPayload& payload) {
    const bool shown = m_coordinator.submit(payload);
    trace(QStringLiteral("emit %1 prio=%2 \u2192 %3")
              .arg(toQString(kit::rawValue(payload.kind())), toQString(kit::caseName(payload.priority())),
                   shown ? QStringLiteral("present") : QStringLiteral("held")));
    if (shown) {
        m_surface.present(payload);
    }
}

void ActivityBridge::sendPill(kit::ActivityPayloadFields fields) {
    emitPayload(kit::ActivityPayload(kit::Uuid::random(), std::move(fields), m_env.clock.now()));
}

void ActivityBridge::sendPill(std::optional<kit::ActivityPayloadFields> fields) {
    if (fields) {
        sendPill(std::move(*fields));
    }
}

kit::BuddyMood ActivityBridge::buddyMood() const {
    if (m_focusIsActive) {
        return kit::BuddyMood::asleep;
    }
    if (m_services.idle.isKeepingAwake()) {
        return kit::BuddyMood::caffeinated;
    }
    const auto battery = m_services.battery.currentState();
    if (battery.isPresent && battery.percentage <= tiredBelow && !battery.isPluggedIn) {
        return kit::BuddyMood::tired;
    }
    if (m_nowPlaying.isPlaying) {
        return kit::BuddyMood::listening;
    }
    if (battery.isCharging) {
        return kit::BuddyMood::charged;
    }
    return kit::BuddyMood::idle;
}

void ActivityBridge::handleAudio(const services::AudioState& state) {
    // No output at all (the sound server gone, say) is nothing a pill could show, and the output's
    // return is no change of its own: only a state other than the one before it went away shows.
    if (!state.canSetVolume && state.deviceName.empty()) {
        m_audioAway = true;
        return;
    }
    const bool returned = std::exchange(m_audioAway, false);
    const auto last = std::exchange(m_lastAudio, state);
    if (m_primed.insert("audio").second || (returned && last == state)) {
        return;
    }
    sendPill(soundPill(state, m_settings));
}

void ActivityBridge::handleBrightness(const services::BrightnessState& state) {
    if (!m_keys.intent().isRecent(KeyIntent::brightness, m_env.clock.now()) || !m_settings.displayEnabled()) {
        return;
    }
    trace(QStringLiteral("brightness event level=%1").arg(state.level));
    sendPill(displayPill(state, m_settings));
}

void ActivityBridge::handleKeyboardBacklight(double level) {
    if (m_keys.intent().isRecent(KeyIntent::illumination, m_env.clock.now())) {
        sendPill(keyboardBacklightPill(level));
    }
}

void ActivityBridge::handleBattery(const services::BatteryEvent& event) {
    sendPill(batteryPill(event, m_services.battery.currentState().timeRemaining, m_settings));
}

void ActivityBridge::handleFocus(const services::FocusModeState& state) {
    m_focusIsActive = state.isActive;
    m_focus = state;
    if (m_primed.insert("focus").second) {
        refreshPlayingPill();
        m_coordinator.setFocusActive(state.isActive);
        return;
    }
    // The pill announcing a Focus passes the gate before it closes; the one ending it after it opens.
    if (!state.isActive) {
        m_coordinator.setFocusActive(false);
    }
    refreshPlayingPill();
    sendPill(focusPill(state, m_settings));
    if (state.isActive) {
        m_coordinator.setFocusActive(true);
    }
}

void ActivityBridge::handleBluetooth(const services::BluetoothEvent& event) {
    // The devices of a Bluetooth daemon that went away end with it, and reach here after the bridge
    // has stopped following it: that is the system's Bluetooth restarting, not a device the user
    // disconnected, and shows nothing.
    if (event.kind() == services::BluetoothEvent::Kind::disconnected &&
        m_bluetoothStatus != services::BluetoothService::StartResult::started) {
        return;
    }
    sendPill(bluetoothPill(event, m_settings));
}

void ActivityBridge::handleLock(services::ScreenLockEvent event) {
    if (const auto sound = lockSound(event, m_settings)) {
        m_env.sounds.play(*sound);
    }
    sendPill(lockPill(event, m_settings));
}

void ActivityBridge::toggleKeepAwake() {
    auto& idle = m_services.idle;
    if (idle.isKeepingAwake()) {
        idle.stopKeepAwake();
        sendPill(keepAwakePill(false, std::nullopt));
        return;
    }
    const auto duration =
        kit::fromRawValue<services::KeepAwakeDuration>(kit::rawValue(m_settings.keepAwakeDuration()))
            .value_or(services::KeepAwakeDuration::indefinite);
    // The desktop grants the inhibition asynchronously; the pill tells what it answered.
    idle.startKeepAwake(duration, platform::weakCallback(this, [](ActivityBridge* bridge, bool granted) {
                            bridge->sendPill(
                                granted ? keepAwakePill(true, bridge->m_services.idle.keepAwakeUntil())
                                        : keepAwakeRefusedPill());
                        }));
}

void ActivityBridge::checkUpcomingEvent() {
    auto& calendar = m_services.calendar;
    if (calendar.access() != services::CalendarAccess::granted) {
        return;
    }
    // Meetings that start together are all announced; the coordinator shows their pills in turn.
    for (const auto& event : calendar.startingWithin(m_settings.calendarLeadMinutes() * 60)) {
        if (m_announcedEvents.insert(event.id).second) {
            sendPill(calendarPill(event, m_env.clock.now()));
        }
    }
}

void ActivityBridge::applyCalendarFilter() {
    services::CalendarFilter filter;
    for (const auto& id : m_settings.visibleCalendars()) {
        filter.visibleCalendars.insert(toQString(id));
    }
    filter.daysBehind = wholeDays(m_settings.calendarDaysBehind(), filter.daysBehind);
    filter.daysAhead = wholeDays(m_settings.calendarDaysAhead(), filter.daysAhead);
    filter.showPastEventsToday = m_settings.showPastEventsToday();
    filter.showAllDayEvents = m_settings.showAllDayEvents();
    filter.showMultiDayEvents = m_settings.showMultiDayEvents();
    m_services.calendar.setFilter(filter);
}

// With now-playing pills switched off, none may stay behind in the coordinator.
void ActivityBridge::dropNowPlaying() {
    if (m_settings.nowPlayingEnabled()) {
        return;
    }
    clearNowPlaying();
}

void ActivityBridge::clearNowPlaying() {
    const auto isMedia = [](const std::optional<kit::ActivityPayload>& p) {
        return p && p->kind() == ActivityKind::nowPlaying;
    };
    const auto& queue = m_coordinator.queue();
    const bool queued = std::any_of(queue.begin(), queue.end(), [](const kit::ActivityPayload& p) {
        return p.kind() == ActivityKind::nowPlaying;
    });
    const bool wasShown = isMedia(m_coordinator.current());
    if (!wasShown && !isMedia(m_coordinator.ambient()) && !queued) {
        return;
    }
    m_coordinator.clear(ActivityKind::nowPlaying);
    if (wasShown) {
        m_surface.showCurrent();
    }
}

void ActivityBridge::handleMedia(const services::NowPlayingState& state) {
    const bool wasPlaying = m_nowPlaying.isPlaying;
    m_nowPlaying = state;
    if (onNowPlayingChange) {
        onNowPlayingChange(state);
    }
    const bool enabled = m_settings.nowPlayingEnabled();
    m_hiddenByFront = nowPlayingHidden();
    if (!enabled) {
        dropNowPlaying();
    } else if (m_hiddenByFront) {
        clearNowPlaying();
    } else {
        presentNowPlaying(state, wasPlaying);
    }

    const QString key = state.itemKey();
    trace(QStringLiteral("media playing=%1 title=%2 key=%3 art=%4")
              .arg(yesNo(state.isPlaying), state.title.value_or(QStringLiteral("-")), key.left(24))
              .arg(state.artwork ? state.artwork->size() : 0));

    if (!state.isPlaying || key.isEmpty() || m_lastMediaItemKey == key.toStdString()) {
        return;
    }
    m_lastMediaItemKey = key.toStdString();
    if (m_primed.insert("media").second) {
        trace(QStringLiteral("media primed, suppressing first pill"));
        return;
    }
    if (enabled && !m_hiddenByFront && m_settings.nowPlayingPeekOnChange()) {
        trace(QStringLiteral("media EMIT %1").arg(state.title.value_or(QStringLiteral("-"))));
        sendPill(mediaPill(state, ActivityPriority::queued, true, m_settings.inactivityTimeout()));
    }
}

kit::ActivityPayloadFields ActivityBridge::mediaPill(const services::NowPlayingState& state,
                                                     kit::ActivityPriority priority, bool playing,
                                                     kit::TimeInterval duration) const {
    return focusInPlaceOfWaveform(nowPlayingPill(state, priority, playing, duration), m_focus,
                                  m_settings.focusReplaceWaveform());
}

// The playing pill follows a Focus coming or going where it waits, and in place while it shows. Called while
// the Focus gate is open, so the replacement passes it.
void ActivityBridge::refreshPlayingPill() {
    if (!m_nowPlaying.isPlaying || !m_settings.nowPlayingEnabled() || m_hiddenByFront) {
        return;
    }
    auto playing = kit::ActivityPayload(
        kit::Uuid::random(),
        mediaPill(m_nowPlaying, ActivityPriority::ambient, true, nowPlayingAmbientDuration),
        m_env.clock.now());
    const auto& current = m_coordinator.current();
    const bool shown = current && current->kind() == ActivityKind::nowPlaying &&
                       current->priority() == ActivityPriority::ambient;
    m_coordinator.setAmbient(playing);
    if (shown) {
        emitPayload(playing);
    }
}

void ActivityBridge::presentNowPlaying(const services::NowPlayingState& state, bool wasPlaying) {
    const auto& current = m_coordinator.current();
    const bool showsMedia = current && current->kind() == ActivityKind::nowPlaying;
    if (state.isPlaying) {
        auto playing = kit::ActivityPayload(
            kit::Uuid::random(), mediaPill(state, ActivityPriority::ambient, true, nowPlayingAmbientDuration),
            m_env.clock.now());
        if (!current || (showsMedia && !wasPlaying)) {
            emitPayload(playing);
        } else {
            m_coordinator.setAmbient(std::move(playing));
        }
    } else {
        if (wasPlaying && showsMedia) {
            sendPill(mediaPill(state, ActivityPriority::ambient, false, m_settings.inactivityTimeout()));
        }
        m_coordinator.setAmbient(std::nullopt);
    }
}

bool ActivityBridge::nowPlayingHidden() const {
    const bool hide = m_settings.nowPlayingHideWhileSourceActive();
    if (!hide || m_services.frontmost == nullptr) {
        return false;
    }
    if (!m_front) {
        m_front = m_services.frontmost->applicationId();
    }
    return nowPlayingHiddenByFront(hide, m_nowPlaying, *m_front);
}

// The pill leaves when the player comes to the front and, while it still plays, returns when the
// player leaves it, as it would have shown had it never been hidden.
void ActivityBridge::followFront() {
    const bool hidden = nowPlayingHidden();
    if (hidden == m_hiddenByFront) {
        return;
    }
    m_hiddenByFront = hidden;
    trace(QStringLiteral("media %1 by the application in front").arg(hidden ? "hidden" : "shown"));
    if (hidden) {
        clearNowPlaying();
    } else if (m_settings.nowPlayingEnabled() && m_nowPlaying.isPlaying) {
        presentNowPlaying(m_nowPlaying, false);
    }
}

void ActivityBridge::startEventTap() {
    m_keys.start();
}

void ActivityBridge::startMirroredActivities() {
    services::MirroredActivityService* service = m_services.mirrored;
    if (!m_settings.mirroredActivitiesEnabled() || service == nullptr) {
        return;
    }
    if (!m_env.profile.has(services::Capability::mirroredActivities) || !service->hasAccessibility()) {
        return;
    }
    if (!m_mirroredObserving) {
        m_mirroredObserving = true;
        consume(service->events(), &ActivityBridge::handleMirrored);
    }
    service->start();
    trace(QStringLiteral("mirrored activities started, capture=%1").arg(yesNo(service->canCapture())));
}

// The service reports every activity it knew as gone while stopping; those reports find nothing left.
void ActivityBridge::stopMirroredActivities() {
    if (m_services.mirrored != nullptr) {
        m_services.mirrored->stop();
    }
    stopMirroredReassert();
    m_mirroredActivities.clear();
    clearMirroredPills();
}

void ActivityBridge::handleMirrored(const services::MirroredActivityEvent& event) {
    if (const auto* gone = std::get_if<services::MirroredActivityDisappeared>(&event)) {
        m_mirroredActivities.erase(gone->identifier);
        // While others remain, the vanished activity's pill runs out by itself.
        if (m_mirroredActivities.empty()) {
            stopMirroredReassert();
            clearMirroredPills();
        }
        return;
    }
    const auto* appeared = std::get_if<services::MirroredActivityAppeared>(&event);
    const auto* changed = std::get_if<services::MirroredActivityChanged>(&event);
    const services::MirroredActivity& activity = appeared ? appeared->activity : changed->activity;
    auto [it, added] = m_mirroredActivities.try_emplace(
        activity.identifier, MirroredEntry{kit::Uuid::random(), m_env.clock.now(), activity});
    if (!added) {
        it->second.activity = activity;
    }
    emitPayload(mirroredPayload(it->second));
    startMirroredReassert();
}

kit::ActivityPayload ActivityBridge::mirroredPayload(const MirroredEntry& entry) const {
    return kit::ActivityPayload(entry.payloadID, mirroredPill(entry.activity, m_settings), entry.createdAt);
}

// The leftmost activity is the one whose pixels are streamed; re-submitting it every two seconds
// keeps its pill up for as long as it exists.
void ActivityBridge::startMirroredReassert() {
    if (m_mirroredReassert != 0) {
        return;
    }
    m_mirroredReassert = m_env.scheduler.scheduleRepeating(
        mirroredReassertInterval, platform::weakCallback(this, [](ActivityBridge* bridge) {
            std::vector<const MirroredEntry*> entries;
            for (const auto& [identifier, entry] : bridge->m_mirroredActivities) {
                entries.push_back(&entry);
            }
            if (entries.empty()) {
                return;
            }
            std::stable_sort(entries.begin(), entries.end(),
                             [](const MirroredEntry* a, const MirroredEntry* b) {
                                 return a->activity.frame.minX() < b->activity.frame.minX();
                             });
            bridge->emitPayload(bridge->mirroredPayload(*entries.front()));
        }));
}

void ActivityBridge::stopMirroredReassert() {
    m_env.scheduler.cancel(std::exchange(m_mirroredReassert, 0));
}

// Shown or waiting, they go at once.
void ActivityBridge::clearMirroredPills() {
    const auto& current = m_coordinator.current();
    const bool wasShown = current && current->kind() == ActivityKind::mirroredActivity;
    m_coordinator.clear(ActivityKind::mirroredActivity);
    if (wasShown) {
        m_surface.showCurrent();
    }
}

} // namespace vumo::app
