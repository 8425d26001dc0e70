#include "VumoNotch/bridge/ActivityBridge.h"

#include "VumoKit/support/RawEnum.h"
#include "VumoNotch/support/Logging.h"
#include "VumoPlatform/runtime/MainThread.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vumo::app {

using kit::ActivityKind;
using kit::ActivityPriority;
using kit::TintName;
using services::BatteryEvent;
using services::BluetoothEvent;
using services::EventTapService;
using services::MediaKey;

namespace {

constexpr kit::TimeInterval nowPlayingAmbientDuration = 3600;

kit::ActivityGlyph symbol(std::string name) {
    return kit::glyph::Symbol{std::move(name)};
}

kit::ActivityGlyph tinted(std::string name, TintName tint) {
    return kit::glyph::SymbolTinted{std::move(name), tint};
}

std::string_view keyName(MediaKey key) {
    switch (key) {
    case MediaKey::soundUp:
        return "soundUp";
    case MediaKey::soundDown:
        return "soundDown";
    case MediaKey::brightnessUp:
        return "brightnessUp";
    case MediaKey::brightnessDown:
        return "brightnessDown";
    case MediaKey::mute:
        return "mute";
    case MediaKey::play:
        return "play";
    case MediaKey::next:
        return "next";
    case MediaKey::previous:
        return "previous";
    case MediaKey::fast:
        return "fast";
    case MediaKey::rewind:
        return "rewind";
    case MediaKey::illuminationUp:
        return "illuminationUp";
    case MediaKey::illuminationDown:
        return "illuminationDown";
    }
    return "unknown";
}

std::string_view modeName(EventTapService::Mode mode) {
    return mode == EventTapService::Mode::intercept ? "intercept" : "listen";
}

// Whether a tap in this status swallows the keys it consumes.
bool intercepts(const EventTapService::Status& status) {
    return status.kind() == EventTapService::Status::Kind::running &&
           status.mode() == EventTapService::Mode::intercept;
}

std::string statusText(const EventTapService::Status& status) {
    using Kind = EventTapService::Status::Kind;
    switch (status.kind()) {
    case Kind::running:
        return "running(" + std::string(modeName(status.mode())) + ")";
    case Kind::degradedToListen:
        return "degradedToListen(" + status.reason() + ")";
    case Kind::stopped:
        return "stopped";
    case Kind::needsInputMonitoring:
        return "needsInputMonitoring";
    case Kind::needsAccessibility:
        return "needsAccessibility";
    }
    return "stopped";
}

std::string_view startResultName(services::BluetoothService::StartResult result) {
    using Result = services::BluetoothService::StartResult;
    switch (result) {
    case Result::started:
        return "started";
    case Result::needsPermission:
        return "needsPermission";
    case Result::denied:
        return "denied";
    }
    return "needsPermission";
}

std::string_view audioSymbol(const services::AudioState& state) {
    return state.isMuted ? std::string_view{"speaker.slash.fill"} : services::symbol(state.transport);
}

// A level shown as a bar, or as a percentage where the user asked for one.
kit::ActivityTrailing levelTrailing(double level, bool asPercentage) {
    if (asPercentage) {
        return kit::trailing::Percent{level};
    }
    return kit::trailing::Bar{level};
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<std::string> toStd(const std::optional<QString>& text) {
    if (!text) {
        return std::nullopt;
    }
    return text->toStdString();
}

} // namespace

void ActivityBridge::KeyIntent::stamp(std::string_view channel, kit::Date now) {
    std::lock_guard guard(lock);
    stamps.insert_or_assign(std::string(channel), now);
}

bool ActivityBridge::KeyIntent::isRecent(std::string_view channel, kit::Date now) const {
    std::optional<kit::Date> stamp;
    {
        std::lock_guard guard(lock);
        if (const auto it = stamps.find(channel); it != stamps.end()) {
            stamp = it->second;
        }
    }
    return stamp && now - *stamp < window;
}

ActivityBridge::ActivityBridge(kit::ActivityCoordinator& coordinator, kit::SettingsStore& settings,
                               Surface surface, Services services, Environment environment, QObject* parent)
    : QObject(parent), m_coordinator(coordinator), m_settings(settings), m_surface(std::move(surface)),
      m_services(std::move(services)), m_env(std::move(environment)) {}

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
        }));

    s.audio.start();
    s.battery.start();
    s.focus.start();
    s.brightness.start();
    s.keyboardBacklight.start();
    trace(QStringLiteral("brightness source = %1, kbBacklight = %2")
              .arg(fromUtf8(kit::rawValue(s.brightness.source())),
                   s.keyboardBacklight.isAvailable() ? QStringLiteral("true") : QStringLiteral("false")));

    startEventTap();

    s.idle.setOnLockEvent(platform::weakCallback(
        this, [](ActivityBridge* bridge, services::ScreenLockEvent event) { bridge->handleLock(event); }));
    s.idle.start();

    if (auto* media = s.media.source) {
        const bool passed = !s.media.selfTest || s.media.selfTest(mediaSelfTestTimeout);
        trace(QStringLiteral("media adapter present, selfTest=%1 at %2")
                  .arg(passed ? QStringLiteral("true") : QStringLiteral("false"), s.media.path));
        if (passed) {
            media->start();
            consume(media->states(), &ActivityBridge::handleMedia);
        } else {
            qCWarning(notchLog).noquote()
                << QStringLiteral("[VumoNotch] media adapter self-test failed \u2014 falling back");
        }
    }

    consume(s.audio.states(), &ActivityBridge::handleAudio);
    consume(s.battery.events(), &ActivityBridge::handleBattery);
    consume(s.focus.states(), &ActivityBridge::handleFocus);
    consume(s.brightness.states(), &ActivityBridge::handleBrightness);
    consume(s.keyboardBacklight.levels(), &ActivityBridge::handleKeyboardBacklight);
    consume(s.bluetooth.events(), &ActivityBridge::handleBluetooth);

    startBluetoothWhenIdle();
}

