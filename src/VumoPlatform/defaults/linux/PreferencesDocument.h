#pragma once

#include "VumoKit/settings/PreferenceValue.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vumo::platform {

// The user defaults as a JSON object that keeps every kind of value: Booleans, strings, arrays and
// maps are plain JSON, integers are numbers without fraction or exponent, doubles always carry one
// ("20.0"), and dates are {"$date": "<ISO-8601 UTC>"}. A hand-written plain-JSON file reads as its
// values. Entries are kept as their JSON text, so values this program cannot use (nulls, other
// kinds, keys it does not know) are written back exactly as they were read.
class PreferencesDocument {
public:
    // Why a text is not a settings document, and where (both counted from 1; the column in characters).
    struct Problem {
        std::string what;
        int line = 0;
        int column = 0;
    };

    // Nothing when `json` is not a JSON object, or nests deeper than 64 levels; `problem`, when given,
    // then says why.
    static std::optional<PreferencesDocument> parse(std::string_view json, Problem* problem = nullptr);

    // Nothing when the key is absent or its JSON holds a value no PreferenceValue can carry (a null,
    // or a number beyond a double's range).
    std::optional<kit::PreferenceValue> value(std::string_view key) const;
    // A double that is not finite has no JSON form; it is written as null.
    void setValue(std::string_view key, const kit::PreferenceValue& value);
    // False when the key was not there.
    bool removeValue(std::string_view key);

    // One entry per line, keys in ascending order.
    std::string toJson() const;

private:
    struct Entry {
        std::string json;
        std::optional<kit::PreferenceValue> value;
    };
    std::map<std::string, Entry, std::less<>> m_entries;
};

} // namespace vumo::platform
