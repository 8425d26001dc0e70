#pragma once

#include "VumoPlatform/runtime/MainThread.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vumo::platform {
class SerialQueue;
}

namespace vumo::app {

// Downsampled album art, one picture per artwork shared by every view on every screen. A picture is
// decoded on the decoding queue, never on the main thread, straight to the pixels the largest view
// needs, and once however many views ask while it decodes. The least recently used pictures go first
// once the cache holds more than `countLimit` pictures or more than `costLimit` bytes of pixels.
// Main thread only, except downsample().
class ArtworkCache {
public:
    static constexpr std::size_t countLimit = 12;
    static constexpr std::int64_t costLimit = 24 * 1024 * 1024;
    // The largest square of album art any view draws, in points: the media widget's artwork layout.
    static constexpr double largestPointSize = 104;

    using Ready = std::function<void(const QImage&)>;

    explicit ArtworkCache(platform::SerialQueue& decoder);

    // Stands for the bytes while reading at most 512 bytes however large the picture: the byte count,
    // and the first and last 256 bytes of a picture longer than 512 bytes.
    static std::size_t cacheKey(const std::optional<QByteArray>& bytes);

    // Any thread: the picture decoded with its orientation applied, its longer side at most
    // `maxPixelSize` pixels. None when the bytes are not a picture.
    static std::optional<QImage> downsample(const QByteArray& bytes, double maxPixelSize);

    // The picture of `bytes` with its longer side at most `pixelSize` pixels: at once when one
    // decoded for that many pixels or more is cached; otherwise none, and `ready` gets it on the main
    // thread once decoded, unless `receiver` is gone by then. An answer overtaken by a request for
    // more pixels is dropped. Bytes that are not a picture never call `ready` and are not kept.
    std::optional<QImage> picture(const QByteArray& bytes, double pixelSize, QObject* receiver, Ready ready);

    // The picture under `key`, which then counts as the most recently used.
    std::optional<QImage> image(std::size_t key);
    // Costs width × height × 4 bytes; `pixelSize` is what it was decoded for.
    void store(const QImage& picture, std::size_t key, double pixelSize);

    std::size_t count() const { return entries.size(); }
    std::int64_t totalCost() const { return m_totalCost; }
    // Pictures decoded so far, counted on the decoding queue.
    int decodeCount() const { return m_decodeCount->load(); }

private:
    struct Entry {
        std::size_t key;
        QImage picture;
        double pixelSize;
        std::int64_t cost;
    };
    struct Waiter {
        QPointer<QObject> receiver;
        Ready ready;
    };
    struct Pending {
        double pixelSize = 0;
        std::uint64_t generation = 0;
        std::vector<Waiter> waiters;
    };
    void remove(std::list<Entry>::iterator entry);
    void finish(std::size_t key, std::uint64_t generation, std::optional<QImage> picture);

    platform::SerialQueue& m_decoder;
    std::list<Entry> entries; // most recently used first
    std::unordered_map<std::size_t, std::list<Entry>::iterator> index;
    std::int64_t m_totalCost = 0;
    std::unordered_map<std::size_t, Pending> m_pending;
    std::uint64_t m_generation = 0;
    std::shared_ptr<std::atomic<int>> m_decodeCount = std::make_shared<std::atomic<int>>(0);
    // Last, so that it goes first: no answer arrives once the cache is being destroyed.
    platform::LifetimeGuard m_guard;
};

} // namespace vumo::app
