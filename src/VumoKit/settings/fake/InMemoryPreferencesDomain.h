#pragma once

#include "VumoKit/settings/PreferencesDomain.h"

#include <mutex>

namespace vumo::kit {

// Defaults kept in memory only, for tests; the contents can be inspected and seeded directly.
class InMemoryPreferencesDomain final : public PreferencesDomain {
public:
    InMemoryPreferencesDomain() = default;
    explicit InMemoryPreferencesDomain(PreferenceMap entries) : m_entries(std::move(entries)) {}

    std::optional<PreferenceValue> value(std::string_view key) const override;
    void setValue(std::string_view key, const PreferenceValue& value) override;
    void removeValue(std::string_view key) override;

    PreferenceMap entries() const;

private:
    mutable std::mutex m_mutex;
    PreferenceMap m_entries;
};

} // namespace vumo::kit
