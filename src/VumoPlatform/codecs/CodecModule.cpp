/*
 * Turns a library choice into a loaded module's function table: the choice gives a file name and
 * build path, the module's entry function is looked up there, and the table it returns is checked.
 * The outcome is kept in one static slot per library, so later calls only read a pointer.
 */
#include "VumoPlatform/codecs/CodecModule.h"

#include "VumoPlatform/runtime/ModuleEntry.h"
#include "VumoPlatform/support/Logging.h"

#include <mutex>

namespace vumo::platform {
namespace {

struct ModuleFile {
    const char* fileName;
    const char* buildPath;
    const char* what;
};

ModuleFile moduleFile(CodecLibrary library) {
    switch (library) {
    case CodecLibrary::pictures:
        return {"libvumopictures.so", VUMO_PICTURE_MODULE_BUILD_PATH, "picture"};
    case CodecLibrary::pdf:
        return {"libvumopdf.so", VUMO_PDF_MODULE_BUILD_PATH, "PDF"};
    case CodecLibrary::archives:
        return {"libvumoarchives.so", VUMO_ARCHIVE_MODULE_BUILD_PATH, "archive"};
    }
    return {};
}

const CodecModule* load(CodecLibrary library) {
    using Entry = const CodecModule* (*)();
    const ModuleFile file = moduleFile(library);
    QString failure;
    const auto entry = reinterpret_cast<Entry>(resolveModuleEntry(
        QString::fromLatin1(file.fileName), QString::fromLatin1(file.buildPath), codecModuleEntry, &failure));
    const CodecModule* module = entry ? entry() : nullptr;
    // The version is compared before any function pointer is used, because a table with another
    // layout would have its pointers at other offsets.
    if (entry && (!module || module->version != codecModuleVersion)) {
        module = nullptr;
        failure = QStringLiteral("the module was built for another version");
    }
    if (!module) {
        qCWarning(platformLog) << "The" << file.what << "module could not be loaded;"
                               << "those files cannot be read or written:" << failure;
    }
    return module;
}

struct Loaded {
    std::once_flag once;
    const CodecModule* module = nullptr;
};

} // namespace

const CodecModule* codecModule(CodecLibrary library) {
    static Loaded pictures;
    static Loaded pdf;
    static Loaded archives;
    Loaded& loaded = library == CodecLibrary::pictures ? pictures
                     : library == CodecLibrary::pdf    ? pdf
                                                       : archives;
    // A failed load is stored too: the null stays and is not tried again. Threads that arrive
    // during a load wait for it, while the separate flags let another library load meanwhile.
    std::call_once(loaded.once, [&] { loaded.module = load(library); });
    return loaded.module;
}

} // namespace vumo::platform
