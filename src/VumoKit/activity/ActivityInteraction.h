#pragma once

#include "VumoKit/activity/RudaTab.h"
#include "VumoKit/support/Url.h"

#include <string>
#include <variant>

namespace vumo::kit {

namespace interaction {

// Open the drawer at a tab.
struct OpenRuda {
    RudaTab tab;
    friend bool operator==(const OpenRuda&, const OpenRuda&) = default;
};

struct OpenURL {
    Url url;
    friend bool operator==(const OpenURL&, const OpenURL&) = default;
};

// A named command.
struct RunCommand {
    std::string command;
    friend bool operator==(const RunCommand&, const RunCommand&) = default;
};

// Press the menu-bar item with this identifier (a mirrored phone live activity).
struct PressMenuExtra {
    std::string identifier;
    friend bool operator==(const PressMenuExtra&, const PressMenuExtra&) = default;
};

} // namespace interaction

// What a click on an interactive pill asks for.
using ActivityInteraction = std::variant<interaction::OpenRuda, interaction::OpenURL, interaction::RunCommand,
                                         interaction::PressMenuExtra>;

} // namespace vumo::kit
