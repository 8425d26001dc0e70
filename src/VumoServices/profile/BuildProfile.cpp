/*
 * Tells the edition from one marker file and picks the feature set that goes with it.
 */
#include "VumoServices/profile/BuildProfile.h"

#include <system_error>

namespace vumo::services {

namespace {

// The raw value is 1 + 2 + 4 + 16 + 256 = 279.
constexpr Capability sandboxedCapabilities{Capability::universalNowPlaying, Capability::mediaSeek,
                                           Capability::mediaShuffleRepeat, Capability::brightnessControl,
                                           Capability::deviceBattery};

// Holds all of the sandboxed set plus hudSuppression, focusIdentity, shortcutListing, liveWaveform
// and idleSurface. mirroredActivities is in neither set.
constexpr Capability directCapabilities{Capability::universalNowPlaying, Capability::mediaSeek,
                                        Capability::mediaShuffleRepeat,  Capability::hudSuppression,
                                        Capability::brightnessControl,   Capability::focusIdentity,
                                        Capability::shortcutListing,     Capability::liveWaveform,
                                        Capability::deviceBattery,       Capability::idleSurface};

} // namespace

BuildProfile BuildProfile::detect(const std::filesystem::path& root) {
    // With an error code exists() does not throw for a failed lookup but gives false, which counts
    // as the direct edition.
    std::error_code error;
    // Flatpak mounts this file into every sandbox it runs.
    return BuildProfile(std::filesystem::exists(root / ".flatpak-info", error));
}

BuildProfile::BuildProfile(bool isSandboxed)
    : m_isSandboxed(isSandboxed), m_capabilities(isSandboxed ? sandboxedCapabilities : directCapabilities) {}

BuildProfile::BuildProfile(bool isSandboxed, Capability capabilities)
    : m_isSandboxed(isSandboxed), m_capabilities(capabilities) {}

} // namespace vumo::services
