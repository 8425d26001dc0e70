// GLib's headers name a member `signals`, which Qt's keyword macro would rewrite: they come first.
#include <libsecret/secret.h>

#include "VumoPlatform/secrets/linux/LibsecretSecretStore.h"

#include "VumoPlatform/support/Logging.h"

#include <QByteArray>

namespace vumo::platform {

namespace {

const SecretSchema* cloudDatabaseSchema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "app.tolvane.notch.CloudDatabase";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"url", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// Logs what went wrong and frees the error; the message never holds the password.
void warn(const char* what, GError* error) {
    qCWarning(platformLog) << "keyring:" << what << "failed:" << error->message;
    g_error_free(error);
}

// libsecret keeps the secret service it found, bound to the daemon that answered then. A keyring
// daemon that ended and was started again (a crash, an upgrade, a new login) is another peer on the
// bus, which the kept one keeps asking in vain: a D-Bus failure drops it and the call is made once
// more, finding the daemon that runs now.
template <typename Call>
auto withCurrentService(Call call, GError** error) {
    auto result = call(error);
    if (*error != nullptr && (*error)->domain == G_DBUS_ERROR) {
        g_clear_error(error);
        secret_service_disconnect();
        result = call(error);
    }
    return result;
}

} // namespace

std::optional<QString> LibsecretSecretStore::password(const QString& url) {
    const QByteArray key = url.toUtf8();
    GError* error = nullptr;
    gchar* found = withCurrentService(
        [&](GError** failure) {
            return secret_password_lookup_sync(cloudDatabaseSchema(), nullptr, failure, "url",
                                               key.constData(), nullptr);
        },
        &error);
    if (error != nullptr) {
        warn("lookup", error);
    }
    if (found == nullptr) {
        return std::nullopt;
    }
    QString password = QString::fromUtf8(found);
    secret_password_free(found); // wipes the keyring's copy
    return password;
}

bool LibsecretSecretStore::storePassword(const QString& url, const QString& password, const QString& label) {
    const QByteArray key = url.toUtf8();
    const QByteArray name = label.toUtf8();
    QByteArray secret = password.toUtf8();
    GError* error = nullptr;
    const bool stored = withCurrentService(
        [&](GError** failure) {
            return secret_password_store_sync(cloudDatabaseSchema(), SECRET_COLLECTION_DEFAULT,
                                              name.constData(), secret.constData(), nullptr, failure, "url",
                                              key.constData(), nullptr);
        },
        &error);
    secret.fill('\0');
    if (error != nullptr) {
        warn("store", error);
        return false;
    }
    return stored;
}

bool LibsecretSecretStore::removePassword(const QString& url) {
    const QByteArray key = url.toUtf8();
    GError* error = nullptr;
    // False without an error only means there was nothing to remove.
    withCurrentService(
        [&](GError** failure) {
            return secret_password_clear_sync(cloudDatabaseSchema(), nullptr, failure, "url", key.constData(),
                                              nullptr);
        },
        &error);
    if (error != nullptr) {
        warn("removal", error);
        return false;
    }
    return true;
}

} // namespace vumo::platform
