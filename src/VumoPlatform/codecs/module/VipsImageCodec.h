#pragma once

#include "VumoPlatform/images/ImageCodec.h"

namespace vumo::platform {

// Pictures read and written by libvips; BMP, which libvips handles only through ImageMagick, by Qt.
class VipsImageCodec final : public ImageCodec {
public:
    ImageCodingResult reencode(const QString& source, const QString& destination,
                               const ImageEncoding& encoding,
                               const std::atomic<bool>* stopRequested = nullptr) override;
    std::variant<PageImage, ImageCodingStatus>
    decodeUpright(const QString& path, const std::atomic<bool>* stopRequested = nullptr) override;
};

} // namespace vumo::platform
