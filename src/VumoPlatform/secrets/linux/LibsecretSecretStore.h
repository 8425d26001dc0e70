#pragma once

#include "VumoPlatform/secrets/SecretStore.h"

namespace vumo::platform {

// The desktop's secret service through libsecret: items of the schema
// "app.tolvane.notch.CloudDatabase" with one attribute, `url`, stored in the default collection,
// so a user can add one with secret-tool as well. With no display a locked keyring cannot prompt,
// and a lookup then answers none at once.
class LibsecretSecretStore final : public SecretStore {
public:
    std::optional<QString> password(const QString& url) override;
    bool storePassword(const QString& url, const QString& password, const QString& label) override;
    bool removePassword(const QString& url) override;
};

} // namespace vumo::platform
