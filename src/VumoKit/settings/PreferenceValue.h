#pragma once

#include "VumoKit/support/Date.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vumo::kit {

class PreferenceValue;
using PreferenceArray = std::vector<PreferenceValue>;
using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;

// One value of the user defaults: a Boolean, an integer, a double, a string, a date, an array or a
// map. Integers and doubles are distinct kinds, so a value keeps its kind across a save and a read.
class PreferenceValue {
public:
    using Storage =
        std::variant<bool, std::int64_t, double, std::string, Date, PreferenceArray, PreferenceMap>;

    PreferenceValue(bool value) : m_storage(value) {}
    PreferenceValue(int value) : m_storage(std::int64_t{value}) {}
    PreferenceValue(std::int64_t value) : m_storage(value) {}
    PreferenceValue(double value) : m_storage(value) {}
    PreferenceValue(std::string value) : m_storage(std::move(value)) {}
    PreferenceValue(std::string_view value) : m_storage(std::string(value)) {}
    PreferenceValue(const char* value) : m_storage(std::string(value)) {}
    PreferenceValue(Date value) : m_storage(value) {}
    PreferenceValue(PreferenceArray value) : m_storage(std::move(value)) {}
    PreferenceValue(PreferenceMap value) : m_storage(std::move(value)) {}

    // The value as kind T, or null when it holds another kind.
    template <typename T>
    const T* get() const {
        return std::get_if<T>(&m_storage);
    }
    const Storage& storage() const { return m_storage; }

    friend bool operator==(const PreferenceValue&, const PreferenceValue&) = default;

private:
    Storage m_storage;
};

} // namespace vumo::kit
