// The loadable module's entry: the table of what it offers.
#include "VumoPlatform/codecs/CodecModule.h"
#include "VumoPlatform/codecs/module/LibArchiveArchiver.h"
#include "VumoPlatform/codecs/module/PopplerFirstPage.h"
#include "VumoPlatform/codecs/module/PopplerPdfPages.h"
#include "VumoPlatform/codecs/module/PopplerPdfTextReader.h"
#include "VumoPlatform/codecs/module/VipsImageCodec.h"
#include "VumoPlatform/codecs/module/VipsThumbnail.h"

using namespace vumo::platform;

// C linkage keeps the name unmangled, so that it matches the string in codecModuleEntry by which
// the loader looks it up; default visibility exports it even if the rest is built hidden.
extern "C" __attribute__((visibility("default"))) const CodecModule* vumoCodecModule() {
    // Static, so the returned pointer stays valid while the module is loaded. The caller does not
    // own it. Lambdas without captures convert to the table's plain function pointers.
    static const CodecModule module{
        .version = codecModuleVersion,
        .imageThumbnail = vipsThumbnail,
        .pdfFirstPage = popplerFirstPage,
        .makeImageCodec = []() -> std::unique_ptr<ImageCodec> { return std::make_unique<VipsImageCodec>(); },
        .makeArchiver = []() -> std::unique_ptr<Archiver> { return std::make_unique<LibArchiveArchiver>(); },
        .makePdfTextReader = []() -> std::unique_ptr<PdfTextReader> {
            return std::make_unique<PopplerPdfTextReader>();
        },
        .openPdfPages = openPopplerPdfPages,
    };
    return &module;
}
