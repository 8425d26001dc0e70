#include "VumoSync/mirror/PushBeforeQuit.h"

#include "VumoSync/mirror/CloudMirror.h"

#include <QEventLoop>
#include <QTimer>

namespace vumo::sync {

bool pushBeforeQuit(CloudMirror& mirror, std::chrono::milliseconds deadline) {
    // Nothing to send is the usual quit: it costs no wait at all.
    if (!mirror.hasUnsentChanges()) {
        return true;
    }
    if (!mirror.isConnected()) {
        return false;
    }
    QEventLoop loop;
    QTimer::singleShot(deadline, &loop, &QEventLoop::quit);
    // A cycle under way may have pushed before the last change: the one asked for after it sends it.
    bool over = false;
    const kit::Subscription ended = mirror.events().connect([&](const SyncEvent& event) {
        if (event.endDate && (!event.succeeded || !mirror.hasUnsentChanges())) {
            over = true;
            loop.quit();
        }
    });
    mirror.syncNow();
    if (!over) {
        loop.exec();
    }
    return !mirror.hasUnsentChanges();
}

} // namespace vumo::sync
