#pragma once

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>

namespace vumo::app {

// Downsampled album art, shared by every artwork view. Album art is decoded once per size it is
// shown at, straight to three pixels per point; the least recently used pictures go first once
// the cache holds more than `countLimit` pictures or more than `costLimit` bytes of pixels.
// Main thread only, except downsample().
class ArtworkCache {
public:
    static constexpr std::size_t countLimit = 12;
    static constexpr std::int64_t costLimit = 24 * 1024 * 1024;

    // Stands for (bytes, size) while reading at most 512 bytes however large the picture: the byte
    // count, the first and last 256 bytes of a picture longer than 512 bytes, and the whole points
    // of the size.
    static std::size_t cacheKey(const std::optional<QByteArray>& bytes, double size);

    // Any thread: the picture decoded with its orientation applied, its longer side at most
    // `maxPixelSize` pixels. None when the bytes are not a picture.
    static std::optional<QImage> downsample(const QByteArray& bytes, double maxPixelSize);

    // The picture under `key`, which then counts as the most recently used.
    std::optional<QImage> image(std::size_t key);
    // Costs width × height × 4 bytes.
    void store(const QImage& picture, std::size_t key);

    std::size_t count() const { return entries.size(); }
    std::int64_t totalCost() const { return m_totalCost; }

private:
    struct Entry {
        std::size_t key;
        QImage picture;
        std::int64_t cost;
    };
    void remove(std::list<Entry>::iterator entry);

    std::list<Entry> entries; // most recently used first
    std::unordered_map<std::size_t, std::list<Entry>::iterator> index;
    std::int64_t m_totalCost = 0;
};

} // namespace vumo::app
