/*
 * Defines the tints and the table that pairs each one with its text form.
 */
#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <string_view>
#include <utility>

namespace vumo::kit {

// The named tints a pill's leading symbol may be painted with.
enum class TintName {
    brass,
    sage,
    amber,
    oxblood,
    slate,
    stone,
};

// A new tint needs an entry here too: the array takes its length from the list, so a forgotten one
// still compiles.
template <>
struct EnumTable<TintName> {
    static constexpr std::array cases{
        std::pair{TintName::brass, std::string_view{"brass"}},
        std::pair{TintName::sage, std::string_view{"sage"}},
        std::pair{TintName::amber, std::string_view{"amber"}},
        std::pair{TintName::oxblood, std::string_view{"oxblood"}},
        std::pair{TintName::slate, std::string_view{"slate"}},
        std::pair{TintName::stone, std::string_view{"stone"}},
    };
};

} // namespace vumo::kit
