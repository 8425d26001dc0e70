#include "VumoPlatform/codecs/CodecModule.h"

#include "VumoPlatform/runtime/ModuleEntry.h"
#include "VumoPlatform/support/Logging.h"

#include <mutex>

namespace vumo::platform {
namespace {

const CodecModule* load() {
    using Entry = const CodecModule* (*)();
    QString failure;
    const auto entry = reinterpret_cast<Entry>(
        resolveModuleEntry(QStringLiteral("libvumocodecs.so"), QStringLiteral(VUMO_CODEC_MODULE_BUILD_PATH),
                           codecModuleEntry, &failure));
    const CodecModule* module = entry ? entry() : nullptr;
    if (entry && (!module || module->version != codecModuleVersion)) {
        module = nullptr;
        failure = QStringLiteral("the module was built for another version");
    }
    if (!module) {
        qCWarning(platformLog) << "The picture, PDF and archive module could not be loaded;"
                               << "those files cannot be read or written:" << failure;
    }
    return module;
}

} // namespace

const CodecModule* codecModule() {
    static std::once_flag once;
    static const CodecModule* module = nullptr;
    std::call_once(once, [] { module = load(); });
    return module;
}

} // namespace vumo::platform
