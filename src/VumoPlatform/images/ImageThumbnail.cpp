#include "VumoPlatform/images/ImageThumbnail.h"

#include "VumoPlatform/codecs/CodecModule.h"

namespace vumo::platform {

std::optional<QImage> imageThumbnail(const QString& path, int edgePixels) {
    const CodecModule* module = codecModule(CodecLibrary::pictures);
    return module != nullptr && module->imageThumbnail != nullptr ? module->imageThumbnail(path, edgePixels)
                                                                  : std::nullopt;
}

} // namespace vumo::platform
