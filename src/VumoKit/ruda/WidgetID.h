#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace vumo::kit {

// The Desk's widgets. Stored by raw value in the settings; declaration order is the fallback order
// wherever a widget list is completed.
enum class WidgetID {
    media,
    calendar,
    todos,
    timer,
    pomodoro,
    notes,
    shortcuts,
    mirror,
    quickApps,
    weather,
    clipboard,
    audioDevice,
};

template <>
struct EnumTable<WidgetID> {
    static constexpr std::array cases{
        std::pair{WidgetID::media, std::string_view{"media"}},
        std::pair{WidgetID::calendar, std::string_view{"calendar"}},
        std::pair{WidgetID::todos, std::string_view{"todos"}},
        std::pair{WidgetID::timer, std::string_view{"timer"}},
        std::pair{WidgetID::pomodoro, std::string_view{"pomodoro"}},
        std::pair{WidgetID::notes, std::string_view{"notes"}},
        std::pair{WidgetID::shortcuts, std::string_view{"shortcuts"}},
        std::pair{WidgetID::mirror, std::string_view{"mirror"}},
        std::pair{WidgetID::quickApps, std::string_view{"quickApps"}},
        std::pair{WidgetID::weather, std::string_view{"weather"}},
        std::pair{WidgetID::clipboard, std::string_view{"clipboard"}},
        std::pair{WidgetID::audioDevice, std::string_view{"audioDevice"}},
    };
};

namespace detail {
struct WidgetFacts {
    std::string_view displayName;
    std::string_view symbol;
    int minCells;
    int defaultCells;
    double preferredHeight;
};
// Indexed by the enumeration's declaration order.
inline constexpr std::array<WidgetFacts, 12> widgetFacts{{
    {"Media Player", "music.note", 4, 5, 146},
    {"Calendar", "calendar", 3, 5, 146},
    {"To-dos", "checklist", 3, 4, 146},
    {"Timer", "timer", 2, 4, 146},
    {"Pomodoro", "brain.head.profile", 2, 4, 146},
    {"Notes", "note.text", 3, 5, 146},
    {"Shortcuts", "sparkles", 2, 4, 146},
    {"Mirror", "person.crop.circle", 2, 2, 120},
    {"Quick Apps", "square.grid.2x2", 2, 4, 140},
    {"Weather", "cloud.sun", 2, 3, 120},
    {"Clipboard", "doc.on.clipboard", 3, 5, 146},
    {"Sound Output", "speaker.wave.2", 2, 4, 140},
}};
static_assert(widgetFacts.size() == EnumTable<WidgetID>::cases.size());
constexpr const WidgetFacts& facts(WidgetID id) {
    return widgetFacts[static_cast<std::size_t>(id)];
}
} // namespace detail

constexpr std::string_view displayName(WidgetID id) {
    return detail::facts(id).displayName;
}
// Name of the system symbol shown beside the widget's name.
constexpr std::string_view symbol(WidgetID id) {
    return detail::facts(id).symbol;
}
constexpr int minCells(WidgetID id) {
    return detail::facts(id).minCells;
}
constexpr int defaultCells(WidgetID id) {
    return detail::facts(id).defaultCells;
}
constexpr int maxCells(WidgetID) {
    return 8;
}
// Points; the open Desk is as tall as its tallest placed widget.
constexpr double preferredHeight(WidgetID id) {
    return detail::facts(id).preferredHeight;
}

} // namespace vumo::kit
