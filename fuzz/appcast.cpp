// The update feed: the appcast document and the version texts in it.
#include "VumoServices/updates/Appcast.h"
#include "FuzzSupport.h"
#include "VumoServices/updates/UpdateVersion.h"

#include <QUrl>

VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vumo::services;
    const QByteArray input = vumo::fuzz::bytes(data, size);
    (void)Appcast::parse(input, QUrl(QStringLiteral("https://updates.example.org/vumo/appcast.xml")));
    if (size < 256) {
        (void)UpdateVersion::parse(QString::fromUtf8(input));
    }
    return 0;
}
