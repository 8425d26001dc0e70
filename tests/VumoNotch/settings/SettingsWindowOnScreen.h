#pragma once

#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace vumo::test {

// A settings window of the application under test as the X server shows it.
struct SettingsWindowOnScreen {
    QString id;
    QRect frame;

    // Every shown settings window.
    static std::vector<SettingsWindowOnScreen> shown(X11Session& session) {
        std::vector<SettingsWindowOnScreen> windows;
        for (const auto& [id, frame] : session.visibleWindows({"--name", "VumoNotch Settings"})) {
            windows.push_back({id, frame});
        }
        return windows;
    }

    // The one shown settings window, once there is exactly one.
    static std::optional<SettingsWindowOnScreen> one(X11Session& session) {
        std::optional<SettingsWindowOnScreen> found;
        waitUntil([&] {
            const auto windows = shown(session);
            if (windows.size() == 1) {
                found = windows.front();
            }
            return found.has_value();
        });
        return found;
    }
};

} // namespace vumo::test
