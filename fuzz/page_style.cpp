// An HTML document's "@page" rules, read for the paper size and margins.
#include "FuzzSupport.h"
#include "VumoServices/pipelines/PageStyle.h"

VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)vumo::services::pageStyle(QString::fromUtf8(vumo::fuzz::bytes(data, size)));
    return 0;
}
