#include "VumoNotch/views/ArtworkLoader.h"

#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/views/NotchViewEnvironment.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace vumo::app {

ArtworkLoader::ArtworkLoader(QObject* parent) : QObject(parent) {}

void ArtworkLoader::setBytes(const QByteArray& bytes) {
    if (bytes == m_bytes) {
        return;
    }
    m_bytes = bytes;
    emit bytesChanged();
    load();
}

void ArtworkLoader::setHasBytes(bool hasBytes) {
    if (hasBytes == m_hasBytes) {
        return;
    }
    m_hasBytes = hasBytes;
    emit bytesChanged();
    load();
}

void ArtworkLoader::componentComplete() {
    m_complete = true;
    load();
}

void ArtworkLoader::load() {
    auto* environment = NotchViewEnvironment::of(this);
    if (!m_complete || environment == nullptr) {
        return;
    }
    if (!m_hasBytes) {
        m_requestedKey.reset();
        setImage(QImage());
        return;
    }
    // QML may set the flag before the bytes it goes with.
    if (m_bytes.isEmpty()) {
        return;
    }
    const std::size_t key = ArtworkCache::cacheKey(m_bytes);
    if (m_requestedKey == key) {
        return;
    }
    m_requestedKey = key;
    double ratio = 1;
    for (const QScreen* screen : QGuiApplication::screens()) {
        ratio = std::max(ratio, screen->devicePixelRatio());
    }
    const auto cached = environment->artworkCache().picture(m_bytes, ArtworkCache::largestPointSize * ratio,
                                                            this, [this, key](const QImage& picture) {
                                                                // An answer for art this view no longer shows
                                                                // only fills the cache.
                                                                if (m_requestedKey == key) {
                                                                    setImage(picture);
                                                                }
                                                            });
    if (cached) {
        setImage(*cached);
    }
}

void ArtworkLoader::setImage(const QImage& image) {
    if (image == m_image) {
        return;
    }
    m_image = image;
    emit imageChanged();
}

} // namespace vumo::app
