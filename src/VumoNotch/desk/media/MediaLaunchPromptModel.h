#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace vumo::platform {
class ApplicationCatalog;
struct InstalledApplication;
} // namespace vumo::platform

namespace vumo::app {

// The players the media widget offers while nothing plays: up to three installed ones, as icon
// tiles, found anew each time the prompt comes on screen; a tile's click starts its player. Main
// thread only.
class MediaLaunchPromptModel : public QObject {
    Q_OBJECT
    // One map per tile, in candidate order: `id` (the desktop-file id found) and `icon` (a QImage).
    Q_PROPERTY(QVariantList apps READ apps NOTIFY appsChanged)

public:
    // The players looked for, in order; each is its desktop-file ids, the distribution's first.
    static const std::vector<QStringList>& candidates();
    static constexpr int maximumTiles = 3;
    // Icons are fetched at twice the tile's 34 points, sharp on a doubled screen.
    static constexpr int iconPixels = 68;

    // `applications` must outlive the model.
    explicit MediaLaunchPromptModel(platform::ApplicationCatalog& applications, QObject* parent = nullptr);

    QVariantList apps() const { return m_apps; }
    // The ids of the tiles, in order.
    QStringList appIds() const;

    // Looks the candidates up again and offers the first installed ones.
    Q_INVOKABLE void scan();
    // Starts the player of the tile `id` when it is still installed; else does nothing.
    Q_INVOKABLE void open(const QString& id);

signals:
    void appsChanged();

private:
    // The first shown entry of `ids` among `shown`.
    static std::optional<platform::InstalledApplication>
    firstOf(const QStringList& ids, const std::vector<platform::InstalledApplication>& shown);

    platform::ApplicationCatalog& m_applications;
    QVariantList m_apps;
};

} // namespace vumo::app
