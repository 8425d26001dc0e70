#pragma once

#include "VumoSync/coordinator/SyncCoordinator.h"

#include <QString>

#include <optional>

namespace vumo::app {

// What the Sync card says, in one place.
struct SyncCardTexts {
    static constexpr const char* switchLabel = "Sync with the cloud database";
    static constexpr const char* switchFootnote =
        "To-dos, notes, timers and shortcuts follow your cloud database.";
    static constexpr const char* localOnly = "Changes are being saved on this computer only.";
    static constexpr const char* pushPending =
        "Waiting for push registration \u2014 until it completes, changes "
        "from another computer arrive only when VumoNotch restarts.";
    static constexpr const char* pushFailed =
        "Push is unavailable, so changes from another computer only arrive when VumoNotch restarts.";
    static constexpr const char* notSaved = "Nothing is being saved: VumoNotch couldn't open its store.";
    static constexpr const char* setUp =
        "No cloud database is set up. Put its address, without a password, into "
        "~/.config/Vumo/defaults.json as \u201ccloudDatabaseURL\u201d, put the password into the keyring "
        "as below, and restart VumoNotch.";
    static constexpr const char* keyringCommand =
        "printf '%s' \"$PASSWORD\" | secret-tool store --label='VumoNotch cloud database' xdg:schema "
        "app.tolvane.notch.CloudDatabase url \"$URL\"";
};

// The lines under the Sync card's summary: why changes from another device may arrive late or not
// at all, why the cloud-backed store did not open, and that nothing is kept when the store itself
// was refused.
struct SyncLines {
    enum class PushNote { none, pending, failed };

    // "Changes are being saved on this computer only."
    bool localOnly = false;
    PushNote push = PushNote::none;
    // The failure's own message under the push-failure note; may be empty.
    QString pushFailure;
    // The cloud-backed store's error, shown whether sync is on or not.
    std::optional<QString> error;
    // Why the store was refused: nothing is being saved, here or anywhere.
    std::optional<QString> notSaved;
    // Sync is on but no database address was given: how to give one.
    bool setUp = false;

    friend bool operator==(const SyncLines&, const SyncLines&) = default;
};

// A refused store is said first, whatever the switch, and nothing else claims that changes are kept;
// its reason is not repeated as the cloud-backed store's error. With sync switched off nothing is
// said about local-only storage or pushes: the switch takes effect at the next launch, and until then
// only the store's own error is worth showing. With sync on, a local-only store is the whole story; a
// cloud-backed one tells how pushes stand. Without a database configured, the local-only note comes
// with how to set one up.
SyncLines syncLines(bool syncEnabled, bool isLocalOnly, const sync::PushRegistration& push,
                    const std::optional<QString>& containerError, const std::optional<QString>& storeError,
                    bool cloudConfigured = true);

} // namespace vumo::app
