#pragma once

#include "VumoNotch/settings/SettingsContext.h"

#include <string>
#include <vector>

namespace vumo::app {

// A settings context over a given store whose facts are fields and whose operations are recorded.
class RecordingSettingsContext final : public SettingsContext {
public:
    explicit RecordingSettingsContext(kit::SettingsStore& store,
                                      services::BuildProfile profile = services::BuildProfile(false))
        : store(store), buildProfile(profile) {}

    kit::SettingsStore& settings() override { return store; }
    services::BuildProfile profile() const override { return buildProfile; }
    bool hasAccessibility() const override { return accessibility; }
    void requestAccessibility() override { calls.push_back("request accessibility"); }
    void setReplacesSystemHUDs(bool on) override {
        calls.push_back(on ? "replace system HUDs" : "keep system HUDs");
    }

    kit::SettingsStore& store;
    services::BuildProfile buildProfile;
    bool accessibility = true;
    std::vector<std::string> calls;

    // Sound and Display panes.
    bool brightnessAvailable() const override { return brightness; }
    bool brightness = true;
};

} // namespace vumo::app
