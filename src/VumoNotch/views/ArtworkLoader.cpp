#include "VumoNotch/views/ArtworkLoader.h"

#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/views/NotchViewEnvironment.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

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

void ArtworkLoader::setSize(double size) {
    if (size == m_size) {
        return;
    }
    m_size = size;
    emit sizeChanged();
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
        m_loadedKey.reset();
        setImage(QImage());
        return;
    }
    const std::size_t key = ArtworkCache::cacheKey(m_bytes, m_size);
    if (m_loadedKey == key) {
        return;
    }
    m_loadedKey = key;
    ArtworkCache& cache = environment->artworkCache();
    if (auto cached = cache.image(key)) {
        setImage(*cached);
        return;
    }
    QPointer<ArtworkLoader> self(this);
    QThreadPool::globalInstance()->start([self, &cache, key, bytes = m_bytes, pixels = m_size * 3] {
        std::optional<QImage> picture = ArtworkCache::downsample(bytes, pixels);
        QMetaObject::invokeMethod(
            qApp,
            [self, &cache, key, picture = std::move(picture)] {
                if (!picture) {
                    return;
                }
                cache.store(*picture, key);
                // A load that finished after the art or the size changed only fills the cache.
                if (self && self->m_loadedKey == key) {
                    self->setImage(*picture);
                }
            },
            Qt::QueuedConnection);
    });
}

void ArtworkLoader::setImage(const QImage& image) {
    if (image == m_image) {
        return;
    }
    m_image = image;
    emit imageChanged();
}

} // namespace vumo::app
