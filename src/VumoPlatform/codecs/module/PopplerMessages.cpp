/*
 * Hands poppler a callback that logs each message at debug level, installed by the initialiser of
 * a local static, which concurrent first callers wait for.
 */
#include "VumoPlatform/codecs/module/PopplerMessages.h"

#include "VumoPlatform/support/Logging.h"

#include <QVariant>

#include <poppler-qt6.h>

namespace vumo::platform {

void routePopplerMessages() {
    static const bool routed = [] {
        Poppler::setDebugErrorFunction(
            [](const QString& message, const QVariant&) {
                qCDebug(platformLog, "poppler: %s", qUtf8Printable(message));
            },
            QVariant());
        return true;
    }();
    (void)routed;
}

} // namespace vumo::platform
