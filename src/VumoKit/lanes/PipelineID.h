#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace vumo::kit {

// The file actions a drop can run. Every pipeline and its results carry one; the settings keep the
// user's lanes as raw values.
enum class PipelineID {
    compressImage,
    convertFormat,
    zip,
    unzip,
    stripEXIF,
    imagesToPDF,
    documentConvert,
    rename,
    copyPaths,
};

template <>
struct EnumTable<PipelineID> {
    static constexpr std::array cases{
        std::pair{PipelineID::compressImage, std::string_view{"compressImage"}},
        std::pair{PipelineID::convertFormat, std::string_view{"convertFormat"}},
        std::pair{PipelineID::zip, std::string_view{"zip"}},
        std::pair{PipelineID::unzip, std::string_view{"unzip"}},
        std::pair{PipelineID::stripEXIF, std::string_view{"stripEXIF"}},
        std::pair{PipelineID::imagesToPDF, std::string_view{"imagesToPDF"}},
        std::pair{PipelineID::documentConvert, std::string_view{"documentConvert"}},
        std::pair{PipelineID::rename, std::string_view{"rename"}},
        std::pair{PipelineID::copyPaths, std::string_view{"copyPaths"}},
    };
};

namespace detail {
struct PipelineFacts {
    std::string_view displayName;
    std::string_view symbol;
};
// Indexed by the enumeration's declaration order.
inline constexpr std::array<PipelineFacts, 9> pipelineFacts{{
    {"Compress image", "arrow.down.circle"},
    {"Convert format", "arrow.triangle.2.circlepath"},
    {"Zip", "doc.zipper"},
    {"Unzip", "arrow.up.bin"},
    {"Strip EXIF", "eye.slash"},
    {"Images to PDF", "doc.richtext"},
    {"Convert document", "doc.on.doc"},
    {"Rename", "textformat"},
    {"Copy path", "doc.on.clipboard"},
}};
static_assert(pipelineFacts.size() == EnumTable<PipelineID>::cases.size());
} // namespace detail

constexpr std::string_view displayName(PipelineID id) {
    return detail::pipelineFacts[static_cast<std::size_t>(id)].displayName;
}
// Name of the system symbol drawn for the pipeline.
constexpr std::string_view symbol(PipelineID id) {
    return detail::pipelineFacts[static_cast<std::size_t>(id)].symbol;
}

} // namespace vumo::kit
