#pragma once

#include "VumoKit/settings/PreferenceValue.h"
#include "VumoKit/support/RawEnum.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vumo::kit {

// How a setting's value type is kept in the user defaults. decode() yields nothing for a stored value
// that cannot be read as the type, and the store then falls back to the setting's default.
template <typename T>
struct SettingCodec;

template <typename E>
concept RawEnum = std::is_enum_v<E> && requires {
    EnumTable<E>::cases;
};

template <>
struct SettingCodec<bool> {
    static std::optional<bool> decode(const PreferenceValue& stored) {
        const bool* b = stored.get<bool>();
        return b ? std::optional(*b) : std::nullopt;
    }
    static PreferenceValue encode(bool value) { return value; }
};

// An integer written by hand ("20") is as good as the double 20.0.
template <>
struct SettingCodec<double> {
    static std::optional<double> decode(const PreferenceValue& stored) {
        if (const double* d = stored.get<double>()) {
            return *d;
        }
        if (const std::int64_t* i = stored.get<std::int64_t>()) {
            return static_cast<double>(*i);
        }
        return std::nullopt;
    }
    static PreferenceValue encode(double value) { return value; }
};

// An empty text counts as no text.
template <>
struct SettingCodec<std::string> {
    static std::optional<std::string> decode(const PreferenceValue& stored) {
        const std::string* s = stored.get<std::string>();
        return s && !s->empty() ? std::optional(*s) : std::nullopt;
    }
    static PreferenceValue encode(const std::string& value) { return value; }
};

template <RawEnum E>
struct SettingCodec<E> {
    static std::optional<E> decode(const PreferenceValue& stored) {
        const std::string* s = stored.get<std::string>();
        return s ? fromRawValue<E>(*s) : std::nullopt;
    }
    static PreferenceValue encode(E value) { return std::string(rawValue(value)); }
};

namespace settingcodec {

// The strings of an array whose every element is a string; one element of another kind rejects it.
inline std::optional<std::vector<std::string>> strings(const PreferenceValue& stored) {
    const PreferenceArray* array = stored.get<PreferenceArray>();
    if (!array) {
        return std::nullopt;
    }
    std::vector<std::string> result;
    result.reserve(array->size());
    for (const PreferenceValue& element : *array) {
        const std::string* s = element.get<std::string>();
        if (!s) {
            return std::nullopt;
        }
        result.push_back(*s);
    }
    return result;
}

template <typename Range>
PreferenceValue stringArray(const Range& strings) {
    PreferenceArray array;
    for (const auto& s : strings) {
        array.emplace_back(std::string(s));
    }
    return array;
}

// The raw values of some cases, sorted as strings (the stored form of a set of cases).
template <RawEnum E>
std::vector<std::string> sortedRawValues(const std::set<E>& values) {
    std::vector<std::string> raw;
    for (E value : values) {
        raw.emplace_back(rawValue(value));
    }
    std::sort(raw.begin(), raw.end());
    return raw;
}

} // namespace settingcodec

// Lists keep order and repeats.
template <>
struct SettingCodec<std::vector<std::string>> {
    static std::optional<std::vector<std::string>> decode(const PreferenceValue& stored) {
        return settingcodec::strings(stored);
    }
    static PreferenceValue encode(const std::vector<std::string>& value) {
        return settingcodec::stringArray(value);
    }
};

// Sets are stored as arrays in ascending order.
template <>
struct SettingCodec<std::set<std::string>> {
    static std::optional<std::set<std::string>> decode(const PreferenceValue& stored) {
        auto strings = settingcodec::strings(stored);
        return strings ? std::optional(std::set<std::string>(strings->begin(), strings->end()))
                       : std::nullopt;
    }
    static PreferenceValue encode(const std::set<std::string>& value) {
        return settingcodec::stringArray(value);
    }
};

// Lists of cases skip the strings that name no case, so an unknown identifier written by a newer
// version does not cost the user the whole list.
template <RawEnum E>
struct SettingCodec<std::vector<E>> {
    static std::optional<std::vector<E>> decode(const PreferenceValue& stored) {
        auto strings = settingcodec::strings(stored);
        if (!strings) {
            return std::nullopt;
        }
        std::vector<E> result;
        for (const std::string& s : *strings) {
            if (auto value = fromRawValue<E>(s)) {
                result.push_back(*value);
            }
        }
        return result;
    }
    static PreferenceValue encode(const std::vector<E>& value) {
        std::vector<std::string_view> raw;
        for (E e : value) {
            raw.push_back(rawValue(e));
        }
        return settingcodec::stringArray(raw);
    }
};

template <RawEnum E>
struct SettingCodec<std::set<E>> {
    static std::optional<std::set<E>> decode(const PreferenceValue& stored) {
        auto list = SettingCodec<std::vector<E>>::decode(stored);
        return list ? std::optional(std::set<E>(list->begin(), list->end())) : std::nullopt;
    }
    static PreferenceValue encode(const std::set<E>& value) {
        return settingcodec::stringArray(settingcodec::sortedRawValues(value));
    }
};

// Maps from a case to an integer: any value that is not an integer rejects the map; entries whose
// key names no case, or whose number is too large for I (the stored file may hold one too large even
// for a 64-bit integer, read as a double), are skipped so the others survive.
template <RawEnum E, std::integral I>
struct SettingCodec<std::map<E, I>> {
    static std::optional<std::map<E, I>> decode(const PreferenceValue& stored) {
        const PreferenceMap* map = stored.get<PreferenceMap>();
        if (!map) {
            return std::nullopt;
        }
        std::map<E, I> result;
        for (const PreferenceMap::value_type& entry : *map) {
            const std::int64_t* i = entry.second.get<std::int64_t>();
            if (!i) {
                if (beyondInt64(entry.second)) {
                    continue;
                }
                return std::nullopt;
            }
            auto e = fromRawValue<E>(entry.first);
            if (e && std::in_range<I>(*i)) {
                result.emplace(*e, static_cast<I>(*i));
            }
        }
        return result;
    }
    static bool beyondInt64(const PreferenceValue& value) {
        const double* d = value.get<double>();
        return d && !(std::abs(*d) < 9223372036854775808.0); // 2^63
    }
    static PreferenceValue encode(const std::map<E, I>& value) {
        PreferenceMap map;
        for (const auto& [key, element] : value) {
            map.insert_or_assign(std::string(rawValue(key)), static_cast<std::int64_t>(element));
        }
        return map;
    }
};

} // namespace vumo::kit
