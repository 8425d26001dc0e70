/*
 * Condenses the event store's authorisation into the value CalendarService acts on, with a text
 * name for each case.
 */
#pragma once

#include "VumoKit/support/RawEnum.h"
#include "VumoPlatform/calendar/EventStore.h"

#include <array>
#include <string_view>

namespace vumo::services {

// Whether the calendars may be read.
enum class CalendarAccess {
    // The one value with which CalendarService fetches; with the others a refresh clears its
    // events and calendars.
    granted,
    // The one value that makes start() ask the user.
    notDetermined,
    // Adding events is allowed but reading is not.
    writeOnly,
    denied,
    restricted,
};

// The access a store's authorisation gives.
CalendarAccess calendarAccess(platform::EventStore::Authorization authorization);

} // namespace vumo::services

namespace vumo::kit {
template <>
struct EnumTable<services::CalendarAccess> {
    static constexpr std::array cases{
        std::pair{services::CalendarAccess::granted, std::string_view{"granted"}},
        std::pair{services::CalendarAccess::notDetermined, std::string_view{"notDetermined"}},
        std::pair{services::CalendarAccess::writeOnly, std::string_view{"writeOnly"}},
        std::pair{services::CalendarAccess::denied, std::string_view{"denied"}},
        std::pair{services::CalendarAccess::restricted, std::string_view{"restricted"}},
    };
};
} // namespace vumo::kit
