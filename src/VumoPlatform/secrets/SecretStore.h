#pragma once

#include <QString>

#include <optional>

namespace vumo::platform {

// The desktop keyring's passwords, one per URL. Every call blocks (the keyring may be asked over the
// bus, or ask the user to unlock it), so they run on a worker queue, never on the main thread. Calls
// may come from any one thread at a time.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // None when the keyring holds no password for `url`, is locked or cannot be reached.
    virtual std::optional<QString> password(const QString& url) = 0;
    // Stores (or replaces) the password for `url`; `label` is what the keyring shows the user.
    // False when the keyring refused or cannot be reached.
    virtual bool storePassword(const QString& url, const QString& password, const QString& label) = 0;
    // False only when the keyring failed; no password stored for `url` counts as removed.
    virtual bool removePassword(const QString& url) = 0;
};

} // namespace vumo::platform