void ActivityBridge::stop() {
    for (const auto& cancel : m_consumers) {
        cancel();
    }
    m_consumers.clear();
    m_settingsObservation.reset();
    if (m_bluetoothTimer != 0) {
        m_env.scheduler.cancel(m_bluetoothTimer);
        m_bluetoothTimer = 0;
    }
    auto& s = m_services;
    if (s.media.source) {
        s.media.source->stop();
    }
    s.audio.stop();
    s.battery.stop();
    s.focus.stop();
    s.bluetooth.stop();
    s.idle.stopKeepAwake();
    s.idle.stop();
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
    if (qEnvironmentVariableIsSet("VUMO_NO_BT")) {
        trace(QStringLiteral("bluetooth start skipped (VUMO_NO_BT)"));
        return;
    }
    m_bluetoothTimer = m_env.scheduler.scheduleOnce(
        bluetoothStartDelay, platform::weakCallback(this, [](ActivityBridge* bridge) {
            bridge->m_bluetoothTimer = 0;
            bridge->m_bluetoothStatus = bridge->m_services.bluetooth.start();
            bridge->trace(QStringLiteral("bluetooth start \u2192 %1")
                              .arg(fromUtf8(startResultName(bridge->m_bluetoothStatus))));
        }));
}

void ActivityBridge::requestBluetoothPermission() {
    m_services.bluetooth.requestPermission(
        platform::weakCallback(this, [](ActivityBridge* bridge, bool granted) {
            if (granted) {
                bridge->m_bluetoothStatus = bridge->m_services.bluetooth.start();
            }
        }));
}

void ActivityBridge::emitPayload(const kit::ActivityPayload& payload) {
    const bool shown = m_coordinator.submit(payload);
    trace(QStringLiteral("emit %1 prio=%2 \u2192 %3")
              .arg(fromUtf8(kit::rawValue(payload.kind())), fromUtf8(kit::caseName(payload.priority())),
                   shown ? QStringLiteral("present") : QStringLiteral("held")));
    if (shown && m_surface.present) {
        m_surface.present(payload);
    }
}

void ActivityBridge::showCurrent() {
    if (const auto& current = m_coordinator.current()) {
        if (m_surface.present) {
            m_surface.present(*current);
        }
    } else if (m_surface.activityTimedOut) {
        m_surface.activityTimedOut();
    }
}

void ActivityBridge::cycleActivity(bool forward) {
    const auto before = m_coordinator.current();
    m_coordinator.cycle(forward);
    if (m_coordinator.current() != before) {
        showCurrent();
    }
}

