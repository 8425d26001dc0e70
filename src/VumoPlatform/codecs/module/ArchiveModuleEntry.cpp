// The archive module's entry: libarchive's ZIP reader and writer.
#include "VumoPlatform/codecs/CodecModule.h"
#include "VumoPlatform/codecs/module/LibArchiveArchiver.h"

using namespace vumo::platform;

extern "C" __attribute__((visibility("default"))) const CodecModule* vumoCodecModule() {
    static const CodecModule module{
        .version = codecModuleVersion,
        .makeArchiver = []() -> std::unique_ptr<Archiver> { return std::make_unique<LibArchiveArchiver>(); },
    };
    return &module;
}
