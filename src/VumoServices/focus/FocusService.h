#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoPlatform/focus/DoNotDisturbSource.h"
#include "VumoPlatform/runtime/NewestStream.h"
#include "VumoServices/focus/FocusModeState.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vumo::services {

// Tells whether a Focus is on and, where the Focus files can be read, its name and symbol. Wakes on
// every do-not-disturb notification and publishes the whole state each time. Main thread only.
class FocusService {
public:
    // `focusFolder` holds the Focus files ("Assertions.json", "ModeConfigurations.json").
    FocusService(platform::DoNotDisturbSource& doNotDisturb, std::filesystem::path focusFolder);

    // The user's Focus folder: "Library/DoNotDisturb/DB" in the home directory.
    static std::filesystem::path defaultFocusFolder();

    // Keeps only the newest 2 undelivered states; never finished by the service.
    platform::NewestStream<FocusModeState>& states() { return m_states; }
    bool hasRichIdentity() const { return m_hasRichIdentity; }

    // Starting again first drops the observer of the earlier start.
    void start();
    void stop();
    // The Focus filter's choice: sets the name (none clears it) and the symbol when one is given.
    void applyFilterIdentity(std::optional<std::string> name, std::optional<std::string> symbol);

private:
    using ActiveMode = std::pair<std::string, std::optional<std::string>>; // name, symbol

    void refresh();
    void probeRichIdentity();
    std::optional<ActiveMode> readActiveMode() const;

    platform::DoNotDisturbSource& m_doNotDisturb;
    std::filesystem::path m_focusFolder;
    platform::NewestStream<FocusModeState> m_states{2};
    FocusModeState m_state;
    std::vector<kit::Subscription> m_observers;
    bool m_hasRichIdentity = false;
};

} // namespace vumo::services
