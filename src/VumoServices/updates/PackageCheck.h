#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vumo::services {

// Whether a downloaded package is exactly what the feed announced and was signed with the
// application's key (Ed25519 over the whole file).
enum class PackageCheck {
    verified,
    wrongLength,      // not the length the feed declared
    badSignature,     // the signature does not match the file under this key
    missingSignature, // none, or not the base64 of 64 bytes
    unreadable,       // the file cannot be read
};

// The raw 32-byte public key from its base64 text, or none when it is not one.
std::optional<QByteArray> decodeUpdatePublicKey(const QString& base64);

PackageCheck checkPackage(const QString& path, qint64 declaredLength, const QString& signatureBase64,
                          const QByteArray& publicKey);

} // namespace vumo::services
