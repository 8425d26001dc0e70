/*
 * Keeps the wording for each permission in one constant table and filters the permissions by
 * edition. describe() uses the enum value as the row index, and available() asks describe() for
 * the sandbox flag, so both depend on the table's order.
 */
#include "VumoNotch/core/permissions/Permission.h"

namespace vumo::app {

namespace {

// Rows must stand in the order of the Permission enum. A row too many does not compile, but a
// missing one does: the last entry would then be empty texts and false.
constexpr std::array<PermissionDescription, kit::caseCount<Permission>()> descriptions{{
    {"Input Monitoring", "keyboard", "Privacy_ListenEvent",
     "See the volume, brightness and media keys so the notch can react to them.",
     "Volume changes still show a HUD — VumoNotch reads them from the audio system instead.", false},
    {"Accessibility", "hand.tap", "Privacy_Accessibility",
     "Replace the system volume and brightness HUDs with VumoNotch's.",
     "VumoNotch's HUD still appears; the desktop's just appears too.", false},
    {"Screen Recording", "menubar.rectangle", "Privacy_ScreenCapture",
     "Show what an iPhone live activity says. The desktop exposes its identity but not its contents, so "
     "reading the pixels is the only way.",
     "Live activities show the app's name only, not its countdown. Clicking still opens the real card.",
     false},
    {"Bluetooth", "airpods.gen3", "Privacy_Bluetooth",
     "Show when your AirPods and other devices connect, and their battery.",
     "No connect or battery pills. Everything else is unaffected.", true},
    {"Calendar", "calendar", "Privacy_Calendars", "Show your next event in the notch and on the Desk.",
     "No calendar widget or event pills.", true},
    {"Camera", "camera", "Privacy_Camera", "The Mirror widget.", "No Mirror widget.", false},
}};

} // namespace

const PermissionDescription& describe(Permission permission) {
    // The reference points into static storage, so callers may keep it.
    return descriptions[static_cast<std::size_t>(permission)];
}

std::vector<Permission> available(const services::BuildProfile& profile) {
    std::vector<Permission> offered;
    for (const Permission permission : kit::allCases<Permission>()) {
        // Outside the sandbox every permission passes; inside it, just the rows flagged true,
        // Bluetooth and Calendar.
        if (!profile.isSandboxed() || describe(permission).inSandboxedEdition) {
            offered.push_back(permission);
        }
    }
    return offered;
}

} // namespace vumo::app
