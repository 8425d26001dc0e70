// The settings file: parsed, each value read, written back and parsed again.
#include "FuzzSupport.h"
#include "VumoPlatform/defaults/linux/PreferencesDocument.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vumo::platform::PreferencesDocument;
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    auto document = PreferencesDocument::parse(json);
    if (!document) {
        return 0;
    }
    const QJsonObject plain = QJsonDocument::fromJson(vumo::fuzz::bytes(data, size)).object();
    for (const QString& key : plain.keys()) {
        if (auto value = document->value(key.toStdString())) {
            document->setValue(key.toStdString(), *value);
        }
    }
    // What is written must read back as the same document.
    const std::string written = document->toJson();
    const auto again = PreferencesDocument::parse(written);
    if (!again || again->toJson() != written) {
        std::abort();
    }
    return 0;
}
