/*
 * Matches a fixed table of players against the installed applications, both to fill the tiles and
 * to start a player. `scan` stores the tiles with their icons, while `open` goes back to the table
 * and the catalogue and never reads the stored tiles. Both pick a player's entry through
 * `firstOf`, so they share one order of preference.
 */
#include "VumoNotch/desk/media/MediaLaunchPromptModel.h"

#include "VumoPlatform/workspace/ApplicationCatalog.h"

#include <QVariantMap>

namespace vumo::app {

const std::vector<QStringList>& MediaLaunchPromptModel::candidates() {
    // The order of the rows decides which players get the tiles, and the order within a row which
    // entry stands for the player.
    static const std::vector<QStringList> table{
        {QStringLiteral("org.gnome.Rhythmbox3")},
        {QStringLiteral("spotify"), QStringLiteral("com.spotify.Client")},
        {QStringLiteral("org.gnome.Podcasts")},
        {QStringLiteral("vlc"), QStringLiteral("org.videolan.VLC")},
        {QStringLiteral("org.gnome.Totem")},
        {QStringLiteral("mpv"), QStringLiteral("io.mpv.Mpv")},
    };
    return table;
}

MediaLaunchPromptModel::MediaLaunchPromptModel(platform::ApplicationCatalog& applications, QObject* parent)
    : QObject(parent), m_applications(applications) {}

QStringList MediaLaunchPromptModel::appIds() const {
    QStringList ids;
    for (const QVariant& app : m_apps) {
        ids.append(app.toMap().value(QStringLiteral("id")).toString());
    }
    return ids;
}

std::optional<platform::InstalledApplication>
MediaLaunchPromptModel::firstOf(const QStringList& ids,
                                const std::vector<platform::InstalledApplication>& shown) {
    // The ids form the outer loop, so their order wins over the catalogue's: with both `vlc` and
    // `org.videolan.VLC` shown, `vlc` is taken even if it is listed later.
    for (const QString& id : ids) {
        for (const auto& application : shown) {
            if (application.id == id) {
                return application;
            }
        }
    }
    return std::nullopt;
}

void MediaLaunchPromptModel::scan() {
    // The catalogue's list holds only the entries a user should be offered: hidden ones are left out.
    const std::vector<platform::InstalledApplication> shown = m_applications.installed();
    QVariantList apps;
    for (const QStringList& ids : candidates()) {
        // Checked before the lookup, so no icon is fetched for a player beyond the third tile.
        if (apps.size() == maximumTiles) {
            break;
        }
        if (const auto found = firstOf(ids, shown)) {
            apps.append(QVariantMap{{QStringLiteral("id"), found->id},
                                    {QStringLiteral("icon"), m_applications.icon(found->path, iconPixels)}});
        }
    }
    m_apps = apps;
    emit appsChanged();
}

void MediaLaunchPromptModel::open(const QString& id) {
    for (const QStringList& ids : candidates()) {
        // Any id of the row will do: a tile scanned as `spotify` still starts `com.spotify.Client`
        // if only that entry is left. An id in no row ends the loop with nothing started.
        if (!ids.contains(id)) {
            continue;
        }
        // Whichever of the player's entries is installed now: it may have moved since the scan.
        if (const auto found = firstOf(ids, m_applications.installed())) {
            m_applications.launch(found->path);
        }
        return;
    }
}

} // namespace vumo::app
