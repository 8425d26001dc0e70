#pragma once

#include <QImage>

#include <cstddef>
#include <map>
#include <optional>
#include <tuple>

namespace vumo::app {

// Glow pictures shared by every notch's backdrop, so that one notch size on one kind of screen is
// drawn once. Emptied as a whole rather than trimmed. Main thread only.
class GlowPictureCache {
public:
    static constexpr std::size_t capacity = 13;

    struct Key {
        double width;
        double height;
        double shapeWidth;
        double shapeHeight;
        double bottomRadius;
        double scale;
        friend auto operator<=>(const Key&, const Key&) = default;
    };

    std::optional<QImage> picture(const Key& key) const;
    // Empties the cache when it is full, then keeps the picture unless it is null: a picture that
    // could not be drawn still makes room.
    void store(const Key& key, const QImage& picture);

    std::size_t count() const { return pictures.size(); }

private:
    std::map<Key, QImage> pictures;
};

} // namespace vumo::app
