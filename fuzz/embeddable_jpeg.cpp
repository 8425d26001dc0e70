// A picture file's bytes, read as a JPEG to place in a PDF as it is: what is kept is never longer than
// the file, and has a size and colours a page can take.
#include "FuzzSupport.h"
#include "VumoPlatform/documents/EmbeddableJpeg.h"

#include <cstdlib>

VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file = vumo::fuzz::bytes(data, size);
    if (const auto jpeg = vumo::platform::embeddableJpeg(file)) {
        if (jpeg->bytes.size() > file.size() || jpeg->width <= 0 || jpeg->height <= 0 ||
            (jpeg->components != 1 && jpeg->components != 3)) {
            std::abort();
        }
    }
    return 0;
}
