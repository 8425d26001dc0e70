/*
 * Turns the states and events of the system services into pills and sends them down one road to
 * the coordinator and the surface. start() sets thresholds and filters, starts the services and
 * then attaches a handler to each stream; each handler decides whether its value deserves a pill,
 * and stop() cancels those deliveries before it stops the services. Now playing, mirrored
 * activities, media keys and the Bluetooth start are handed to helper objects. The handlers share
 * a little memory, such as which streams have already given their first value and whether a Focus
 * is active, which also feeds the buddy's mood.
 */
#include "VumoNotch/bridge/ActivityBridge.h"

#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/RawEnum.h"
#include "VumoNotch/bridge/BatteryPill.h"
#include "VumoNotch/bridge/BluetoothPill.h"
#include "VumoNotch/bridge/BrightnessPills.h"
#include "VumoNotch/bridge/CalendarPill.h"
#include "VumoNotch/bridge/FocusPill.h"
#include "VumoNotch/bridge/IdlePills.h"
#include "VumoNotch/bridge/MediaKeyRouter.h"
#include "VumoNotch/bridge/MirroredActivityFeed.h"
#include "VumoNotch/bridge/NowPlayingFeed.h"
#include "VumoNotch/bridge/PayloadRoad.h"
#include "VumoNotch/bridge/SoundPill.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/sound/SystemSounds.h"
#include "VumoPlatform/support/QtText.h"
#include "VumoServices/audio/AudioService.h"
#include "VumoServices/battery/BatteryService.h"
#include "VumoServices/brightness/BrightnessService.h"
#include "VumoServices/calendar/CalendarService.h"
#include "VumoServices/focus/FocusService.h"
#include "VumoServices/idle/IdleService.h"
#include "VumoServices/keyboard/KeyboardBacklightService.h"
#include "VumoServices/nowplaying/NowPlayingSource.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vumo::app {

using platform::toQString;

namespace {

// The settings keep day counts as numbers, and another writer may have stored one that is no count
// of days at all: the fraction goes, and what no int can hold keeps the nearest it can.
int wholeDays(double days, int fallback) {
    // NaN needs its own way out: std::clamp would hand it through unchanged, and converting it to
    // int is undefined.
    if (std::isnan(days)) {
        return fallback;
    }
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    // 7.9 gives 7, -2.5 gives -2 and 1e12 gives the largest int. The clamp comes before the cast
    // because casting a double outside int's range is undefined.
    return static_cast<int>(std::clamp(std::trunc(days), lo, hi));
}

} // namespace

// Members are initialised in the order the header declares them, which matters here: `environment`
// is moved into m_env first, so the helpers must read m_env and not the parameter, and m_road has
// to exist before the now-playing and mirrored feeds that are given it. Moving these declarations
// around in the header would break the construction.
ActivityBridge::ActivityBridge(kit::ActivityCoordinator& coordinator, kit::SettingsStore& settings,
                               ActivitySurface& surface, Services services, Environment environment,
                               QObject* parent)
    : QObject(parent), m_coordinator(coordinator), m_settings(settings), m_services(services),
      m_env(std::move(environment)),
      m_road(std::make_unique<PayloadRoad>(coordinator, surface, m_env.clock, m_env.log)),
      m_keys(std::make_unique<MediaKeyRouter>(
          services.eventTap,
          MediaKeyRouter::Levels{services.audio, services.brightness, services.keyboardBacklight}, settings,
          m_env.clock, m_env.log, m_env.profile)),
      m_bluetooth(std::make_unique<BluetoothStarter>(services.bluetooth, settings, m_env.scheduler, m_env.log,
                                                     m_env.switches.noBluetooth)),
      m_nowPlaying(std::make_unique<NowPlayingFeed>(*m_road, settings, services.frontmost, m_env.log,
                                                    [this](const services::NowPlayingState& state) {
                                                        // Looked up at each call, so the owner can set the
                                                        // callback after construction; while it is empty,
                                                        // the state is simply not passed on.
                                                        if (onNowPlayingChange) {
                                                            onNowPlayingChange(state);
                                                        }
                                                    })),
      m_mirrored(std::make_unique<MirroredActivityFeed>(*m_road, settings, services.mirrored, m_env.scheduler,
                                                        m_env.profile, m_env.log)) {
    // A change in the calendar store reaches the events within moments; their pill waits for the next
    // upcoming-event check, so the trace tells when the change itself arrived.
    connect(&m_services.calendar, &services::CalendarService::eventsChanged, this,
            [this] { trace(QStringLiteral("calendar events=%1").arg(m_services.calendar.events().size())); });
}