void ActivityBridge::dismissActivity() {
    m_coordinator.dismissCurrent();
    showCurrent();
}

kit::BuddyMood ActivityBridge::buddyMood() const {
    if (m_focusIsActive) {
        return kit::BuddyMood::asleep;
    }
    if (m_services.idle.isKeepingAwake()) {
        return kit::BuddyMood::caffeinated;
    }
    if (const auto battery = m_services.battery.currentState();
        battery.isPresent && battery.percentage <= tiredBelow && !battery.isPluggedIn) {
        return kit::BuddyMood::tired;
    }
    if (m_nowPlaying.isPlaying) {
        return kit::BuddyMood::listening;
    }
    if (m_services.battery.currentState().isCharging) {
        return kit::BuddyMood::charged;
    }
    return kit::BuddyMood::idle;
}

// MARK: media keys

void ActivityBridge::startEventTap() {
    auto& tap = m_services.eventTap;
    if (m_env.profile.isSandboxed()) {
        m_tapStatus = EventTapService::Status::stopped();
        m_intercepting = false;
        trace(QStringLiteral("event tap skipped \u2014 store build reads volume via CoreAudio"));
        return;
    }
    const auto mode = tap.hasAccessibility() && m_settings.suppressSystemHUD()
                          ? EventTapService::Mode::intercept
                          : EventTapService::Mode::listen;
    tap.onStatusChange =
        platform::weakCallback(this, [](ActivityBridge* bridge, const EventTapService::Status& status) {
            bridge->m_intercepting = intercepts(status);
            bridge->trace(QStringLiteral("event tap \u2192 %1").arg(fromUtf8(statusText(status))));
        });
    tap.handler = [guard = QPointer<ActivityBridge>(this)](const services::MediaKeyEvent& event) {
        return guard ? guard->handleMediaKey(event) : false;
    };
    m_tapStatus = tap.start(mode);
    m_intercepting = intercepts(m_tapStatus);
    trace(QStringLiteral("event tap start(%1) \u2192 %2")
              .arg(fromUtf8(modeName(mode)), fromUtf8(statusText(m_tapStatus))));
}

bool ActivityBridge::handleMediaKey(const services::MediaKeyEvent& event) {
    if (!event.isDown) {
        return false;
    }
    const auto now = m_env.clock.now();
    if (platform::isBrightness(event.key)) {
        m_keyIntent.stamp(KeyIntent::brightness, now);
    } else if (platform::isIllumination(event.key)) {
        m_keyIntent.stamp(KeyIntent::illumination, now);
    }
    trace(QStringLiteral("media key %1 down=true fine=%2")
              .arg(fromUtf8(keyName(event.key)),
                   event.isFineAdjust ? QStringLiteral("true") : QStringLiteral("false")));
    // While listening the desktop applies its own step to the same key; a second one here would
    // move the level twice. The pill follows whatever level the monitors then report.
    if (!m_intercepting) {
        return false;
    }
    const double step = event.isFineAdjust ? fineKeyStep : keyStep;
    switch (event.key) {
    case MediaKey::soundUp:
    case MediaKey::soundDown: {
        const auto state = m_services.audio.currentState();
        if (!state.canSetVolume) {
            return false;
        }
        m_services.audio.setVolume(state.volume + (event.key == MediaKey::soundUp ? step : -step));
        return true;
    }
    case MediaKey::brightnessUp:
    case MediaKey::brightnessDown: {
        auto& brightness = m_services.brightness;
        const auto state = brightness.isAvailable() ? brightness.currentState() : services::BrightnessState{};
        if (!state.isAvailable) {
            return false;
        }
        brightness.set(state.level + (event.key == MediaKey::brightnessUp ? step : -step),
                       brightness.mainDisplay());
        return true;
    }
    case MediaKey::illuminationUp:
    case MediaKey::illuminationDown: {
        auto& backlight = m_services.keyboardBacklight;
        const auto level = backlight.isAvailable() ? backlight.read() : std::nullopt;
        if (!level) {
            return false;
        }
        backlight.set(*level + (event.key == MediaKey::illuminationUp ? step : -step));
        return true;
    }
    case MediaKey::mute:
    case MediaKey::play:
    case MediaKey::next:
    case MediaKey::previous:
    case MediaKey::fast:
    case MediaKey::rewind:
        return false;
    }
    return false;
}

