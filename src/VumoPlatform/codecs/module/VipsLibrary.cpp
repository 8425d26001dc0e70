// libvips first: its GLib headers use names that Qt defines as macros.
#include <vips/vips.h>

#include "VumoPlatform/codecs/module/VipsLibrary.h"

#include "VumoPlatform/support/Logging.h"

#include <QStringList>

#include <mutex>

namespace vumo::platform {

bool ensureVipsStarted() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        started = VIPS_INIT("vumo") == 0;
        if (!started) {
            qCWarning(platformLog) << "Cannot start libvips:" << vips_error_buffer();
            vips_error_clear();
            return;
        }
        // Files are read once each and may change under the same name: an operation cache would
        // only hold memory and could answer with an older picture.
        vips_cache_set_max(0);
        // Readers pick a loader by a file's contents, whatever its name says: keep a renamed file away
        // from the large, script-capable loaders (ImageMagick, PDF) and from plain-text matrices.
        vips_block_untrusted_set(TRUE);
        vips_operation_block_set("VipsForeignLoadMatrix", TRUE);
    });
    return started;
}

QString takeVipsSystemReason() {
    // vips words a system error as "unix error: <strerror text>" on a line of its own; the first one is
    // the failure itself, later ones what it caused.
    static const QString prefix = QStringLiteral("unix error: ");
    const QStringList lines = QString::fromUtf8(vips_error_buffer()).split(QLatin1Char('\n'));
    vips_error_clear();
    for (const QString& line : lines) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed();
        }
    }
    return {};
}

} // namespace vumo::platform
