#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vumo::platform {

// The picture formats the file actions read and write.
enum class ImageType {
    jpeg,
    png,
    heic,
    heif,
    tiff,
    gif,
    bmp,
    webp,
};

inline constexpr std::array allImageTypes{ImageType::jpeg, ImageType::png, ImageType::heic, ImageType::heif,
                                          ImageType::tiff, ImageType::gif, ImageType::bmp,  ImageType::webp};

// The type a filename extension names, in any letter case ("JPG", "tif", "hif"); none for an extension
// that names none of them. Only the name counts, never the contents.
std::optional<ImageType> imageTypeForExtension(const QString& extension);

// The extension written for the type: "jpeg", "png", "heic", "heif", "tiff", "gif", "bmp", "webp".
QString preferredExtension(ImageType type);

} // namespace vumo::platform
