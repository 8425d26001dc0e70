#pragma once

#include "VumoKit/buddy/NotchBuddy.h"
#include "VumoKit/buddy/NotchBuddySide.h"
#include "VumoKit/lanes/DocumentFormat.h"
#include "VumoKit/lanes/PipelineID.h"
#include "VumoKit/location/LocationAuthorization.h"
#include "VumoKit/notch/NotchStateGuards.h"
#include "VumoKit/pomodoro/PomodoroConfig.h"
#include "VumoKit/reminders/ReminderKind.h"
#include "VumoKit/reminders/ReminderSchedule.h"
#include "VumoKit/ruda/WidgetID.h"
#include "VumoKit/ruda/WidgetLayoutEngine.h"
#include "VumoKit/settings/BarStyle.h"
#include "VumoKit/settings/HUDSpeed.h"
#include "VumoKit/settings/KeepAwakeDurationSetting.h"
#include "VumoKit/settings/MediaBarStyle.h"
#include "VumoKit/settings/MediaWidgetStyle.h"
#include "VumoKit/settings/PreferencesDomain.h"
#include "VumoKit/settings/ScreenPolicy.h"
#include "VumoKit/settings/SettingCodec.h"
#include "VumoKit/settings/SettingRule.h"
#include "VumoKit/settings/SettingsTable.h"
#include "VumoKit/support/Signal.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vumo::kit {

// The one typed front over the user's defaults. It keeps no copy of any setting: every getter reads
// the domain (a missing or unusable value gives the setting's default, a number reads within its
// setting's range, and what is stored stays as it is) and every setter writes it at once. Any write
// bumps `revision`, so whoever read a setting learns that something changed and reads again. Main
// thread only.
class SettingsStore final {
public:
    static constexpr std::int64_t currentSchemaVersion = 1;
    static constexpr std::string_view schemaVersionKey = "settingsSchemaVersion";
    // The Desk's widgets until the user chooses: the default order and enabled set.
    static inline const std::vector<WidgetID> defaultWidgets{WidgetID::media, WidgetID::todos,
                                                             WidgetID::pomodoro, WidgetID::weather};

    // `defaults` must outlive the store. Stamps the schema version into it when it has none usable.
    explicit SettingsStore(PreferencesDomain& defaults);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The number of writes through this store since it was built, wrapping; never stored.
    std::int64_t revision() const { return m_revision.get(); }
    // Called after every write, once the new value is in the domain; also for a write that stored
    // the value already there.
    [[nodiscard]] Subscription observeRevision(std::function<void(std::int64_t)> slot);

    // name(), setName(value) and updateName(change) for every row of the table. An update reads
    // the value, lets `change` edit it and writes it back through the setter, changed or not.
#define VUMO_SETTINGS_DECLARE(name, Name, Type, fallback, rule)                                              \
    Type name() const;                                                                                       \
    void set##Name(Type value);                                                                              \
    void update##Name(const std::function<void(Type&)>& change);
    VUMO_SETTINGS_TABLE(VUMO_SETTINGS_DECLARE)
#undef VUMO_SETTINGS_DECLARE

    // Each reminder kind keeps three keys of its own: "reminder.<kind>.on", ".minutes" and ".text".
    bool reminderEnabled(ReminderKind kind) const;
    double reminderMinutes(ReminderKind kind) const; // within [1, 480], as the setter keeps it
    std::string reminderText(ReminderKind kind) const;
    void setReminderEnabled(ReminderKind kind, bool enabled);
    void setReminderMinutes(ReminderKind kind, double minutes); // kept within [1, 480]
    // An empty text is stored, and reads back as the kind's default text.
    void setReminderText(ReminderKind kind, const std::string& text);

    // Views that gather several settings for one consumer, read afresh on every call.
    ReminderSchedules reminderSchedules() const; // every kind, whatever the master switches say
    PomodoroConfig pomodoroConfig() const;
    NotchStateGuards notchGuards() const; // isTyping is always false: the notch knows that itself

    // Desk edits of one member: each reads the whole setting and writes it back once.
    void setWidget(WidgetID id, bool enabled);
    void setCells(int cells, WidgetID id); // clamped like the layout engine's widths

private:
    // The stored value as T, or `fallback` when there is none or it cannot be read as T.
    template <typename T>
    T read(std::string_view key, const T& fallback) const {
        const auto stored = defaults.value(key);
        if (!stored) {
            return fallback;
        }
        auto decoded = SettingCodec<T>::decode(*stored);
        return decoded ? std::move(*decoded) : fallback;
    }

    template <typename T>
    void write(std::string_view key, const T& value) {
        store(key, SettingCodec<T>::encode(value));
    }

    // Stores first and announces after, so an observer that reads during the notice sees the new value.
    void store(std::string_view key, const PreferenceValue& value);
    void migrateIfNeeded();

    PreferencesDomain& defaults;
    Published<std::int64_t> m_revision{0};
};

} // namespace vumo::kit
