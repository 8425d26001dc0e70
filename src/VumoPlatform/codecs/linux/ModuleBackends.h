#pragma once

#include "VumoPlatform/archives/Archiver.h"
#include "VumoPlatform/documents/PdfTextReader.h"
#include "VumoPlatform/images/ImageCodec.h"

#include <memory>
#include <mutex>

namespace vumo::platform {

// The backends of the codec modules (see CodecModule.h): pictures on libvips (BMP on Qt), ZIP archives
// on libarchive and PDF text on poppler. Each loads its module on its first call, never before. When
// it cannot be loaded, every call fails as for a file it cannot read.

class ModuleImageCodec final : public ImageCodec {
public:
    ImageCodingResult reencode(const QString& source, const QString& destination,
                               const ImageEncoding& encoding,
                               const std::atomic<bool>* stopRequested = nullptr) override;
    std::variant<PageImage, ImageCodingStatus>
    decodeUpright(const QString& path, const std::atomic<bool>* stopRequested = nullptr) override;

private:
    ImageCodec* codec();
    std::once_flag m_once;
    std::unique_ptr<ImageCodec> m_codec;
};

class ModuleArchiver final : public Archiver {
public:
    std::optional<QString> zip(const std::vector<ArchiveMember>& members, const QString& destination,
                               const QString& archiveName) override;
    std::optional<QString> unzip(const QString& archive, const QString& folder) override;

private:
    Archiver* archiver();
    std::once_flag m_once;
    std::unique_ptr<Archiver> m_archiver;
};

class ModulePdfTextReader final : public PdfTextReader {
public:
    PdfText read(const QString& path, const std::atomic<bool>* stopRequested = nullptr) override;

private:
    std::once_flag m_once;
    std::unique_ptr<PdfTextReader> m_reader;
};

} // namespace vumo::platform
