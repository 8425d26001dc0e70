#include "VumoPlatform/workspace/linux/DesktopSettingsPages.h"

#include "VumoPlatform/support/Logging.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <array>

namespace vumo::platform {

namespace {

enum class Desktop { gnome, kde };

struct Page {
    const char* anchor;
    // Empty where the desktop has no page that helps.
    const char* gnomePanel;
    const char* kdeModule;
};

// Input monitoring and screen recording are facts of the display server that no settings page
// changes, and there is no file access to grant, so those anchors have no page. Accessibility here
// is the media-key grab: the keyboard shortcuts page is where another program's grab is freed.
// Calendars come from the online accounts the desktop's calendar reads.
constexpr std::array pages{
    Page{"Privacy_Bluetooth", "bluetooth", "kcm_bluetooth"},
    Page{"Privacy_Accessibility", "keyboard", "kcm_keys"},
    Page{"Privacy_ListenEvent", "", ""},
    Page{"Privacy_AllFiles", "", ""},
    Page{"Privacy_ScreenCapture", "", ""},
    Page{"Privacy_Calendars", "online-accounts", "kcm_kaccounts"},
    Page{"Privacy_Camera", "camera", ""},
    // GNOME's location switch is the one the desktop's location service obeys; KDE has none.
    Page{"Privacy_LocationServices", "location", ""},
};

std::optional<Desktop> desktopNamed(const QString& currentDesktop) {
    for (const QString& name : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (name.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0) {
            return Desktop::gnome;
        }
        if (name.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0) {
            return Desktop::kde;
        }
    }
    return std::nullopt;
}

} // namespace

DesktopSettingsPages::System DesktopSettingsPages::currentSystem() {
    return {QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_CURRENT_DESKTOP")),
            [](const QString& program) { return QStandardPaths::findExecutable(program); },
            [](const QString& path, const QStringList& arguments) {
                return QProcess::startDetached(path, arguments);
            }};
}

DesktopSettingsPages::DesktopSettingsPages(System system) : m_system(std::move(system)) {}

std::optional<DesktopSettingsPages::Launch> DesktopSettingsPages::launchFor(const QString& anchor) const {
    const std::optional<Desktop> desktop = desktopNamed(m_system.currentDesktop);
    if (!desktop) {
        return std::nullopt;
    }
    for (const Page& page : pages) {
        if (anchor != QLatin1String(page.anchor)) {
            continue;
        }
        const QString target =
            QString::fromLatin1(*desktop == Desktop::gnome ? page.gnomePanel : page.kdeModule);
        if (target.isEmpty()) {
            return std::nullopt;
        }
        const QString program =
            m_system.findProgram(*desktop == Desktop::gnome ? QStringLiteral("gnome-control-center")
                                                            : QStringLiteral("systemsettings"));
        if (program.isEmpty()) {
            return std::nullopt;
        }
        return Launch{program, {target}};
    }
    return std::nullopt;
}

bool DesktopSettingsPages::canOpen(const QString& anchor) const {
    return launchFor(anchor).has_value();
}

bool DesktopSettingsPages::open(const QString& anchor) {
    const std::optional<Launch> launch = launchFor(anchor);
    if (!launch) {
        return false;
    }
    if (!m_system.start(launch->program, launch->arguments)) {
        qCWarning(platformLog) << "The settings page could not be opened:" << launch->program
                               << launch->arguments;
        return false;
    }
    return true;
}

} // namespace vumo::platform
