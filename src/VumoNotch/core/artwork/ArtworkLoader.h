#pragma once

#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoPlatform/runtime/MainThread.h"

#include <QByteArray>
#include <QImage>
#include <QObject>

#include <cstddef>
#include <optional>

namespace vumo::platform {
class SerialQueue;
}

namespace vumo::app {

// The picture of one square artwork view: taken from the shared cache, else decoded on the decode
// queue at three pixels per point and cached. The picture shown so far stays until the new one is
// found; it is cleared only when the art goes away, and a decode that finishes after the art or
// size changed again never replaces the current picture.
class ArtworkLoader final : public QObject {
    Q_OBJECT
public:
    // `cache` and `decodeQueue` must outlive the loader.
    ArtworkLoader(ArtworkCache& cache, platform::SerialQueue& decodeQueue, QObject* parent = nullptr);

    // Encoded bytes (none: no art) shown in a square of `size` points.
    void show(const std::optional<QByteArray>& data, double size);

    // Null while there is nothing to show: the view draws its placeholder.
    const QImage& image() const { return m_image; }

signals:
    void imageChanged();

private:
    void setImage(const QImage& image);

    ArtworkCache& cache;
    platform::SerialQueue& decodeQueue;
    platform::LifetimeGuard lifetime;
    std::optional<std::size_t> currentKey;
    QImage m_image;
};

} // namespace vumo::app
