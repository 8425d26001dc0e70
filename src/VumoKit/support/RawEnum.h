#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vumo::kit {

// Enumerations with string raw values declare their cases once, in declaration order:
//
//   template <> struct EnumTable<ActivityKind> {
//       static constexpr std::array cases{std::pair{ActivityKind::sound, std::string_view{"sound"}}, ...};
//   };
//
// and get rawValue(), fromRawValue<E>() (exact and case-sensitive) and allCases<E>() from here.
template <typename E>
struct EnumTable;

template <typename E>
constexpr std::string_view rawValue(E value) {
    for (const auto& [e, raw] : EnumTable<E>::cases) {
        if (e == value) {
            return raw;
        }
    }
    return {};
}

template <typename E>
constexpr std::optional<E> fromRawValue(std::string_view raw) {
    for (const auto& [e, name] : EnumTable<E>::cases) {
        if (name == raw) {
            return e;
        }
    }
    return std::nullopt;
}

template <typename E>
std::vector<E> allCases() {
    std::vector<E> result;
    result.reserve(EnumTable<E>::cases.size());
    for (const auto& entry : EnumTable<E>::cases) {
        result.push_back(entry.first);
    }
    return result;
}

template <typename E>
constexpr std::size_t caseCount() {
    return EnumTable<E>::cases.size();
}

} // namespace vumo::kit
