/*
 * Builds the pills for unlocking the screen and for keep-awake, and picks the lock sounds. Sound
 * and pill have separate settings, so either can appear without the other. The keep-awake pills
 * share one dedupe key and interrupt, while the unlock pill is queued.
 */
#include "VumoNotch/bridge/IdlePills.h"

#include "VumoNotch/bridge/PillParts.h"

#include <QDateTime>

#include <cmath>

namespace vumo::app {

using kit::ActivityKind;
using kit::ActivityPriority;
using kit::TintName;
using services::ScreenLockEvent;

std::optional<std::string> lockSound(ScreenLockEvent event, const kit::SettingsStore& settings) {
    if (!settings.lockSoundsEnabled()) {
        return std::nullopt;
    }
    return event == ScreenLockEvent::unlocked ? "Pop" : "Tink";
}

std::optional<kit::ActivityPayloadFields> lockPill(ScreenLockEvent event,
                                                   const kit::SettingsStore& settings) {
    // Locking never gives a pill, whatever the settings say; only lockSound answers to it.
    if (event != ScreenLockEvent::unlocked || !settings.showLockActivity()) {
        return std::nullopt;
    }
    return kit::ActivityPayloadFields{.kind = ActivityKind::idleLock,
                                      .priority = ActivityPriority::queued,
                                      .dedupeKey = "unlocked",
                                      .leading = pill::tinted("lock.open.fill", TintName::sage),
                                      .title = "Welcome back",
                                      .trailing = kit::trailing::None{},
                                      .duration = 2.5};
}

std::string keepAwakeSubtitle(std::optional<kit::Date> until) {
    if (!until) {
        return "Until you turn it off";
    }
    // QDateTime counts whole milliseconds, so the seconds are scaled by 1000 and rounded to the
    // nearest one.
    const auto end =
        QDateTime::fromMSecsSinceEpoch(std::llround(until->secondsSince1970() * 1000), Qt::LocalTime);
    // Only hours and minutes are shown: 14:30:59 reads "Until 14:30", and an end on another day
    // carries no date.
    return "Until " + end.toString(QStringLiteral("HH:mm")).toStdString();
}

kit::ActivityPayloadFields keepAwakePill(bool on, std::optional<kit::Date> until) {
    if (on) {
        return {.kind = ActivityKind::idleLock,
                .priority = ActivityPriority::interrupt,
                .dedupeKey = "keepAwake",
                .leading = pill::tinted("cup.and.saucer.fill", TintName::amber),
                .title = "Staying awake",
                .subtitle = keepAwakeSubtitle(until),
                .trailing = kit::trailing::None{},
                .duration = 2};
    }
    // The end time is ignored when keep-awake is off, so callers may pass none, as
    // keepAwakeRefusedPill does.
    return {.kind = ActivityKind::idleLock,
            .priority = ActivityPriority::interrupt,
            .dedupeKey = "keepAwake",
            .leading = pill::tinted("moon.zzz.fill", TintName::slate),
            .title = "Sleep allowed",
            .trailing = kit::trailing::None{},
            .duration = 2};
}

kit::ActivityPayloadFields keepAwakeRefusedPill() {
    // Starts from the "Sleep allowed" pill to keep its key, priority and symbol, then replaces the
    // wording and the duration. A change to that pill therefore shows up here too.
    kit::ActivityPayloadFields pill = keepAwakePill(false, std::nullopt);
    pill.title = "Can't keep awake";
    pill.subtitle = "No screen saver service or logind answered";
    // Long enough to read the reason.
    pill.duration = 4;
    return pill;
}

} // namespace vumo::app
