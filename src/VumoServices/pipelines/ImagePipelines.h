#pragma once

#include "VumoPlatform/images/ImageCodec.h"
#include "VumoServices/pipelines/DropPipeline.h"

#include <optional>

namespace vumo::services {

// The four actions on pictures. Each accepts a non-empty list of pictures only, and works through the
// codec it is given, which outlives it.
class ImagePipeline : public DropPipeline {
public:
    bool accepts(const QList<QUrl>& urls) const override;

protected:
    explicit ImagePipeline(platform::ImageCodec& codec) : m_codec(&codec) {}
    platform::ImageCodec& codec() const { return *m_codec; }

private:
    platform::ImageCodec* m_codec;
};

// Smaller JPEG copies: "<name>-compressed.jpg".
class CompressImagePipeline final : public ImagePipeline {
public:
    CompressImagePipeline(platform::ImageCodec& codec, double quality, std::optional<double> maxDimension)
        : ImagePipeline(codec), quality(quality), maxDimension(maxDimension) {}

    kit::PipelineID id() const override { return kit::PipelineID::compressImage; }
    QString title() const override;
    QString symbol() const override;
    PipelineOutcome run(const QList<QUrl>& urls, const QString& folder,
                        const ProgressReporter& progress) const override;

    double quality;
    std::optional<double> maxDimension;
};

// Full-size copies in another format, metadata kept.
class ConvertFormatPipeline final : public ImagePipeline {
public:
    ConvertFormatPipeline(platform::ImageCodec& codec, platform::ImageType target)
        : ImagePipeline(codec), target(target) {}

    // "PNG", "JPEG", "HEIC", "TIFF", else the type's extension in upper case.
    static QString label(platform::ImageType type);

    kit::PipelineID id() const override { return kit::PipelineID::convertFormat; }
    // "To " and the target's label.
    QString title() const override;
    QString symbol() const override;
    PipelineOutcome run(const QList<QUrl>& urls, const QString& folder,
                        const ProgressReporter& progress) const override;

    platform::ImageType target;
};

// Copies without any metadata: "<name>-clean.<own extension>".
class StripEXIFPipeline final : public ImagePipeline {
public:
    explicit StripEXIFPipeline(platform::ImageCodec& codec) : ImagePipeline(codec) {}

    kit::PipelineID id() const override { return kit::PipelineID::stripEXIF; }
    QString title() const override;
    QString symbol() const override;
    PipelineOutcome run(const QList<QUrl>& urls, const QString& folder,
                        const ProgressReporter& progress) const override;
};

// One PDF with a page per picture, in order; it appears only once every page is made.
class ImagesToPDFPipeline final : public ImagePipeline {
public:
    explicit ImagesToPDFPipeline(platform::ImageCodec& codec) : ImagePipeline(codec) {}

    kit::PipelineID id() const override { return kit::PipelineID::imagesToPDF; }
    QString title() const override;
    QString symbol() const override;
    PipelineOutcome run(const QList<QUrl>& urls, const QString& folder,
                        const ProgressReporter& progress) const override;
};

} // namespace vumo::services
