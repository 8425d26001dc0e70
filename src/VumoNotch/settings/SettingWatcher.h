#pragma once

#include "VumoKit/settings/SettingsStore.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace vumo::app {

// Whether a setting read again holds what was seen before. A NaN written by another program counts
// as unchanged, or it would look like a change after every write.
template <typename T>
bool sameSettingValue(const T& seen, const T& now) {
    if constexpr (std::is_floating_point_v<T>) {
        return seen == now || (std::isnan(seen) && std::isnan(now));
    } else {
        return seen == now;
    }
}

// Calls back once per real change of one setting for as long as the subscription is kept. Watching
// starts from the current value without a call; after each write to the store the setting is read
// again and compared with the last value seen, so a write that stored the same value calls nothing.
// Main thread, like the store, which must outlive the subscriptions.
class SettingWatcher final {
public:
    explicit SettingWatcher(kit::SettingsStore& store) : m_store(store) {}

    // `read` is a getter of the store (&SettingsStore::soundEnabled) or any callable taking the store,
    // for the settings a getter reaches with an argument.
    template <typename Read,
              typename T = std::decay_t<std::invoke_result_t<Read&, const kit::SettingsStore&>>>
    [[nodiscard]] kit::Subscription watch(Read read,
                                          std::type_identity_t<std::function<void(const T&)>> changed) {
        const kit::SettingsStore& store = m_store;
        T seen = std::invoke(read, store);
        return m_store.observeRevision([&store, read = std::move(read), seen = std::move(seen),
                                        changed = std::move(changed)](std::int64_t) mutable {
            T now = std::invoke(read, store);
            if (sameSettingValue(seen, now)) {
                return;
            }
            // Seen before the call, so a write made by the callback compares with this value.
            seen = now;
            changed(now);
        });
    }

private:
    kit::SettingsStore& m_store;
};

} // namespace vumo::app
