#pragma once

#include "VumoSync/coordinator/SyncCoordinator.h"

#include <QString>

#include <optional>

namespace vumo::app {

// The lines under the Sync card's summary: why changes from another device may arrive late or not
// at all, and why the cloud-backed store did not open.
struct SyncLines {
    enum class PushNote { none, pending, failed };

    // "Changes are being saved on this Mac only."
    bool localOnly = false;
    PushNote push = PushNote::none;
    // The failure's own message under the push-failure note; may be empty.
    QString pushFailure;
    // The cloud-backed store's error, shown whether sync is on or not.
    std::optional<QString> error;

    friend bool operator==(const SyncLines&, const SyncLines&) = default;
};

// With sync switched off nothing is said about local-only storage or pushes: the switch takes
// effect at the next launch, and until then only the store's own error is worth showing. With sync
// on, a local-only store is the whole story; a cloud-backed one tells how pushes stand.
SyncLines syncLines(bool syncEnabled, bool isLocalOnly, const sync::PushRegistration& push,
                    const std::optional<QString>& containerError);

} // namespace vumo::app
