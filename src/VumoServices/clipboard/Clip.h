#pragma once

#include "VumoPlatform/files/JsonListFile.h"

#include "VumoKit/support/Date.h"
#include "VumoKit/support/RawEnum.h"
#include "VumoKit/support/Uuid.h"

#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace vumo::services {

// One entry of the clipboard history.
struct Clip {
    enum class Kind { text, url, image, file };

    kit::Uuid id;
    Kind kind = Kind::text;
    // The copied string for text and links, the file's name for a file, "Image" for an image.
    QString text;
    // The stored PNG of an image, or the copied file's own path; none for text and links.
    std::optional<QString> storedPath;
    kit::Date copiedAt;
    // The application the user copied in, by desktop-file id.
    std::optional<QString> sourceApp;

    // The symbol name the history shows for the kind.
    QString symbol() const;
    // `text` on one line with runs of spaces, tabs and line feeds as single spaces, cut to 120
    // characters plus an ellipsis.
    QString preview() const;

    platform::JsonRecord toJson() const;
    // None when a required field is missing or of the wrong type, or the kind is unknown.
    static std::optional<Clip> fromJson(const QJsonObject& object);

    friend bool operator==(const Clip&, const Clip&) = default;
};

} // namespace vumo::services

// The kinds' names as the history file stores them.
template <>
struct vumo::kit::EnumTable<vumo::services::Clip::Kind> {
    using Kind = vumo::services::Clip::Kind;
    static constexpr std::array cases{
        std::pair{Kind::text, std::string_view{"text"}},
        std::pair{Kind::url, std::string_view{"url"}},
        std::pair{Kind::image, std::string_view{"image"}},
        std::pair{Kind::file, std::string_view{"file"}},
    };
};
