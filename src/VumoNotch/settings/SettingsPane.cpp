/*
 * Fixes what the sidebar and header say about each pane and which panes a build lists. The texts
 * and colours sit in one constant table indexed by the pane's enum value. sidebar() builds the
 * full sections for a build profile, and filtered() narrows a copy of them, taking the titles it
 * searches from the same table through lookOf().
 */
#include "VumoNotch/settings/SettingsPane.h"

#include <array>

namespace vumo::app {

namespace {

using P = SettingsPane;

// One row per pane, in declaration order.
constexpr std::array<PaneLook, kit::caseCount<SettingsPane>()> looks{{
    {"General", "gearshape.fill", "Launch, behaviour, and how the notch carries itself.", 0x8E8A84, 0x66625C},
    {"Notch Buddy", "figure.wave", "A small companion, hanging off the notch.", 0x6FA88C, 0x4C8168},
    {"Reminders", "bell.fill", "Water, movement, and a pomodoro clock \u2014 delivered by the buddy.",
     0xE2A54B, 0xBE842B},
    {"Battery", "bolt.fill", "Charging moments and low-battery warnings.", 0x53BE85, 0x2F9662},
    {"Connectivity", "airpods.gen3", "AirPods, keyboards, and their batteries.", 0x54A2EC, 0x2F7CD2},
    {"Focus", "moon.fill", "See which Focus is on, at a glance.", 0x8672E8, 0x5F4BCE},
    {"Display", "sun.max.fill", "The brightness pop-up, redrawn in the notch.", 0xF2BB47, 0xD69A26},
    {"Sound", "speaker.wave.2.fill", "Volume, output devices, and the sound pop-up.", 0xE86A80, 0xCC4762},
    {"Now Playing", "play.fill", "Artwork, controls, and what's playing.", 0xF08052, 0xD65F32},
    {"Calendar", "calendar", "Your next events, one glance up.", 0xE85D5D, 0xC93F3F},
    {"File Tray", "tray.fill", "Drop files on the notch, carry them anywhere.", 0x45B8A8, 0x28998A},
    {"iPhone Activities", "iphone.gen3", "Live Activities from your iPhone, in the notch.", 0xD3606E,
     0xB03E4F},
    {"Idle & Lock", "lock.fill", "Keep-awake, lock sounds, and idle scenes.", 0x7C8BB0, 0x5A6A92},
    {"Widgets", "square.grid.2x2.fill", "Choose what lives in the drawer.", 0xA273E8, 0x7E50CC},
    {"Shortcuts", "sparkles", "Run your Shortcuts from the drawer.", 0xE8A83F, 0xC98A24},
    {"Quick Apps", "square.grid.2x2.fill", "One-click launchers, right under the notch.", 0x4FB8DC, 0x2E96BE},
    {"Clipboard", "doc.on.clipboard.fill", "A short memory of what you copied.", 0x8FAE58, 0x6F8E3C},
    {"About", "info.circle.fill", "Version, updates, and credits.", 0x8E8A84, 0x66625C},
}};

// This order is the order of the rows in the sidebar. liveActivities() erases from a copy, so the
// array itself holds the rows of the fullest build.
constexpr P allLiveActivities[] = {P::nowPlaying, P::calendar, P::fileTray, P::mirroredActivity, P::idleLock};

// N is deduced from the array passed in, so lists of different lengths need no separate count.
template <std::size_t N>
std::vector<SettingsPane> listOf(const SettingsPane (&panes)[N]) {
    return {std::begin(panes), std::end(panes)};
}

} // namespace

// The enum value is the index, so the table must keep the enum's order. A row left out would still
// compile: later panes would show their neighbour's look and the last one would be blank.
const PaneLook& lookOf(SettingsPane pane) {
    return looks[static_cast<std::size_t>(pane)];
}

namespace settingspanes {

std::vector<SettingsPane> liveActivities(const services::BuildProfile& profile) {
    std::vector<SettingsPane> panes = listOf(allLiveActivities);
    if (!profile.has(services::Capability::mirroredActivities)) {
        std::erase(panes, P::mirroredActivity);
    }
    return panes;
}

// With mirrored activities the sections hold 3 + 5 + 5 + 4 + 1 = 18 rows, one for each pane;
// without them, 17. A new pane needs a place in one of these lists as well as in the enum, or the
// sidebar has no row for it.
std::vector<SidebarSection> sidebar(const services::BuildProfile& profile) {
    return {
        {QString(), {P::general, P::buddy, P::reminders}},
        {QStringLiteral("Notifications"), listOf(notifications)},
        {QStringLiteral("Live Activities"), liveActivities(profile)},
        {QStringLiteral("Desk"), listOf(rudaSection)},
        {QStringLiteral("VumoNotch"), listOf(app)},
    };
}

// Only pane titles are searched, not section titles or blurbs: "lock" keeps Idle & Lock under its
// section, while "desk" keeps nothing although a section bears that name.
std::vector<SidebarSection> filtered(const std::vector<SidebarSection>& sections, const QString& search) {
    const QString needle = search.trimmed();
    if (needle.isEmpty()) {
        return sections;
    }
    std::vector<SidebarSection> kept;
    for (const SidebarSection& section : sections) {
        SidebarSection matching{section.title, {}};
        for (SettingsPane pane : section.rows) {
            // The title is a view that carries its own length, so the size is passed along instead
            // of relying on a terminating zero.
            const std::string_view title = lookOf(pane).title;
            if (QString::fromUtf8(title.data(), qsizetype(title.size()))
                    .contains(needle, Qt::CaseInsensitive)) {
                matching.rows.push_back(pane);
            }
        }
        if (!matching.rows.empty()) {
            kept.push_back(std::move(matching));
        }
    }
    return kept;
}

SettingsPane initialPane(const std::optional<std::string_view>& rawValue) {
    if (!rawValue) {
        return P::general;
    }
    return kit::fromRawValue<SettingsPane>(*rawValue).value_or(P::general);
}

} // namespace settingspanes

} // namespace vumo::app
