/*
 * Turns each row of the settings table into a getter, a setter and an updater, and adds the
 * per-reminder settings and a few combined views by hand. A getter decodes what the domain holds,
 * falls back to the default and applies the row's rule. A setter applies the rule first, then
 * encodes the value and passes it to store(), which writes the domain and bumps the revision.
 * Observers of the revision are expected to read again through the getters, as the notice carries
 * only the number.
 */
#include "VumoKit/settings/SettingsStore.h"

#include <cmath>

namespace vumo::kit {

SettingsStore::SettingsStore(PreferencesDomain& defaults) : defaults(defaults) {
    migrateIfNeeded();
}

Subscription SettingsStore::observeRevision(std::function<void(std::int64_t)> slot) {
    return m_revision.observe([slot = std::move(slot)](const std::int64_t& revision) { slot(revision); });
}

// Typed writes all end here. A value put straight into the domain bypasses the revision, so
// observers would not hear of it.
void SettingsStore::store(std::string_view key, const PreferenceValue& value) {
    defaults.setValue(key, value);
    // Unsigned arithmetic wraps where signed overflow would be undefined.
    m_revision.set(static_cast<std::int64_t>(static_cast<std::uint64_t>(m_revision.get()) + 1));
}

// No defaults are registered and no other key is touched: defaults live only in the getters.
void SettingsStore::migrateIfNeeded() {
    const auto stored = defaults.value(schemaVersionKey);
    const std::int64_t* version = stored ? stored->get<std::int64_t>() : nullptr;
    // A missing version, one of another type, or one below 1 gets stamped; a higher one, say 3, is
    // left alone.
    if (version && *version >= 1) {
        return;
    }
    // Written directly rather than through store(), so the revision still stands at 0 after
    // construction.
    defaults.setValue(schemaVersionKey, currentSchemaVersion);
}

// The default serves twice: read() returns it for a missing or undecodable value, and the rule may
// return it for a decoded one, such as NaN. With contentPadding, a stored 30 reads as 24, and
// setting NaN stores 0. `fallback` stays without parentheses because some rows pass `{}`.
#define VUMO_SETTINGS_DEFINE(name, Name, Type, fallback, rule)                                               \
    Type SettingsStore::name() const {                                                                       \
        const Type defaultValue = fallback;                                                                  \
        return (rule).read(read<Type>(#name, defaultValue), defaultValue);                                   \
    }                                                                                                        \
    void SettingsStore::set##Name(Type value) {                                                              \
        write<Type>(#name, (rule).written(std::move(value)));                                                \
    }                                                                                                        \
    void SettingsStore::update##Name(const std::function<void(Type&)>& change) {                             \
        Type value = name();                                                                                 \
        change(value);                                                                                       \
        set##Name(std::move(value));                                                                         \
    }
// The row's name becomes the key, so renaming a row leaves values stored under the old name
// unread.
VUMO_SETTINGS_TABLE(VUMO_SETTINGS_DEFINE)
#undef VUMO_SETTINGS_DEFINE

namespace {

std::string reminderKey(ReminderKind kind, std::string_view field) {
    return "reminder." + std::string(rawValue(kind)) + "." + std::string(field);
}

// Setting 0 stores 1 and setting 600 stores 480. NaN is stored as 1, but a NaN already in the
// domain reads as the kind's default.
constexpr Clamped reminderMinutesRule = clamped(1, 480);

} // namespace

bool SettingsStore::reminderEnabled(ReminderKind kind) const {
    // Until a choice is stored, only water and eyes are on.
    return read<bool>(reminderKey(kind, "on"), kind == ReminderKind::water || kind == ReminderKind::eyes);
}

double SettingsStore::reminderMinutes(ReminderKind kind) const {
    const double fallback = defaultMinutes(kind);
    return reminderMinutesRule.read(read<double>(reminderKey(kind, "minutes"), fallback), fallback);
}

std::string SettingsStore::reminderText(ReminderKind kind) const {
    return read<std::string>(reminderKey(kind, "text"), std::string(defaultText(kind)));
}

void SettingsStore::setReminderEnabled(ReminderKind kind, bool enabled) {
    write<bool>(reminderKey(kind, "on"), enabled);
}

void SettingsStore::setReminderMinutes(ReminderKind kind, double minutes) {
    write<double>(reminderKey(kind, "minutes"), reminderMinutesRule.written(minutes));
}

void SettingsStore::setReminderText(ReminderKind kind, const std::string& text) {
    write<std::string>(reminderKey(kind, "text"), text);
}

ReminderSchedules SettingsStore::reminderSchedules() const {
    ReminderSchedules schedules;
    for (ReminderKind kind : allCases<ReminderKind>()) {
        schedules.emplace(kind,
                          ReminderSchedule{reminderEnabled(kind), reminderMinutes(kind), reminderText(kind)});
    }
    return schedules;
}

// A block count of 4.7 becomes 4.
PomodoroConfig SettingsStore::pomodoroConfig() const {
    // The count reads within its range, so its whole part always fits.
    return PomodoroConfig{pomodoroWorkMinutes(), pomodoroShortBreakMinutes(), pomodoroLongBreakMinutes(),
                          static_cast<std::int64_t>(std::trunc(pomodoroBlocksPerSet()))};
}

NotchStateGuards SettingsStore::notchGuards() const {
    // Designated initializers must follow the order in which NotchStateGuards declares its fields.
    return NotchStateGuards{
        .expandOnHover = expandOnHover(),
        .alwaysOpenOnHover = alwaysOpenOnHover(),
        .preventCloseOnMouseLeave = preventCloseOnMouseLeave(),
        .swipeToToggleOpen = swipeToToggleOpen(),
        .swipeToDismissActivity = swipeToDismissActivity(),
        .swipeToCycleActivity = swipeToCycleActivity(),
        .swipeToSkipMedia = swipeToSkipMedia(),
        .interactiveActivities = interactiveActivities(),
        .quickPeekEnabled = quickPeekEnabled(),
        .demoMode = demoMode(),
        .isTyping = false,
        .lockWhileTyping = lockWhileTyping(),
    };
}

void SettingsStore::setWidget(WidgetID id, bool enabled) {
    updateEnabledWidgets([&](std::set<WidgetID>& widgets) {
        if (enabled) {
            widgets.insert(id);
        } else {
            widgets.erase(id);
        }
    });
}

void SettingsStore::setCells(int cells, WidgetID id) {
    // The table row is unclamped, so the width is limited here, before it replaces or adds the
    // widget's entry.
    updateWidgetCells([&](WidgetCells& widths) { widths[id] = WidgetLayoutEngine::clampCells(cells, id); });
}

} // namespace vumo::kit
