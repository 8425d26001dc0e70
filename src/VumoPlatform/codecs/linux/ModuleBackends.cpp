/*
 * Forwards picture, archive and PDF text calls to a backend made by the matching codec module.
 * Each object keeps its own backend and once flag, which the first call fills through made();
 * later calls go straight to that backend. Without a backend, each method returns its own failure
 * value instead.
 */
#include "VumoPlatform/codecs/linux/ModuleBackends.h"

#include "VumoPlatform/codecs/CodecModule.h"

namespace vumo::platform {
namespace {

// Creates the module's backend once, on the first call from any thread.
template <typename Interface>
Interface* made(std::once_flag& once, std::unique_ptr<Interface>& backend, CodecLibrary library,
                std::unique_ptr<Interface> (*CodecModule::*maker)()) {
    // Only the creation is serialised here; the calls on the backend that follow take no lock in
    // this layer. The flag is used up even when no backend comes out, so the object then keeps
    // returning null.
    std::call_once(once, [&] {
        // The table entry is tested as well as the module, since a module leaves null what its
        // library does not offer.
        if (const CodecModule* module = codecModule(library);
            module != nullptr && module->*maker != nullptr) {
            backend = (module->*maker)();
        }
    });
    return backend.get();
}

// For the archiver a returned text means failure, so handing this one back reports the error to
// the caller.
const QString missingModule = QStringLiteral("The archive tools could not be loaded");

} // namespace

ImageCodec* ModuleImageCodec::codec() {
    return made(m_once, m_codec, CodecLibrary::pictures, &CodecModule::makeImageCodec);
}

ImageCodingResult ModuleImageCodec::reencode(const QString& source, const QString& destination,
                                             const ImageEncoding& encoding,
                                             const std::atomic<bool>* stopRequested) {
    ImageCodec* real = codec();
    return real ? real->reencode(source, destination, encoding, stopRequested)
                : ImageCodingResult{ImageCodingStatus::unreadable, {}};
}

std::variant<PageImage, ImageCodingStatus>
ModuleImageCodec::decodeUpright(const QString& path, const std::atomic<bool>* stopRequested) {
    ImageCodec* real = codec();
    if (!real) {
        return ImageCodingStatus::unreadable;
    }
    return real->decodeUpright(path, stopRequested);
}

Archiver* ModuleArchiver::archiver() {
    return made(m_once, m_archiver, CodecLibrary::archives, &CodecModule::makeArchiver);
}

std::optional<QString> ModuleArchiver::zip(const std::vector<ArchiveMember>& members,
                                           const QString& destination, const QString& archiveName) {
    Archiver* real = archiver();
    return real ? real->zip(members, destination, archiveName) : missingModule;
}

std::optional<QString> ModuleArchiver::unzip(const QString& archive, const QString& folder) {
    Archiver* real = archiver();
    return real ? real->unzip(archive, folder) : missingModule;
}

PdfText ModulePdfTextReader::read(const QString& path, const std::atomic<bool>* stopRequested) {
    PdfTextReader* real = made(m_once, m_reader, CodecLibrary::pdf, &CodecModule::makePdfTextReader);
    return real ? real->read(path, stopRequested) : PdfText{};
}

} // namespace vumo::platform
