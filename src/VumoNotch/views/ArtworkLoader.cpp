/*
 * Keeps one view's picture in step with the art in its pill content. Loading waits until QML has
 * completed the object and an environment is found, so content set earlier is only stored and
 * componentComplete() picks it up. m_requestedKey names the art wanted now and ties each later
 * answer to it.
 */
#include "VumoNotch/views/ArtworkLoader.h"

#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/views/NotchViewEnvironment.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace vumo::app {

ArtworkLoader::ArtworkLoader(QObject* parent) : QObject(parent) {}

void ArtworkLoader::setContent(const ActivityPillContent& content) {
    if (content == m_content) {
        return;
    }
    m_content = content;
    emit contentChanged();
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
    if (m_content.glyph != ActivityPillContent::Glyph::artwork || !m_content.artworkData) {
        // Forgetting the key makes a late answer for the old art miss, and lets the same art be
        // requested again when it returns.
        m_requestedKey.reset();
        setImage(QImage());
        return;
    }
    const QByteArray& bytes = *m_content.artworkData;
    if (bytes.isEmpty()) {
        return;
    }
    const std::size_t key = ArtworkCache::cacheKey(bytes);
    // This art is already shown or on its way; other changes of content, such as a new title, end
    // here.
    if (m_requestedKey == key) {
        return;
    }
    // Set before the request. If art B replaces art A while A is being decoded, A's answer finds
    // B's key and leaves the picture alone.
    m_requestedKey = key;
    // Screens with ratios 1 and 2 give 2, so the picture is requested at twice largestPointSize.
    // The ratio never falls below 1.
    double ratio = 1;
    for (const QScreen* screen : QGuiApplication::screens()) {
        ratio = std::max(ratio, screen->devicePixelRatio());
    }
    const auto cached = environment->artworkCache().picture(bytes, ArtworkCache::largestPointSize * ratio,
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
