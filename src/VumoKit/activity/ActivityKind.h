#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <string_view>
#include <utility>

namespace vumo::kit {

// What an activity is about. The raw value is also the kind's name outside the program (log lines,
// the demo option).
enum class ActivityKind {
    sound,
    display,
    keyboardBacklight,
    nowPlaying,
    battery,
    connectivity,
    focus,
    calendar,
    fileTray,
    timerEnded,
    update,
    download,
    screenshot,
    weather,
    idleLock,
    mirroredActivity,
};

template <>
struct EnumTable<ActivityKind> {
    static constexpr std::array cases{
        std::pair{ActivityKind::sound, std::string_view{"sound"}},
        std::pair{ActivityKind::display, std::string_view{"display"}},
        std::pair{ActivityKind::keyboardBacklight, std::string_view{"keyboardBacklight"}},
        std::pair{ActivityKind::nowPlaying, std::string_view{"nowPlaying"}},
        std::pair{ActivityKind::battery, std::string_view{"battery"}},
        std::pair{ActivityKind::connectivity, std::string_view{"connectivity"}},
        std::pair{ActivityKind::focus, std::string_view{"focus"}},
        std::pair{ActivityKind::calendar, std::string_view{"calendar"}},
        std::pair{ActivityKind::fileTray, std::string_view{"fileTray"}},
        std::pair{ActivityKind::timerEnded, std::string_view{"timerEnded"}},
        std::pair{ActivityKind::update, std::string_view{"update"}},
        std::pair{ActivityKind::download, std::string_view{"download"}},
        std::pair{ActivityKind::screenshot, std::string_view{"screenshot"}},
        std::pair{ActivityKind::weather, std::string_view{"weather"}},
        std::pair{ActivityKind::idleLock, std::string_view{"idleLock"}},
        std::pair{ActivityKind::mirroredActivity, std::string_view{"mirroredActivity"}},
    };
};

// The kind's English name.
std::string_view displayName(ActivityKind kind);
// The name of the system symbol that stands for the kind.
std::string_view symbol(ActivityKind kind);

} // namespace vumo::kit
