#pragma once

#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QHash>
#include <QRect>
#include <QRegularExpression>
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
        // None shown: xdotool finds nothing and fails.
        const QString ids =
            runTool("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "VumoNotch Settings"}).output;
        for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
            const QString shell = session.run("/usr/bin/xdotool", {"getwindowgeometry", "--shell", id});
            static const QRegularExpression field(R"((X|Y|WIDTH|HEIGHT)=(-?\d+))");
            QHash<QString, int> values;
            for (auto match = field.globalMatch(shell); match.hasNext();) {
                const auto m = match.next();
                values[m.captured(1)] = m.captured(2).toInt();
            }
            windows.push_back({id, QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"])});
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
