// What a drag onto the notch carries: a URI list, text and raw PDF data (the input holds the three,
// cut at NUL bytes), read as the drop reader reads them while the drag hovers.
#include "FuzzSupport.h"
#include "VumoPlatform/pasteboard/linux/MimeDataPasteboard.h"
#include "VumoServices/drop/DropReader.h"

#include <QMimeData>

VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vumo;
    const auto parts = fuzz::parts(fuzz::bytes(data, size), 3);
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), parts[0]);
    mime.setData(QStringLiteral("text/plain;charset=utf-8"), parts[1]);
    if (!parts[2].isEmpty()) {
        mime.setData(QStringLiteral("application/pdf"), parts[2]);
    }
    const platform::MimeDataPasteboard pasteboard(&mime);
    (void)pasteboard.text();
    (void)services::DropReader::fileURLs(pasteboard);
    (void)services::DropReader::suggestedName(pasteboard);
    (void)services::DropReader::candidates(pasteboard, fuzz::privateFolder());
    return 0;
}