// MARK: payloads

kit::ActivityPayload ActivityBridge::payload(ActivityKind kind, ActivityPriority priority,
                                             std::string dedupeKey, kit::ActivityGlyph leading,
                                             std::optional<std::string> title,
                                             std::optional<std::string> subtitle,
                                             kit::ActivityTrailing trailing, kit::TimeInterval duration,
                                             std::optional<kit::ActivityInteraction> interaction) const {
    return kit::ActivityPayload(kit::Uuid::random(), kind, priority, std::move(dedupeKey), std::move(leading),
                                std::move(title), std::move(subtitle), std::move(trailing), duration,
                                std::move(interaction), m_env.clock.now());
}

void ActivityBridge::handleAudio(const services::AudioState& state) {
    if (m_primed.insert("audio").second) {
        return;
    }
    if (!m_settings.soundEnabled()) {
        return;
    }
    std::optional<std::string> title;
    if (!m_settings.soundHideLabel()) {
        title = state.deviceName.empty() ? std::string("Volume") : state.deviceName;
    }
    emitPayload(payload(ActivityKind::sound, ActivityPriority::interrupt, "sound",
                        symbol(std::string(audioSymbol(state))), std::move(title), std::nullopt,
                        levelTrailing(state.isMuted ? 0.0 : state.volume, m_settings.soundShowPercentage()),
                        m_settings.soundDuration()));
}

void ActivityBridge::handleBrightness(const services::BrightnessState& state) {
    if (!m_keyIntent.isRecent(KeyIntent::brightness, m_env.clock.now()) || !m_settings.displayEnabled()) {
        return;
    }
    trace(QStringLiteral("brightness event level=%1").arg(state.level));
    emitPayload(payload(ActivityKind::display, ActivityPriority::interrupt, "display",
                        symbol(state.level > 0.5 ? "sun.max.fill" : "sun.min.fill"), "Built-in Display",
                        std::nullopt, levelTrailing(state.level, m_settings.displayShowPercentage()),
                        m_settings.displayDuration()));
}

void ActivityBridge::handleKeyboardBacklight(double level) {
    if (!m_keyIntent.isRecent(KeyIntent::illumination, m_env.clock.now())) {
        return;
    }
    emitPayload(payload(ActivityKind::keyboardBacklight, ActivityPriority::interrupt, "kbBacklight",
                        symbol("keyboard.fill"), "Keyboard Brightness", std::nullopt,
                        kit::trailing::Bar{level}, 1.5));
}

std::optional<std::string> ActivityBridge::batterySubtitle() const {
    const auto remaining = m_services.battery.currentState().timeRemaining;
    if (!remaining || !std::isfinite(*remaining) || *remaining < 0) {
        return std::nullopt;
    }
    const auto minutes = static_cast<long long>(*remaining / 60);
    if (minutes >= 60) {
        return std::to_string(minutes / 60) + " hr " + std::to_string(minutes % 60) + " min remaining";
    }
    return std::to_string(minutes) + " min remaining";
}

void ActivityBridge::handleBattery(const BatteryEvent& event) {
    if (!m_settings.batteryEnabled()) {
        return;
    }
    const auto duration = m_settings.batteryDuration();
    const auto charge = [&](double fraction) -> kit::ActivityTrailing {
        if (m_settings.batteryHidePercentage()) {
            return kit::trailing::None{};
        }
        return kit::trailing::Percent{fraction};
    };
    switch (event.kind()) {
    case BatteryEvent::Kind::pluggedIn:
        emitPayload(payload(ActivityKind::battery, ActivityPriority::queued, "battery-power",
                            tinted("bolt.fill", TintName::sage), "Charging", batterySubtitle(),
                            charge(event.percentage()), duration));
        return;
    case BatteryEvent::Kind::unplugged:
        emitPayload(payload(ActivityKind::battery, ActivityPriority::queued, "battery-power",
                            symbol("battery.50"), "On battery", batterySubtitle(), charge(event.percentage()),
                            duration));
        return;
    case BatteryEvent::Kind::lowBattery:
        if (!m_settings.batteryWarnLow()) {
            return;
        }
        emitPayload(payload(ActivityKind::battery, ActivityPriority::interrupt, "battery-low",
                            tinted("battery.25", TintName::oxblood), "Low battery", batterySubtitle(),
                            charge(event.percentage()), duration));
        return;
    case BatteryEvent::Kind::lowPowerMode:
        if (!m_settings.batteryNotifyLowPowerMode()) {
            return;
        }
        emitPayload(payload(ActivityKind::battery, ActivityPriority::queued, "battery-lpm",
                            tinted("bolt.badge.a.fill", TintName::amber),
                            event.isEnabled() ? "Low Power Mode on" : "Low Power Mode off", std::nullopt,
                            kit::trailing::None{}, duration));
        return;
    case BatteryEvent::Kind::charged:
        emitPayload(payload(ActivityKind::battery, ActivityPriority::queued, "battery-full",
                            tinted("battery.100.bolt", TintName::sage), "Fully charged", std::nullopt,
                            charge(1.0), duration));
        return;
    }
}

