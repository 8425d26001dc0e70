/*
 * Turns a picture file into a QImage through vipspictures; a failed step or an edge below 1 gives
 * nullopt.
 */
#include "VumoPlatform/codecs/module/VipsPictures.h"

#include "VumoPlatform/codecs/module/VipsThumbnail.h"

namespace vumo::platform {

std::optional<QImage> vipsThumbnail(const QString& path, int edgePixels) {
    if (edgePixels < 1) {
        return std::nullopt;
    }
    auto picture = vipspictures::openThumbnail(path, edgePixels, true);
    if (!picture) {
        return std::nullopt;
    }
    auto image = vipspictures::toQImage(std::move(picture->image));
    // libvips keeps error messages until they are cleared.
    if (!image) {
        vips_error_clear();
    }
    return image;
}

} // namespace vumo::platform
