#pragma once

#include "VumoKit/settings/PreferenceValue.h"

#include <optional>
#include <string_view>

namespace vumo::kit {

// The user's persistent key-value defaults as the core sees them. Implementations may be used from
// any thread.
class PreferencesDomain {
public:
    virtual ~PreferencesDomain() = default;

    // The value stored under `key`, or nothing when the key has none.
    virtual std::optional<PreferenceValue> value(std::string_view key) const = 0;
    virtual void setValue(std::string_view key, const PreferenceValue& value) = 0;
    // Takes the key out, so that it reads as having no value; nothing happens when it has none.
    virtual void removeValue(std::string_view key) = 0;
};

} // namespace vumo::kit
