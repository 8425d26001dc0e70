#pragma once

#include "VumoSync/coordinator/SyncCoordinator.h"

#include <QString>

#include <optional>

namespace vumo::app {

// The lines under the Sync card's summary: why changes from another device may arrive late or not
// at all, why the cloud-backed store did not open, and that nothing is kept when the store itself
// was refused.
struct SyncLines {
    enum class PushNote { none, pending, failed };

    // "Changes are being saved on this Mac only."
    bool localOnly = false;
    PushNote push = PushNote::none;
    // The failure's own message under the push-failure note; may be empty.
    QString pushFailure;
    // The cloud-backed store's error, shown whether sync is on or not.
    std::optional<QString> error;
    // Why the store was refused: nothing is being saved, here or anywhere.
    std::optional<QString> notSaved;

    friend bool operator==(const SyncLines&, const SyncLines&) = default;
};

// A refused store is said first, whatever the switch, and nothing else claims that changes are kept;
// its reason is not repeated as the cloud-backed store's error. With sync switched off nothing is
// said about local-only storage or pushes: the switch takes effect at the next launch, and until then
// only the store's own error is worth showing. With sync on, a local-only store is the whole story; a
// cloud-backed one tells how pushes stand.
SyncLines syncLines(bool syncEnabled, bool isLocalOnly, const sync::PushRegistration& push,
                    const std::optional<QString>& containerError, const std::optional<QString>& storeError);

} // namespace vumo::app
