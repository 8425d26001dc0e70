/*
 * Checks that an update package passes only when its length, signature and public key all fit
 * together. One signed package is the base, and each row changes a single aspect of the file, the
 * declared length, the signature or the key, with the exact result expected. The second test
 * covers the text form of the public key.
 */
#include "VumoServices/updates/PackageCheck.h"

#include "UpdateTestKey.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vumo::services::checkPackage;
using vumo::services::decodeUpdatePublicKey;
using vumo::services::PackageCheck;

using KeyPair = vumo::test::UpdateTestKey;

// A signed package, and what changes to it or to the feed's word about it do to the check.
TEST(PackageCheck, OnlyTheExactSignedFileUnderTheOwnKeyPasses) {
    QTemporaryDir folder;
    const KeyPair key;
    // The rows about another key depend on this pair being different from the first.
    const KeyPair otherKey;
    const QByteArray package = QByteArray("!<arch>\n") + QByteArray(4096, 'p');
    const QString signature = key.sign(package);
    // Changing the copy leaves the original bytes alone. The size stays the same, so only the
    // signature can reveal the change.
    QByteArray tampered = package;
    tampered[2000] = 'q';

    struct Row {
        const char* why;
        QByteArray onDisk;
        qint64 declared;
        QString signature;
        QByteArray publicKey;
        PackageCheck expected;
    };
    // The length result wins over the signature: with an extra byte and the old length the answer
    // is wrongLength, and only when the declared length fits does the bad signature show. A
    // signature that cannot be decoded or is too short counts as missing. Its first 40 Base64
    // characters hold at most 30 bytes.
    const std::vector<Row> rows{
        {"as signed", package, package.size(), signature, key.publicKey, PackageCheck::verified},
        {"one byte changed", tampered, package.size(), signature, key.publicKey, PackageCheck::badSignature},
        {"signed by another key", package, package.size(), otherKey.sign(package), key.publicKey,
         PackageCheck::badSignature},
        {"checked with another key", package, package.size(), signature, otherKey.publicKey,
         PackageCheck::badSignature},
        {"longer than declared", package + "x", package.size(), signature, key.publicKey,
         PackageCheck::wrongLength},
        {"shorter than declared", package.left(100), package.size(), signature, key.publicKey,
         PackageCheck::wrongLength},
        {"declared length matches a longer file", package + "x", package.size() + 1, signature, key.publicKey,
         PackageCheck::badSignature},
        {"no signature", package, package.size(), QString(), key.publicKey, PackageCheck::missingSignature},
        {"signature not base64", package, package.size(), QStringLiteral("!!not base64!!"), key.publicKey,
         PackageCheck::missingSignature},
        {"signature cut short", package, package.size(), signature.left(40), key.publicKey,
         PackageCheck::missingSignature},
    };
    for (const Row& row : rows) {
        const QString path = folder.filePath(QStringLiteral("package.deb"));
        // All rows reuse one path, so truncating is needed to keep the tail of a longer package
        // out of a shorter one.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.onDisk);
        // Closing flushes the buffered bytes; otherwise the check could read an incomplete file
        // and report a wrong length.
        file.close();
        EXPECT_EQ(checkPackage(path, row.declared, row.signature, row.publicKey), row.expected) << row.why;
    }
    EXPECT_EQ(
        checkPackage(folder.filePath(QStringLiteral("gone.deb")), package.size(), signature, key.publicKey),
        PackageCheck::unreadable);
}

TEST(PackageCheck, PublicKeysMustBeBase64OfThirtyTwoBytes) {
    const KeyPair key;
    EXPECT_EQ(decodeUpdatePublicKey(QString::fromLatin1(key.publicKey.toBase64())), key.publicKey);
    // White space around the key is ignored, so a key read together with its line ending still
    // works.
    EXPECT_EQ(decodeUpdatePublicKey(QString::fromLatin1(" " + key.publicKey.toBase64() + "\n")),
              key.publicKey);
    // The keys of 31 and 33 bytes are well-formed Base64, so these two are refused for their
    // decoded size alone.
    for (const QByteArray& bad : {QByteArray(), QByteArray(31, 'k').toBase64(),
                                  QByteArray(33, 'k').toBase64(), QByteArray("not base64 at all!")}) {
        EXPECT_FALSE(decodeUpdatePublicKey(QString::fromLatin1(bad))) << bad.toStdString();
    }
}
