/*
 * Maps filename extensions to picture types and back through one constant table. One direction
 * searches every spelling in it, the other indexes it by the type's own value.
 */
#include "VumoPlatform/images/ImageType.h"

#include <string_view>

namespace vumo::platform {

namespace {

struct ImageTypeFacts {
    ImageType type;
    // The preferred extension first.
    std::array<std::string_view, 3> extensions;
};

// Rows must stand in the enum's order, because preferredExtension() uses the type's value as the
// index. The assertion below compares only the counts, so it would miss two swapped rows.
constexpr std::array<ImageTypeFacts, 8> facts{{
    {ImageType::jpeg, {"jpeg", "jpg", "jpe"}},
    {ImageType::png, {"png"}},
    {ImageType::heic, {"heic"}},
    {ImageType::heif, {"heif", "hif"}},
    {ImageType::tiff, {"tiff", "tif"}},
    {ImageType::gif, {"gif"}},
    {ImageType::bmp, {"bmp", "dib"}},
    {ImageType::webp, {"webp"}},
}};
static_assert(facts.size() == allImageTypes.size());

} // namespace

std::optional<ImageType> imageTypeForExtension(const QString& extension) {
    const QByteArray lowered = extension.toLower().toUtf8();
    const std::string_view wanted(lowered.constData(), static_cast<std::size_t>(lowered.size()));
    for (const auto& entry : facts) {
        for (const auto known : entry.extensions) {
            // Rows with fewer than three spellings are padded with empty views. Without the empty
            // test, an empty extension would match the padding of the png row.
            if (!known.empty() && known == wanted) {
                return entry.type;
            }
        }
    }
    return std::nullopt;
}

QString preferredExtension(ImageType type) {
    const auto extension = facts[static_cast<std::size_t>(type)].extensions.front();
    return QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size()));
}

} // namespace vumo::platform
