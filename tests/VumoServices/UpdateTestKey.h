/*
 * Each instance generates its own libsodium key pair when constructed, then hands out the public
 * key and detached signatures as base64 text, so a signature verifies only against the public key
 * of the same instance.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>
#include <sodium.h>

namespace vumo::test {

// A fresh Ed25519 key pair that signs test packages.
struct UpdateTestKey {
    // Sized up front because libsodium writes the keys straight into these buffers.
    QByteArray publicKey{crypto_sign_PUBLICKEYBYTES, '\0'};
    QByteArray secretKey{crypto_sign_SECRETKEYBYTES, '\0'};

    UpdateTestKey() {
        // A repeated sodium_init returns 1, so later instances pass too.
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
    }

    QString publicKeyBase64() const { return QString::fromLatin1(publicKey.toBase64()); }

    QString sign(const QByteArray& data) const {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(data.constData()), data.size(),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return QString::fromLatin1(signature.toBase64());
    }
};

} // namespace vumo::test
