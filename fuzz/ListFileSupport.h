#pragma once

#include "FuzzSupport.h"
#include "VumoPlatform/files/JsonListFile.h"

#include <cstdlib>
#include <functional>
#include <optional>

namespace vumo::fuzz {

// A list file of records read as its store reads it; every record kept must come back unchanged
// through its written form, or a save would change what the user had.
template <typename T>
void readListFile(const QByteArray& content,
                  const std::function<std::optional<T>(const QJsonObject&)>& decode,
                  const std::function<platform::JsonRecord(const T&)>& encode) {
    platform::JsonListFile file(writeFile(QStringLiteral("list.json"), content));
    const auto records = file.read<T>(decode);
    if (!records) {
        return;
    }
    for (const T& record : *records) {
        const auto again = decode(encode(record).toObject());
        if (!again || !(*again == record)) {
            std::abort();
        }
    }
}

} // namespace vumo::fuzz