void ActivityBridge::handleFocus(const services::FocusModeState& state) {
    m_focusIsActive = state.isActive;
    if (m_primed.insert("focus").second) {
        m_coordinator.setFocusActive(state.isActive);
        return;
    }
    // The pill announcing a Focus passes the gate before it closes; the one ending it after it opens.
    if (!state.isActive) {
        m_coordinator.setFocusActive(false);
    }
    if (m_settings.focusEnabled()) {
        std::optional<std::string> title;
        if (!m_settings.focusHideLabel()) {
            title = state.displayName();
        }
        emitPayload(payload(ActivityKind::focus, ActivityPriority::queued, "focus",
                            tinted(state.symbol, TintName::slate), std::move(title),
                            state.isActive ? "On" : "Off", kit::trailing::None{},
                            m_settings.focusDuration()));
    }
    if (state.isActive) {
        m_coordinator.setFocusActive(true);
    }
}

void ActivityBridge::handleBluetooth(const BluetoothEvent& event) {
    if (!m_settings.connectivityEnabled()) {
        return;
    }
    const auto& device = event.device();
    const auto duration = m_settings.connectivityDuration();
    switch (event.kind()) {
    case BluetoothEvent::Kind::connected: {
        kit::ActivityTrailing trailing = kit::trailing::None{};
        if (const auto lowest = device.lowestBattery()) {
            trailing = kit::trailing::Percent{*lowest};
        }
        emitPayload(payload(ActivityKind::connectivity, ActivityPriority::queued, "bt-" + device.address,
                            symbol(device.symbol), device.name, "Connected", trailing, duration));
        return;
    }
    case BluetoothEvent::Kind::disconnected:
        emitPayload(payload(ActivityKind::connectivity, ActivityPriority::queued, "bt-" + device.address,
                            symbol(device.symbol), device.name, "Disconnected", kit::trailing::None{},
                            duration));
        return;
    case BluetoothEvent::Kind::lowBattery:
        if (!m_settings.connectivityWarnLow()) {
            return;
        }
        emitPayload(payload(ActivityKind::connectivity, ActivityPriority::interrupt,
                            "bt-low-" + device.address, tinted(device.symbol, TintName::oxblood),
                            device.name + " battery low", std::nullopt, kit::trailing::Percent{event.level()},
                            duration));
        return;
    }
}

void ActivityBridge::handleLock(services::ScreenLockEvent event) {
    const bool unlocked = event == services::ScreenLockEvent::unlocked;
    if (m_settings.lockSoundsEnabled()) {
        m_env.sounds.play(unlocked ? "Pop" : "Tink");
    }
    if (unlocked && m_settings.showLockActivity()) {
        emitPayload(payload(ActivityKind::idleLock, ActivityPriority::queued, "unlocked",
                            tinted("lock.open.fill", TintName::sage), "Welcome back", std::nullopt,
                            kit::trailing::None{}, 2.5));
    }
}

std::optional<std::string> ActivityBridge::keepAwakeSubtitle() const {
    const auto until = m_services.idle.keepAwakeUntil();
    if (!until) {
        return "Until you turn it off";
    }
    const auto end =
        QDateTime::fromMSecsSinceEpoch(std::llround(until->secondsSince1970() * 1000), Qt::LocalTime);
    return "Until " + end.toString(QStringLiteral("HH:mm")).toStdString();
}

