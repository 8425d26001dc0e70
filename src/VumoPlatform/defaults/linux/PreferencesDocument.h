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
// values. The document is kept as its text: a write replaces only the written value's text, a new key
// is added after the last one, laid out like it, and a removal takes out only that member, so the
// order, layout and values of everything else (nulls, other kinds, keys this program does not know)
// stay exactly as their author wrote them.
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

    // The text as read, with every write since applied to it; "{}" and a line break for a document
    // that was never read.
    const std::string& toJson() const;

private:
    std::string m_text = "{}\n";
    // The value in force of each key; none where its JSON holds what no PreferenceValue can carry.
    std::map<std::string, std::optional<kit::PreferenceValue>, std::less<>> m_values;
};

} // namespace vumo::platform
