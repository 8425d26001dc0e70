/*
 * Feeds one view from the shared cache or a background decode, with `currentKey` recording which
 * artwork is wanted now. Each finished decode goes into the cache, but reaches the view only if
 * its key is still the wanted one.
 */
#include "VumoNotch/core/artwork/ArtworkLoader.h"

#include "VumoPlatform/runtime/SerialQueue.h"

namespace vumo::app {

namespace {
// A view of 104 points asks for 312 pixels.
constexpr double pixelsPerPoint = 3;
} // namespace

ArtworkLoader::ArtworkLoader(ArtworkCache& cache, platform::SerialQueue& decodeQueue, QObject* parent)
    : QObject(parent), cache(cache), decodeQueue(decodeQueue) {}

void ArtworkLoader::show(const std::optional<QByteArray>& data, double size) {
    if (!data) {
        currentKey.reset();
        setImage(QImage());
        return;
    }
    const std::size_t key = ArtworkCache::cacheKey(data, size);
    if (currentKey == key) {
        return;
    }
    // Set before the decode is queued, so repeated calls for the same art return early instead of
    // queueing it again.
    currentKey = key;
    if (auto cached = cache.image(key)) {
        setImage(*cached);
        return;
    }
    decodeQueue.async([handle = lifetime.handle(), this, bytes = *data, size, key] {
        auto picture = ArtworkCache::downsample(bytes, size * pixelsPerPoint);
        if (!picture) {
            return; // not a picture: the view keeps what it shows
        }
        handle.postToMain([this, picture = std::move(*picture), key] {
            cache.store(picture, key);
            if (currentKey == key) {
                setImage(picture);
            }
        });
    });
}

void ArtworkLoader::setImage(const QImage& image) {
    // Equal pictures emit no signal, which spares the view a needless redraw.
    if (image == m_image) {
        return;
    }
    m_image = image;
    emit imageChanged();
}

} // namespace vumo::app
