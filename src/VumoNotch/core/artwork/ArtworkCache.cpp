/*
 * Decodes encoded artwork off the main thread and keeps the results in a list ordered by use, with
 * a hash index into it. picture() answers from that list or registers a waiter and queues a
 * decode; the worker posts its result back to finish(), which stores it and calls the waiters.
 * Since lookups, waiters and costs are touched only on the main thread, no lock is needed. A
 * generation number ties each answer to the newest decode for its key.
 */
#include "VumoNotch/core/artwork/ArtworkCache.h"

#include "VumoKit/support/SaturatingCast.h"
#include "VumoPlatform/runtime/SerialQueue.h"
#include "VumoServices/nowplaying/NowPlayingProtocol.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>

#include <cmath>

namespace vumo::app {

// The now-playing helper scales art down to this side: enough for the largest view at four pixels a point.
static_assert(ArtworkCache::largestPointSize * 4 <= services::NowPlayingProtocol::artworkLargestSide);

namespace {
constexpr qsizetype sampledEdge = 256;
} // namespace

ArtworkCache::ArtworkCache(platform::SerialQueue& decoder) : m_decoder(decoder) {}

std::size_t ArtworkCache::cacheKey(const std::optional<QByteArray>& bytes) {
    const qsizetype length = bytes ? bytes->size() : 0;
    std::size_t key = qHash(length);
    // Above 512 bytes the two samples cannot overlap or run past the end. Absent bytes have length
    // 0, so they are not dereferenced here.
    if (length > 2 * sampledEdge) {
        key = qHashMulti(key, QByteArrayView(*bytes).first(sampledEdge),
                         QByteArrayView(*bytes).last(sampledEdge));
    }
    return key;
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
    // Pictures are only ever shrunk. With a limit of 312, a 3000 × 2000 picture gets the factor
    // 0.104 and becomes 312 × 208. The floor of 1 keeps a very thin strip from rounding to zero
    // height or width.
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

std::optional<QImage> ArtworkCache::picture(const QByteArray& bytes, double pixelSize, QObject* receiver,
                                            Ready ready) {
    const std::size_t key = cacheKey(bytes);
    // A picture cached for fewer pixels is not good enough and falls through to a new decode.
    if (const auto found = index.find(key); found != index.end() && found->second->pixelSize >= pixelSize) {
        return image(key);
    }
    auto [pending, added] = m_pending.try_emplace(key);
    pending->second.waiters.push_back({receiver, std::move(ready)});
    // A decode already under way for at least this many pixels will serve this waiter too.
    if (!added && pending->second.pixelSize >= pixelSize) {
        return std::nullopt;
    }
    // A larger request takes over the pending entry but keeps its waiters. If 100 pixels are asked
    // for and then 300, the first answer fails the generation check in finish() and both waiters
    // get the 300-pixel picture.
    pending->second.pixelSize = pixelSize;
    const std::uint64_t generation = pending->second.generation = ++m_generation;
    // The worker touches no member of the cache: the decode is static and the counter is held by
    // its own shared pointer, so it can finish after the cache is gone.
    m_decoder.async(
        [this, bytes, pixelSize, key, generation, count = m_decodeCount, guard = m_guard.handle()] {
            std::optional<QImage> picture = downsample(bytes, pixelSize);
            ++*count;
            guard.postToMain([this, key, generation, picture = std::move(picture)]() mutable {
                finish(key, generation, std::move(picture));
            });
        });
    return std::nullopt;
}

void ArtworkCache::finish(std::size_t key, std::uint64_t generation, std::optional<QImage> picture) {
    const auto found = m_pending.find(key);
    if (found == m_pending.end() || found->second.generation != generation) {
        return;
    }
    // The entry leaves the map before any waiter runs, because a callback may call picture() again
    // and change the map. A failed decode is forgotten as well, so a later request tries anew.
    const Pending done = std::move(found->second);
    m_pending.erase(found);
    if (!picture) {
        return;
    }
    store(*picture, key, done.pixelSize);
    for (const auto& waiter : done.waiters) {
        if (waiter.receiver) {
            waiter.ready(*picture);
        }
    }
}

std::optional<QImage> ArtworkCache::image(std::size_t key) {
    const auto found = index.find(key);
    if (found == index.end()) {
        return std::nullopt;
    }
    // Splicing moves the node without invalidating iterators, so the index stays correct.
    entries.splice(entries.begin(), entries, found->second);
    return found->second->picture;
}

void ArtworkCache::store(const QImage& picture, std::size_t key, double pixelSize) {
    if (const auto found = index.find(key); found != index.end()) {
        remove(found->second);
    }
    const std::int64_t cost = std::int64_t{picture.width()} * picture.height() * 4;
    entries.push_front({key, picture, pixelSize, cost});
    index[key] = entries.begin();
    m_totalCost += cost;
    // One picture over the byte limit evicts everything, itself included: 2560 × 2560 costs
    // 26,214,400 bytes against a limit of 25,165,824. Waiters still get it, as finish() holds its
    // own copy.
    while (!entries.empty() && (entries.size() > countLimit || m_totalCost > costLimit)) {
        remove(std::prev(entries.end()));
    }
}

void ArtworkCache::remove(std::list<Entry>::iterator entry) {
    m_totalCost -= entry->cost;
    // The key is read from the entry, so the index goes before the node is destroyed.
    index.erase(entry->key);
    entries.erase(entry);
}

} // namespace vumo::app
