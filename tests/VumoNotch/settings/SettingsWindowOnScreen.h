#pragma once

#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QMargins>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vumo::test {

// A settings window of the application under test as the X server shows it.
struct SettingsWindowOnScreen {
    QString id;
    // The window's own area, where the application draws, on the screen.
    QRect content;
    // The area with the window manager's decoration around it (title bar and border), as the window
    // manager states it in _NET_FRAME_EXTENTS; the content itself where it states none.
    QRect frame;

    // Every shown settings window. xdotool's own geometry of a window the window manager has framed
    // adds the window's offset in its frame to its place, so the place is read from xwininfo.
    static std::vector<SettingsWindowOnScreen> shown(X11Session& session) {
        std::vector<SettingsWindowOnScreen> windows;
        for (const auto& [id, unused] : session.visibleWindows({"--name", "VumoNotch Settings"})) {
            const ToolResult info = runTool(QStringLiteral("/usr/bin/xwininfo"), {"-id", id});
            if (!info.succeeded()) {
                continue; // closed meanwhile
            }
            const auto number = [&](const char* label) {
                const QRegularExpression line(QString::fromLatin1(label) + R"(:\s+(-?\d+))");
                return line.match(info.output).captured(1).toInt();
            };
            const QRect content(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                                number("Width"), number("Height"));
            windows.push_back({id, content, content + extentsOf(id)});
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

private:
    static QMargins extentsOf(const QString& id) {
        const QString property =
            runTool(QStringLiteral("/usr/bin/xprop"), {"-id", id, "_NET_FRAME_EXTENTS"}).output;
        static const QRegularExpression values(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))");
        const auto match = values.match(property);
        if (!match.hasMatch()) {
            return {};
        }
        // left, right, top, bottom
        return {match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(),
                match.captured(4).toInt()};
    }
};

} // namespace vumo::test
