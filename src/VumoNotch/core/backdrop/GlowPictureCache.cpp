/*
 * Finds pictures by exact key and returns QImage copies that share their pixels; storing under a
 * present key replaces its picture.
 */
#include "VumoNotch/core/backdrop/GlowPictureCache.h"

namespace vumo::app {

std::optional<QImage> GlowPictureCache::picture(const Key& key) const {
    const auto found = pictures.find(key);
    if (found == pictures.end()) {
        return std::nullopt;
    }
    return found->second;
}

void GlowPictureCache::store(const Key& key, const QImage& picture) {
    // A full map is emptied even when `key` is already in it.
    if (pictures.size() >= capacity) {
        pictures.clear();
    }
    if (!picture.isNull()) {
        pictures.insert_or_assign(key, picture);
    }
}

} // namespace vumo::app
