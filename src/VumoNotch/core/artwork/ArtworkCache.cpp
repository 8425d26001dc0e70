#include "VumoNotch/core/artwork/ArtworkCache.h"

#include "VumoKit/support/SaturatingCast.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>

#include <cmath>

namespace vumo::app {

namespace {
constexpr qsizetype sampledEdge = 256;
} // namespace

std::size_t ArtworkCache::cacheKey(const std::optional<QByteArray>& bytes, double size) {
    const qsizetype length = bytes ? bytes->size() : 0;
    std::size_t key = qHash(length);
    if (length > 2 * sampledEdge) {
        key = qHashMulti(key, QByteArrayView(*bytes).first(sampledEdge),
                         QByteArrayView(*bytes).last(sampledEdge));
    }
    return qHashMulti(key, kit::saturatingInt64(size));
}

std::optional<QImage> ArtworkCache::downsample(const QByteArray& bytes, double maxPixelSize) {
    const std::int64_t limit = kit::saturatingInt64(maxPixelSize);
    if (limit < 1) {
        return std::nullopt;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize full = reader.size();
    if (!full.isValid() || full.isEmpty()) {
        return std::nullopt;
    }
    // The reader scales before the orientation is applied, so a rotated picture swaps its sides.
    const double longer = std::max(full.width(), full.height());
    if (longer > static_cast<double>(limit)) {
        const double factor = static_cast<double>(limit) / longer;
        full = QSize(std::max(1, static_cast<int>(std::lround(full.width() * factor))),
                     std::max(1, static_cast<int>(std::lround(full.height() * factor))));
        reader.setScaledSize(full);
    }
    QImage picture = reader.read();
    if (picture.isNull()) {
        return std::nullopt;
    }
    return picture;
}

std::optional<QImage> ArtworkCache::image(std::size_t key) {
    const auto found = index.find(key);
    if (found == index.end()) {
        return std::nullopt;
    }
    entries.splice(entries.begin(), entries, found->second);
    return found->second->picture;
}

void ArtworkCache::store(const QImage& picture, std::size_t key) {
    if (const auto found = index.find(key); found != index.end()) {
        remove(found->second);
    }
    const std::int64_t cost = std::int64_t{picture.width()} * picture.height() * 4;
    entries.push_front({key, picture, cost});
    index[key] = entries.begin();
    m_totalCost += cost;
    while (!entries.empty() && (entries.size() > countLimit || m_totalCost > costLimit)) {
        remove(std::prev(entries.end()));
    }
}

void ArtworkCache::remove(std::list<Entry>::iterator entry) {
    m_totalCost -= entry->cost;
    index.erase(entry->key);
    entries.erase(entry);
}

} // namespace vumo::app
