// A text document's bytes, decoded as the document pipelines read them.
#include "FuzzSupport.h"
#include "VumoServices/pipelines/PlainTextDecoding.h"

VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)vumo::services::decodePlainText(vumo::fuzz::bytes(data, size));
    return 0;
}