// Defined here because the header only forward-declares most of the helpers, and unique_ptr needs
// their complete types to delete them.
ActivityBridge::~ActivityBridge() = default;

// `handler` is a pointer to one of the bridge's member functions, called with each value the
// stream delivers. The matching cancel is stored for stop(); it holds the stream by reference, so
// the stream has to live until then.
template <typename T, typename Handler>
void ActivityBridge::consume(platform::NewestStream<T>& stream, Handler handler) {
    stream.consume(this, platform::weakCallback(this, [handler](ActivityBridge* bridge, const T& value) {
                       (bridge->*handler)(value);
                   }));
    m_consumers.push_back([&stream] { stream.cancel(); });
}

void ActivityBridge::start() {
    auto& s = m_services;
    // Set before the battery service starts, so that its first readings are already judged by the
    // user's thresholds.
    applyThresholds();
    // Any settings revision applies both thresholds again, whichever setting changed. The
    // subscription is kept in a member, and stop() drops it.
    m_settingsObservation = m_settings.observeRevision(platform::weakCallback(
        this, [](ActivityBridge* bridge, std::int64_t) { bridge->applyThresholds(); }));
    m_nowPlaying->start();

    s.audio.start();
    s.battery.start();
    s.focus.start();
    s.brightness.start();
    s.keyboardBacklight.start();
    trace(QStringLiteral("brightness source = %1, kbBacklight = %2")
              .arg(toQString(kit::rawValue(s.brightness.source())),
                   s.keyboardBacklight.isAvailable() ? QStringLiteral("true") : QStringLiteral("false")));

    // The key router steps the sound, brightness and keyboard light levels, so it starts after
    // those three services.
    m_keys->start();

    // The handler is in place before the service starts, so that a lock event right after the
    // start finds it.
    s.idle.setOnLockEvent(platform::weakCallback(
        this, [](ActivityBridge* bridge, services::ScreenLockEvent event) { bridge->handleLock(event); }));
    s.idle.start();

    // The filter goes in before the calendar starts, so that the first reading of events follows
    // the user's settings.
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

    // Bluetooth starts later than the rest; its events already have their consumer by then.
    m_bluetooth->start();
    m_mirrored->start();
}

void ActivityBridge::stop() {
    // Deliveries end first, so that nothing the services report while they are being stopped
    // reaches a handler and becomes a pill. Clearing the list makes a second stop() cancel
    // nothing.
    for (const auto& cancel : m_consumers) {
        cancel();
    }
    m_consumers.clear();
    m_mirrored->stopDelivery();
    m_settingsObservation.reset();
    m_nowPlaying->stop();
    // The starter stops before the service it starts, which is stopped further down.
    m_bluetooth->stop();
    auto& s = m_services;
    if (s.media != nullptr) {
        s.media->stop();
    }
    s.audio.stop();
    s.battery.stop();
    s.focus.stop();
    s.bluetooth.stop();
    s.calendar.stop();
    // Keep-awake is released while the idle service is still running.
    s.idle.stopKeepAwake();
    s.idle.stop();
    m_mirrored->stop();
}

void ActivityBridge::trace(const QString& message) const {
    m_env.log.write(message);
}

// The low-battery warnings follow the user's thresholds, given in percent.
void ActivityBridge::applyThresholds() {
    m_services.battery.setLowBatteryThreshold(m_settings.batteryLowThreshold() / 100);
    m_services.bluetooth.setLowBatteryThreshold(m_settings.connectivityLowThreshold() / 100);
}

