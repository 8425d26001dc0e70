#include "VumoPlatform/codecs/CodecModule.h"

#include "VumoPlatform/support/Logging.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <mutex>

namespace vumo::platform {
namespace {

const QString moduleName = QStringLiteral("libvumocodecs.so");

// Beside the application, as the build and an installation lay it out, then where this build wrote
// it, for test programs and benchmarks that live elsewhere in the build tree.
QStringList candidatePaths() {
    QStringList paths;
    if (QCoreApplication::instance()) {
        paths << QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/vumonotch/") + moduleName;
    }
    paths << QStringLiteral(VUMO_CODEC_MODULE_BUILD_PATH);
    return paths;
}

const CodecModule* load() {
    using Entry = const CodecModule* (*)();
    QStringList failures;
    for (const QString& path : candidatePaths()) {
        if (!QFileInfo::exists(path)) {
            continue;
        }
        QLibrary library(path);
        // Its libraries register types with GLib, which cannot be undone: it is never unloaded.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        const auto entry = reinterpret_cast<Entry>(library.resolve(codecModuleEntry));
        if (!entry) {
            failures << library.errorString();
            continue;
        }
        const CodecModule* module = entry();
        if (!module || module->version != codecModuleVersion) {
            failures << path + QStringLiteral(": built for another version");
            continue;
        }
        return module;
    }
    qCWarning(platformLog) << "The picture, PDF and archive module could not be loaded;"
                           << "those files cannot be read or written:"
                           << (failures.isEmpty() ? QStringLiteral("%1 is missing").arg(moduleName)
                                                  : failures.join(QStringLiteral("; ")));
    return nullptr;
}

} // namespace

const CodecModule* codecModule() {
    static std::once_flag once;
    static const CodecModule* module = nullptr;
    std::call_once(once, [] { module = load(); });
    return module;
}

} // namespace vumo::platform
