#pragma once

#include "VumoServices/profile/Capability.h"

#include <filesystem>

namespace vumo::services {

// Which edition is running and the features it may offer. The composition root detects it once and
// passes it down; callers ask it before they offer a feature.
class BuildProfile {
public:
    // The sandboxed edition is the Flatpak one; anything else is the direct edition.
    static BuildProfile detect(const std::filesystem::path& root = "/");

    explicit BuildProfile(bool isSandboxed);
    // An edition with a feature set of its own, for features no shipped edition offers yet.
    BuildProfile(bool isSandboxed, Capability capabilities);

    bool isSandboxed() const { return m_isSandboxed; }
    Capability capabilities() const { return m_capabilities; }
    // True when every member of `capability` is offered (the empty set always is).
    bool has(Capability capability) const { return m_capabilities.contains(capability); }

    friend bool operator==(const BuildProfile&, const BuildProfile&) = default;

private:
    bool m_isSandboxed;
    Capability m_capabilities;
};

} // namespace vumo::services
