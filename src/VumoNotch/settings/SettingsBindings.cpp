/*
 * Exposes the rows of the settings table to QML as properties, with getters, setters and change
 * signals generated from that one table. Getters read the store directly, while m_seen holds the
 * last announced value of each row and serves only to detect changes. A setter just writes to the
 * store; the signal follows from the store's revision, so writes made elsewhere are announced the
 * same way.
 */
#include "VumoNotch/settings/SettingsBindings.h"

#include "VumoNotch/settings/SettingWatcher.h"
#include "VumoNotch/support/Logging.h"

namespace vumo::app {

using namespace vumo::kit;

SettingsBindings::SettingsBindings(SettingsStore& store, QObject* parent) : QObject(parent), m_store(store) {
// The snapshot is taken before subscribing, so the first revision is compared with real values and
// does not announce every row. The unused macro parameters must stay, because the table passes all
// five columns.
#define VUMO_SETTINGS_BINDINGS_SEE(name, Name, Type, fallback, rule) m_seen.name = store.name();
    VUMO_SETTINGS_TABLE(VUMO_SETTINGS_BINDINGS_SEE)
#undef VUMO_SETTINGS_BINDINGS_SEE
    m_revision = store.observeRevision([this](std::int64_t) { announceChanges(); });
}

// A QML value goes through fromQml before it reaches the store. If it cannot be converted, the
// setter logs a warning and writes nothing, so no revision and no change signal follow.
#define VUMO_SETTINGS_BINDINGS_DEFINE(name, Name, Type, fallback, rule)                                      \
    settingsrows::name SettingsBindings::name() const {                                                      \
        return QmlSettingValue<Type>::toQml(m_store.name());                                                 \
    }                                                                                                        \
    void SettingsBindings::set##Name(const settingsrows::name& value) {                                      \
        if (auto accepted = QmlSettingValue<Type>::fromQml(value)) {                                         \
            m_store.set##Name(std::move(*accepted));                                                         \
        } else {                                                                                             \
            qCWarning(notchLog) << "The setting" << #name << "cannot hold" << value << "- left as it is";    \
        }                                                                                                    \
    }
VUMO_SETTINGS_TABLE(VUMO_SETTINGS_BINDINGS_DEFINE)
#undef VUMO_SETTINGS_BINDINGS_DEFINE

// The store does not say which key a write touched, so every row is read again. Each row is marked seen
// before it notifies: a handler that writes again gets a nested pass, and the rest of this one finds nothing
// left to announce.
void SettingsBindings::announceChanges() {
// The value is read from the store right before each comparison, not once for the whole pass. If a
// handler for row A changes row B, the nested pass announces B and updates m_seen; the outer pass
// then reads B again, finds it equal and stays silent. The comparison also treats NaN as equal to
// NaN, which plain equality would report as a change every time.
#define VUMO_SETTINGS_BINDINGS_ANNOUNCE(name, Name, Type, fallback, rule)                                    \
    if (Type now = m_store.name(); !sameSettingValue(m_seen.name, now)) {                                    \
        m_seen.name = std::move(now);                                                                        \
        emit name##Changed();                                                                                \
    }
    VUMO_SETTINGS_TABLE(VUMO_SETTINGS_BINDINGS_ANNOUNCE)
#undef VUMO_SETTINGS_BINDINGS_ANNOUNCE
}

} // namespace vumo::app
