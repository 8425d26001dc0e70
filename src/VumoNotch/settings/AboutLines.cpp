#include "VumoNotch/settings/AboutLines.h"

#include "VumoSync/coordinator/SyncStatus.h"

namespace vumo::app::about {

QString versionLine(const std::optional<QString>& shortVersion, const std::optional<QString>& build) {
    const auto shown = [](const std::optional<QString>& value) {
        return value && !value->isEmpty() ? *value : QStringLiteral("—");
    };
    return QStringLiteral("Version %1 (%2)").arg(shown(shortVersion), shown(build));
}

QString editionLine(bool sandboxed, const QUrl& website) {
    if (sandboxed) {
        return QStringLiteral("Flatpak edition");
    }
    return QStringLiteral("Direct edition — from ") + website.host();
}

QString lastCheckedText(const std::optional<kit::Date>& lastCheck, kit::Date now) {
    if (!lastCheck) {
        return {};
    }
    return QStringLiteral("Last checked ") + sync::namedRelativeDateText(*lastCheck, now);
}

std::optional<QUrl> creditLink(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    if (!url.isValid() || !web || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

QUrl websitePage(const QUrl& website, const QString& path) {
    QUrl page = website;
    page.setPath(path.isEmpty() ? QStringLiteral("/") : path);
    return page;
}

std::span<const Credit> credits() {
    static const Credit list[] = {
        {QStringLiteral("Qt"), QStringLiteral("LGPL 3.0 · The Qt Company and the Qt contributors"),
         QStringLiteral("https://www.qt.io")},
        {QStringLiteral("libsodium"), QStringLiteral("ISC · Frank Denis and the libsodium contributors"),
         QStringLiteral("https://libsodium.org")},
    };
    return list;
}

} // namespace vumo::app::about
