// The picture module's entry: libvips's thumbnails and image codec.
#include "VumoPlatform/codecs/CodecModule.h"
#include "VumoPlatform/codecs/module/VipsImageCodec.h"
#include "VumoPlatform/codecs/module/VipsThumbnail.h"

using namespace vumo::platform;

// Exported unmangled under the same name as the PDF module's entry, so the two cannot be linked
// into one binary.
extern "C" __attribute__((visibility("default"))) const CodecModule* vumoCodecModule() {
    // Built once, on the first call.
    static const CodecModule module{
        .version = codecModuleVersion,
        .imageThumbnail = vipsThumbnail,
        .makeImageCodec = []() -> std::unique_ptr<ImageCodec> { return std::make_unique<VipsImageCodec>(); },
    };
    return &module;
}
