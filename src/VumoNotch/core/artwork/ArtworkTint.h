#pragma once

#include <QByteArray>
#include <QColor>

#include <cstddef>
#include <optional>
#include <unordered_map>

namespace vumo::app {

// The accent colour of album art: its average colour with the luminance held between 0.32 and 0.82,
// so that it stays readable on the black notch. One instance serves the whole application.
class ArtworkTint {
public:
    static constexpr std::size_t capacity = 16;
    // The longer side, in pixels, of the copy of the picture that is averaged.
    static constexpr double sampleSize = 64;

    // None for no bytes or bytes that are not a picture. Remembers up to `capacity` tints and starts
    // afresh when one more is needed.
    std::optional<QColor> color(const std::optional<QByteArray>& bytes);

    // The picture's average colour, brightened or darkened into the readable band. Runs on the main
    // thread, so it reads the picture at `sampleSize`, never whole.
    static std::optional<QColor> average(const QByteArray& bytes);

    std::size_t cachedCount() const { return cache.size(); }

private:
    std::unordered_map<std::size_t, QColor> cache;
};

} // namespace vumo::app
