#pragma once

#include "VumoKit/support/RawEnum.h"
#include "VumoServices/profile/BuildProfile.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace vumo::app {

// The privacy permissions the application's features depend on, in the order every list shows them.
enum class Permission { inputMonitoring, accessibility, screenRecording, bluetooth, calendar, camera };

enum class PermissionState { granted, notDetermined, denied, unknown };

// How a permission presents itself. `benefit` says what granting gives, `limitation` what stays
// limited without it.
struct PermissionDescription {
    std::string_view title;
    std::string_view symbolName;
    // The settings page that shows the permission.
    std::string_view paneAnchor;
    std::string_view benefit;
    std::string_view limitation;
    // The sandboxed edition offers only what it can use from inside its sandbox.
    bool inSandboxedEdition;
};

const PermissionDescription& describe(Permission permission);

// The permissions this edition offers, in declaration order.
std::vector<Permission> available(const services::BuildProfile& profile);

} // namespace vumo::app

template <>
struct vumo::kit::EnumTable<vumo::app::Permission> {
    using E = vumo::app::Permission;
    static constexpr std::array cases{std::pair{E::inputMonitoring, std::string_view{"inputMonitoring"}},
                                      std::pair{E::accessibility, std::string_view{"accessibility"}},
                                      std::pair{E::screenRecording, std::string_view{"screenRecording"}},
                                      std::pair{E::bluetooth, std::string_view{"bluetooth"}},
                                      std::pair{E::calendar, std::string_view{"calendar"}},
                                      std::pair{E::camera, std::string_view{"camera"}}};
};

template <>
struct vumo::kit::EnumTable<vumo::app::PermissionState> {
    using E = vumo::app::PermissionState;
    static constexpr std::array cases{std::pair{E::granted, std::string_view{"granted"}},
                                      std::pair{E::notDetermined, std::string_view{"notDetermined"}},
                                      std::pair{E::denied, std::string_view{"denied"}},
                                      std::pair{E::unknown, std::string_view{"unknown"}}};
};
