// The clipboard history file ("clipboard.json").
#include "ListFileSupport.h"
#include "VumoServices/clipboard/Clip.h"

// Decodes each input as a stored clip list and aborts if a kept clip differs after being encoded
// and decoded again.
VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vumo::services::Clip;
    vumo::fuzz::readListFile<Clip>(vumo::fuzz::bytes(data, size), &Clip::fromJson,
                                   [](const Clip& clip) { return clip.toJson(); });
    return 0;
}