void ActivityBridge::toggleKeepAwake() {
    auto& idle = m_services.idle;
    if (idle.isKeepingAwake()) {
        idle.stopKeepAwake();
        emitKeepAwake(false);
        return;
    }
    const auto duration =
        kit::fromRawValue<services::KeepAwakeDuration>(kit::rawValue(m_settings.keepAwakeDuration()))
            .value_or(services::KeepAwakeDuration::indefinite);
    // The desktop grants the inhibition asynchronously; the pill tells what it answered.
    idle.startKeepAwake(duration, platform::weakCallback(this, [](ActivityBridge* bridge, bool granted) {
                            bridge->emitKeepAwake(granted);
                        }));
}

void ActivityBridge::emitKeepAwake(bool on) {
    if (on) {
        emitPayload(payload(ActivityKind::idleLock, ActivityPriority::interrupt, "keepAwake",
                            tinted("cup.and.saucer.fill", TintName::amber), "Staying awake",
                            keepAwakeSubtitle(), kit::trailing::None{}, 2));
    } else {
        emitPayload(payload(ActivityKind::idleLock, ActivityPriority::interrupt, "keepAwake",
                            tinted("moon.zzz.fill", TintName::slate), "Sleep allowed", std::nullopt,
                            kit::trailing::None{}, 2));
    }
}

// MARK: now playing

kit::ActivityPayload ActivityBridge::mediaPayload(const services::NowPlayingState& state,
                                                  ActivityPriority priority, bool playing,
                                                  kit::TimeInterval duration) const {
    kit::ActivityGlyph leading = symbol("music.note");
    if (state.artwork) {
        leading = kit::glyph::Artwork{kit::ImageData(state.artwork->begin(), state.artwork->end())};
    }
    return payload(ActivityKind::nowPlaying, priority, "nowPlaying-" + state.itemKey().toStdString(),
                   std::move(leading), toStd(state.title), toStd(state.artist),
                   kit::trailing::Waveform{playing}, duration,
                   kit::interaction::OpenRuda{kit::RudaTab::ruda});
}

// With now-playing pills switched off, none may stay behind in the coordinator.
void ActivityBridge::dropNowPlaying() {
    if (m_settings.nowPlayingEnabled()) {
        return;
    }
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
        showCurrent();
    }
}

void ActivityBridge::handleMedia(const services::NowPlayingState& state) {
    const bool wasPlaying = m_nowPlaying.isPlaying;
    m_nowPlaying = state;
    if (onNowPlayingChange) {
        onNowPlayingChange(state);
    }
    const bool enabled = m_settings.nowPlayingEnabled();
    const auto& current = m_coordinator.current();
    const bool showsMedia = current && current->kind() == ActivityKind::nowPlaying;
    if (!enabled) {
        dropNowPlaying();
    } else if (state.isPlaying) {
        auto playing = mediaPayload(state, ActivityPriority::ambient, true, nowPlayingAmbientDuration);
        if (!current || (showsMedia && !wasPlaying)) {
            emitPayload(playing);
        } else {
            m_coordinator.setAmbient(std::move(playing));
        }
    } else {
        if (wasPlaying && showsMedia) {
            emitPayload(
                mediaPayload(state, ActivityPriority::ambient, false, m_settings.inactivityTimeout()));
        }
        m_coordinator.setAmbient(std::nullopt);
    }

    const QString key = state.itemKey();
    trace(QStringLiteral("media playing=%1 title=%2 key=%3 art=%4")
              .arg(state.isPlaying ? QStringLiteral("true") : QStringLiteral("false"),
                   state.title.value_or(QStringLiteral("-")), key.left(24))
              .arg(state.artwork ? state.artwork->size() : 0));

    if (!state.isPlaying || key.isEmpty() || m_lastMediaItemKey == key.toStdString()) {
        return;
    }
    m_lastMediaItemKey = key.toStdString();
    if (m_primed.insert("media").second) {
        trace(QStringLiteral("media primed, suppressing first pill"));
        return;
    }
    if (enabled && m_settings.nowPlayingPeekOnChange()) {
        trace(QStringLiteral("media EMIT %1").arg(state.title.value_or(QStringLiteral("-"))));
        emitPayload(mediaPayload(state, ActivityPriority::queued, true, m_settings.inactivityTimeout()));
    }
}

} // namespace vumo::app
