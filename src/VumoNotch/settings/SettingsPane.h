#pragma once

#include "VumoKit/support/RawEnum.h"
#include "VumoServices/profile/BuildProfile.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vumo::app {

// The settings window's panes, in sidebar order. The raw value is also a pane's outside name: the
// development switch that picks the first pane names it.
enum class SettingsPane {
    general,
    buddy,
    reminders,
    battery,
    connectivity,
    focus,
    display,
    sound,
    nowPlaying,
    calendar,
    fileTray,
    mirroredActivity,
    idleLock,
    ruda,
    shortcuts,
    quickApps,
    clipboard,
    about,
};

// What the sidebar and the header draw for a pane: texts, the symbol, and the tile's gradient from
// its top colour to its bottom colour (0xRRGGBB).
struct PaneLook {
    std::string_view title;
    std::string_view symbol;
    std::string_view blurb;
    std::uint32_t top;
    std::uint32_t bottom;
};

const PaneLook& lookOf(SettingsPane pane);

// A titled group of sidebar rows; the first section has no title.
struct SidebarSection {
    QString title;
    std::vector<SettingsPane> rows;

    friend bool operator==(const SidebarSection&, const SidebarSection&) = default;
};

namespace settingspanes {

inline constexpr SettingsPane notifications[] = {SettingsPane::battery, SettingsPane::connectivity,
                                                 SettingsPane::focus, SettingsPane::display,
                                                 SettingsPane::sound};
inline constexpr SettingsPane rudaSection[] = {SettingsPane::ruda, SettingsPane::shortcuts,
                                               SettingsPane::quickApps, SettingsPane::clipboard};
inline constexpr SettingsPane app[] = {SettingsPane::about};

// The "Live Activities" rows of a build: the phone's activities only where the build can mirror them.
std::vector<SettingsPane> liveActivities(const services::BuildProfile& profile);

// Every section of the sidebar, top to bottom.
std::vector<SidebarSection> sidebar(const services::BuildProfile& profile);

// The sections keeping only the rows whose title holds `search` (ignoring case); a section left
// without rows goes. An empty or blank search keeps everything.
std::vector<SidebarSection> filtered(const std::vector<SidebarSection>& sections, const QString& search);

// The pane named by `rawValue` exactly, else General.
SettingsPane initialPane(const std::optional<std::string_view>& rawValue);

} // namespace settingspanes

} // namespace vumo::app

namespace vumo::kit {

template <>
struct EnumTable<app::SettingsPane> {
    using P = app::SettingsPane;
    static constexpr std::array cases{
        std::pair{P::general, std::string_view{"general"}},
        std::pair{P::buddy, std::string_view{"buddy"}},
        std::pair{P::reminders, std::string_view{"reminders"}},
        std::pair{P::battery, std::string_view{"battery"}},
        std::pair{P::connectivity, std::string_view{"connectivity"}},
        std::pair{P::focus, std::string_view{"focus"}},
        std::pair{P::display, std::string_view{"display"}},
        std::pair{P::sound, std::string_view{"sound"}},
        std::pair{P::nowPlaying, std::string_view{"nowPlaying"}},
        std::pair{P::calendar, std::string_view{"calendar"}},
        std::pair{P::fileTray, std::string_view{"fileTray"}},
        std::pair{P::mirroredActivity, std::string_view{"mirroredActivity"}},
        std::pair{P::idleLock, std::string_view{"idleLock"}},
        std::pair{P::ruda, std::string_view{"ruda"}},
        std::pair{P::shortcuts, std::string_view{"shortcuts"}},
        std::pair{P::quickApps, std::string_view{"quickApps"}},
        std::pair{P::clipboard, std::string_view{"clipboard"}},
        std::pair{P::about, std::string_view{"about"}},
    };
};

} // namespace vumo::kit
