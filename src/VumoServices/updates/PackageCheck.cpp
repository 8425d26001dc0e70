/*
 * Judges a downloaded file by tests in a fixed order: the form of the signature and key, opening
 * the file, its length, and last the signature over all its bytes. The first test to fail names
 * the result, so the costly one runs only on a file of the declared length.
 */
#include "VumoServices/updates/PackageCheck.h"

#include <QFile>

#include <sodium.h>

namespace vumo::services {

namespace {

// Gives none for stray characters or any other size. Callers rely on the exact size, because
// libsodium takes the bytes as bare pointers without a length.
std::optional<QByteArray> decodeExactly(const QString& base64, qsizetype size) {
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size) {
        return std::nullopt;
    }
    return decoded.decoded;
}

} // namespace

std::optional<QByteArray> decodeUpdatePublicKey(const QString& base64) {
    return decodeExactly(base64, crypto_sign_PUBLICKEYBYTES);
}

PackageCheck checkPackage(const QString& path, qint64 declaredLength, const QString& signatureBase64,
                          const QByteArray& publicKey) {
    const auto signature = decodeExactly(signatureBase64, crypto_sign_BYTES);
    if (!signature || publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        return PackageCheck::missingSignature;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return PackageCheck::unreadable;
    }
    if (file.size() != declaredLength) {
        return PackageCheck::wrongLength;
    }
    // May be called again on each check: it returns 1 when already set up, and only a negative
    // value is a failure.
    if (sodium_init() < 0) {
        return PackageCheck::unreadable;
    }
    // Mapped rather than read: a package may be large, and the signature covers all of it.
    const uchar* data = declaredLength > 0 ? file.map(0, declaredLength) : nullptr;
    // Reached with null for a declared length of 0 as well as for a failed mapping.
    if (data == nullptr) {
        return PackageCheck::unreadable;
    }
    const int outcome =
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->constData()), data,
                                    static_cast<unsigned long long>(declaredLength),
                                    reinterpret_cast<const unsigned char*>(publicKey.constData()));
    file.unmap(const_cast<uchar*>(data));
    return outcome == 0 ? PackageCheck::verified : PackageCheck::badSignature;
}

} // namespace vumo::services
