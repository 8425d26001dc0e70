#include "VumoKit/settings/SettingsStore.h"

namespace vumo::kit {

SettingsStore::SettingsStore(PreferencesDomain& defaults) : defaults(defaults) {
    migrateIfNeeded();
}

Subscription SettingsStore::observeRevision(std::function<void(std::int64_t)> slot) {
    return m_revision.observe([slot = std::move(slot)](const std::int64_t& revision) { slot(revision); });
}

void SettingsStore::store(std::string_view key, const PreferenceValue& value) {
    defaults.setValue(key, value);
    // Unsigned arithmetic wraps where signed overflow would be undefined.
    m_revision.set(static_cast<std::int64_t>(static_cast<std::uint64_t>(m_revision.get()) + 1));
}

// No defaults are registered and no other key is touched: defaults live only in the getters.
void SettingsStore::migrateIfNeeded() {
    const auto stored = defaults.value(schemaVersionKey);
    const std::int64_t* version = stored ? stored->get<std::int64_t>() : nullptr;
    if (version && *version >= 1) {
        return;
    }
    defaults.setValue(schemaVersionKey, currentSchemaVersion);
}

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
VUMO_SETTINGS_TABLE(VUMO_SETTINGS_DEFINE)
#undef VUMO_SETTINGS_DEFINE

} // namespace vumo::kit
