/*
 * Turns a battery event into the fields of one pill, or into nothing when the settings silence it.
 * The general battery switch is checked before the event is looked at, and the low battery and Low
 * Power Mode cases each have a further switch of their own. The remaining time goes through
 * batterySubtitle, which drops values that can't be shown, and the charge through a small lambda
 * that honours the hide-percentage setting. Nothing is kept between calls.
 */
#include "VumoNotch/bridge/BatteryPill.h"

#include "VumoNotch/bridge/PillParts.h"

#include <cmath>

namespace vumo::app {

using kit::ActivityKind;
using kit::ActivityPriority;
using kit::TintName;
using services::BatteryEvent;

std::optional<std::string> batterySubtitle(std::optional<kit::TimeInterval> remaining) {
    // The value may be read only once it is known to exist, so that check comes first. NaN and
    // infinity must stop here because casting them to an integer is undefined. Zero passes and
    // reads "0 min remaining".
    if (!remaining || !std::isfinite(*remaining) || *remaining < 0) {
        return std::nullopt;
    }
    // The cast drops the fraction: 11,130 seconds are 185.5 minutes, kept as 185 and shown as "3
    // hr 5 min remaining", while 3,599 seconds stay at "59 min remaining".
    const auto minutes = static_cast<long long>(*remaining / 60);
    if (minutes >= 60) {
        return std::to_string(minutes / 60) + " hr " + std::to_string(minutes % 60) + " min remaining";
    }
    return std::to_string(minutes) + " min remaining";
}

std::optional<kit::ActivityPayloadFields> batteryPill(const BatteryEvent& event,
                                                      std::optional<kit::TimeInterval> remaining,
                                                      const kit::SettingsStore& settings) {
    if (!settings.batteryEnabled()) {
        return std::nullopt;
    }
    const auto duration = settings.batteryDuration();
    // Called only before batteryPill returns, so capturing the settings by reference is enough.
    // The value is a fraction where 1.0 means full, as the charged case shows.
    const auto charge = [&](double fraction) -> kit::ActivityTrailing {
        if (settings.batteryHidePercentage()) {
            return kit::trailing::None{};
        }
        return kit::trailing::Percent{fraction};
    };
    switch (event.kind()) {
    // Plugging in and unplugging share one dedupe key, as two states of the same power source; the
    // other kinds each have their own key, so they stay distinct from it.
    case BatteryEvent::Kind::pluggedIn:
        return kit::ActivityPayloadFields{.kind = ActivityKind::battery,
                                          .priority = ActivityPriority::queued,
                                          .dedupeKey = "battery-power",
                                          .leading = pill::tinted("bolt.fill", TintName::sage),
                                          .title = "Charging",
                                          .subtitle = batterySubtitle(remaining),
                                          .trailing = charge(event.percentage()),
                                          .duration = duration};
    case BatteryEvent::Kind::unplugged:
        return kit::ActivityPayloadFields{.kind = ActivityKind::battery,
                                          .priority = ActivityPriority::queued,
                                          .dedupeKey = "battery-power",
                                          .leading = pill::symbol("battery.50"),
                                          .title = "On battery",
                                          .subtitle = batterySubtitle(remaining),
                                          .trailing = charge(event.percentage()),
                                          .duration = duration};
    case BatteryEvent::Kind::lowBattery:
        if (!settings.batteryWarnLow()) {
            return std::nullopt;
        }
        // The only battery pill that interrupts; the others are queued.
        return kit::ActivityPayloadFields{.kind = ActivityKind::battery,
                                          .priority = ActivityPriority::interrupt,
                                          .dedupeKey = "battery-low",
                                          .leading = pill::tinted("battery.25", TintName::oxblood),
                                          .title = "Low battery",
                                          .subtitle = batterySubtitle(remaining),
                                          .trailing = charge(event.percentage()),
                                          .duration = duration};
    case BatteryEvent::Kind::lowPowerMode:
        if (!settings.batteryNotifyLowPowerMode()) {
            return std::nullopt;
        }
        // One kind covers both directions, and isEnabled() picks the title. The charge and the
        // remaining time are left out even when known.
        return kit::ActivityPayloadFields{.kind = ActivityKind::battery,
                                          .priority = ActivityPriority::queued,
                                          .dedupeKey = "battery-lpm",
                                          .leading = pill::tinted("bolt.badge.a.fill", TintName::amber),
                                          .title =
                                              event.isEnabled() ? "Low Power Mode on" : "Low Power Mode off",
                                          .trailing = kit::trailing::None{},
                                          .duration = duration};
    // Shows a fixed 1.0 instead of the event's own percentage, so "Fully charged" never stands
    // beside a lower number.
    case BatteryEvent::Kind::charged:
        return kit::ActivityPayloadFields{.kind = ActivityKind::battery,
                                          .priority = ActivityPriority::queued,
                                          .dedupeKey = "battery-full",
                                          .leading = pill::tinted("battery.100.bolt", TintName::sage),
                                          .title = "Fully charged",
                                          .trailing = charge(1.0),
                                          .duration = duration};
    }
    // Reached only by a kind outside the cases above. Without a default label, compilers that
    // check enum switches can report a newly added kind.
    return std::nullopt;
}

} // namespace vumo::app