// This is the starter's view, the same one handleBluetooth consults before it shows a
// disconnection.
services::BluetoothService::StartResult ActivityBridge::bluetoothStatus() const {
    return m_bluetooth->status();
}

platform::BluetoothAuthorization ActivityBridge::bluetoothAuthorization() const {
    return m_services.bluetooth.authorization();
}

kit::Subscription ActivityBridge::observeBluetoothStatus(std::function<void()> changed) {
    return m_bluetooth->observeStatus(std::move(changed));
}

void ActivityBridge::requestBluetoothPermission() {
    m_bluetooth->requestPermission();
}

const services::EventTapService::Status& ActivityBridge::tapStatus() const {
    return m_keys->status();
}

const services::NowPlayingState& ActivityBridge::nowPlaying() const {
    return m_nowPlaying->state();
}

void ActivityBridge::emitPayload(const kit::ActivityPayload& payload) {
    m_road->emitPayload(payload);
}

// The first match wins, so the order of the checks is the order of importance. With a battery at
// 0.15, unplugged, and music playing, the mood is tired and not listening; an active Focus
// outranks both. A battery at exactly 0.2 already counts as tired, and charging shows only when
// nothing plays.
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
    if (nowPlaying().isPlaying) {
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
        // m_lastAudio is left alone, so that the returning output can be compared with the state
        // before it went. Returning here also leaves "audio" unprimed: when the run begins without
        // an output, the first real state is still the silent one.
        m_audioAway = true;
        return;
    }
    const bool returned = std::exchange(m_audioAway, false);
    const auto last = std::exchange(m_lastAudio, state);
    // The first state only sets the baseline. After an absence, an output that returns at volume
    // 0.5 as it left shows nothing, while one that returns at 0.7 shows a pill. Without an
    // absence, a state equal to the last one still goes through.
    if (m_primed.insert("audio").second || (returned && last == state)) {
        return;
    }
    m_road->sendPill(soundPill(state, m_settings));
}

void ActivityBridge::handleBrightness(const services::BrightnessState& state) {
    // Only a change soon after a brightness key shows a pill; brightness that moves for other
    // reasons stays silent, as does every change while the display setting is off.
    if (!m_keys->intent().isRecent(KeyIntent::brightness, m_env.clock.now()) ||
        !m_settings.displayEnabled()) {
        return;
    }
    trace(QStringLiteral("brightness event level=%1").arg(state.level));
    m_road->sendPill(displayPill(state, m_settings));
}

void ActivityBridge::handleKeyboardBacklight(double level) {
    // The same recent-key rule as for the display, but with no setting consulted here.
    if (m_keys->intent().isRecent(KeyIntent::illumination, m_env.clock.now())) {
        m_road->sendPill(keyboardBacklightPill(level));
    }
}

void ActivityBridge::handleBattery(const services::BatteryEvent& event) {
    // The remaining time is read from the service's current state, not from the event.
    m_road->sendPill(batteryPill(event, m_services.battery.currentState().timeRemaining, m_settings));
}

void ActivityBridge::handleFocus(const services::FocusModeState& state) {
    // Recorded before the early return below, so that buddyMood() is right from the first state
    // on.
    m_focusIsActive = state.isActive;
    // The first state tells how things stood at launch. A Focus that is already on must reach the
    // feed and close the coordinator's gate, but it is no change the user made, so no pill
    // follows.
    if (m_primed.insert("focus").second) {
        m_nowPlaying->followFocus(state);
        m_coordinator.setFocusActive(state.isActive);
        return;
    }
    // The pill announcing a Focus passes the gate before it closes; the one ending it after it opens.
    if (!state.isActive) {
        m_coordinator.setFocusActive(false);
    }
    m_nowPlaying->followFocus(state);
    m_road->sendPill(focusPill(state, m_settings));
    if (state.isActive) {
        m_coordinator.setFocusActive(true);
    }
}

