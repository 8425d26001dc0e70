/*
 * Picks the Sync card's lines by precedence, each early return keeping later notes out: a refused
 * store, then the switch being off, then local-only storage, then the push state. The cloud-backed
 * store's error is set first and so accompanies any of them.
 */
#include "VumoNotch/settings/SyncLines.h"

namespace vumo::app {

SyncLines syncLines(bool syncEnabled, bool isLocalOnly, const sync::PushRegistration& push,
                    const std::optional<QString>& containerError, const std::optional<QString>& storeError,
                    bool cloudConfigured) {
    SyncLines lines;
    lines.error = containerError;
    if (storeError) {
        lines.notSaved = storeError;
        // With "disk full" as both errors, only notSaved keeps it; two different messages both
        // stay.
        if (lines.error == storeError) {
            lines.error.reset();
        }
        return lines;
    }
    if (!syncEnabled) {
        return lines;
    }
    if (isLocalOnly) {
        lines.localOnly = true;
        lines.setUp = !cloudConfigured;
        return lines;
    }
    switch (push.state) {
    case sync::PushRegistration::State::pending:
        lines.push = SyncLines::PushNote::pending;
        break;
    case sync::PushRegistration::State::registered:
        break;
    case sync::PushRegistration::State::failed:
        lines.push = SyncLines::PushNote::failed;
        lines.pushFailure = push.failure;
        break;
    }
    return lines;
}

} // namespace vumo::app
