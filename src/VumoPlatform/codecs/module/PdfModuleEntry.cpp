// The PDF module's entry: poppler's pages and text.
#include "VumoPlatform/codecs/CodecModule.h"
#include "VumoPlatform/codecs/module/PopplerPdfPages.h"
#include "VumoPlatform/codecs/module/PopplerPdfTextReader.h"

using namespace vumo::platform;

// C linkage leaves the name unmangled and default visibility exports it, so a loader can find it
// by name.
extern "C" __attribute__((visibility("default"))) const CodecModule* vumoCodecModule() {
    static const CodecModule module{
        .version = codecModuleVersion,
        .makePdfTextReader = []() -> std::unique_ptr<PdfTextReader> {
            return std::make_unique<PopplerPdfTextReader>();
        },
        .openPdfPages = openPopplerPdfPages,
    };
    // Points at a static, so the caller must not free it.
    return &module;
}
