#pragma once

#include "VumoPlatform/workspace/SettingsPages.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace vumo::platform {

// The page nearest to each anchor in GNOME Settings or KDE System Settings, started directly (no
// shell). The desktop is the one XDG_CURRENT_DESKTOP names, and only while its settings program is
// installed; any other desktop has no pages.
class DesktopSettingsPages final : public SettingsPages {
public:
    struct System {
        // XDG_CURRENT_DESKTOP: desktop names separated by colons, most specific first.
        QString currentDesktop;
        // The full path of an installed program, or empty.
        std::function<QString(const QString& program)> findProgram;
        // Starts a program detached from us; false when it could not be started.
        std::function<bool(const QString& path, const QStringList& arguments)> start;
    };

    // This process's environment, PATH and QProcess.
    static System currentSystem();

    explicit DesktopSettingsPages(System system);

    bool canOpen(const QString& anchor) const override;
    bool open(const QString& anchor) override;

    struct Launch {
        QString program; // full path
        QStringList arguments;
    };
    // What opening `anchor` would run, if anything.
    std::optional<Launch> launchFor(const QString& anchor) const;

private:
    System m_system;
};

} // namespace vumo::platform