void ActivityBridge::handleBluetooth(const services::BluetoothEvent& event) {
    // The devices of a Bluetooth daemon that went away end with it, and reach here after the bridge
    // has stopped following it: that is the system's Bluetooth restarting, not a device the user
    // disconnected, and shows nothing.
    if (event.kind() == services::BluetoothEvent::Kind::disconnected &&
        m_bluetooth->status() != services::BluetoothService::StartResult::started) {
        return;
    }
    m_road->sendPill(bluetoothPill(event, m_settings));
}

void ActivityBridge::handleLock(services::ScreenLockEvent event) {
    if (const auto sound = lockSound(event, m_settings)) {
        m_env.sounds.play(*sound);
    }
    // The pill goes to the road whether or not a sound was chosen.
    m_road->sendPill(lockPill(event, m_settings));
}

void ActivityBridge::handleMedia(const services::NowPlayingState& state) {
    m_nowPlaying->handle(state);
}

void ActivityBridge::toggleKeepAwake() {
    auto& idle = m_services.idle;
    // Turning off takes effect at once and its pill follows directly; turning on ends in the
    // callback below.
    if (idle.isKeepingAwake()) {
        idle.stopKeepAwake();
        m_road->sendPill(keepAwakePill(false, std::nullopt));
        return;
    }
    // The settings and the service have separate enums that meet in their raw values. A raw value
    // the service does not know becomes indefinite.
    const auto duration =
        kit::fromRawValue<services::KeepAwakeDuration>(kit::rawValue(m_settings.keepAwakeDuration()))
            .value_or(services::KeepAwakeDuration::indefinite);
    // The desktop grants the inhibition asynchronously; the pill tells what it answered.
    idle.startKeepAwake(duration, platform::weakCallback(this, [](ActivityBridge* bridge, bool granted) {
                            // The end time is read only once the request was granted; a refusal
                            // gets a pill of its own.
                            bridge->m_road->sendPill(
                                granted ? keepAwakePill(true, bridge->m_services.idle.keepAwakeUntil())
                                        : keepAwakeRefusedPill());
                        }));
}

void ActivityBridge::checkUpcomingEvent() {
    auto& calendar = m_services.calendar;
    // Without access nothing is marked as announced, so the events can still be announced by a
    // check after access is granted.
    if (calendar.access() != services::CalendarAccess::granted) {
        return;
    }
    // Meetings that start together are all announced; the coordinator shows their pills in turn.
    for (const auto& event : calendar.startingWithin(m_settings.calendarLeadMinutes() * 60)) {
        // The insertion succeeds only for an id not seen before, so repeated checks within the
        // lead time announce an event once. An event that is moved but keeps its id is not
        // announced again.
        if (m_announcedEvents.insert(event.id).second) {
            m_road->sendPill(calendarPill(event, m_env.clock.now()));
        }
    }
}

void ActivityBridge::applyCalendarFilter() {
    services::CalendarFilter filter;
    for (const auto& id : m_settings.visibleCalendars()) {
        filter.visibleCalendars.insert(toQString(id));
    }
    // The filter's own default is the fallback, read before the assignment replaces it; it is used
    // only when the stored number is NaN. Negative counts pass through as they are.
    filter.daysBehind = wholeDays(m_settings.calendarDaysBehind(), filter.daysBehind);
    filter.daysAhead = wholeDays(m_settings.calendarDaysAhead(), filter.daysAhead);
    filter.showPastEventsToday = m_settings.showPastEventsToday();
    filter.showAllDayEvents = m_settings.showAllDayEvents();
    filter.showMultiDayEvents = m_settings.showMultiDayEvents();
    m_services.calendar.setFilter(filter);
}

void ActivityBridge::startEventTap() {
    m_keys->start();
}

void ActivityBridge::startMirroredActivities() {
    m_mirrored->start();
}

void ActivityBridge::stopMirroredActivities() {
    m_mirrored->stop();
}

} // namespace vumo::app
