/*
 * Pins down which addresses may be fetched from and which redirects may be followed. The first
 * test runs a table of addresses through isSecureOrLoopback, and the second gives
 * isAcceptableRedirect pairs of a current address and the next one. In both, plain http passes
 * only to a numeric loopback address.
 */
#include "VumoPlatform/network/SecureAddress.h"

#include <gtest/gtest.h>

#include <vector>

using vumo::platform::isAcceptableRedirect;
using vumo::platform::isSecureOrLoopback;

TEST(SecureAddress, HttpsAnywhereAndPlainHttpOnlyToALoopbackAddress) {
    const std::vector<std::pair<const char*, bool>> rows{
        {"https://updates.example.org/appcast.xml", true},
        {"HTTPS://updates.example.org/", true},
        {"http://127.0.0.1:8080/appcast.xml", true},
        {"http://127.3.4.5/", true},
        {"http://[::1]:9000/x", true},
        {"http://updates.example.org/appcast.xml", false},
        {"http://localhost/appcast.xml", false}, // a name, resolved by whoever answers
        {"http://127.0.0.1.example.org/", false},
        {"http://192.168.1.2/", false},
        {"http://[::ffff:10.0.0.1]/", false},
        {"ftp://updates.example.org/", false},
        {"file:///etc/passwd", false},
        {"https:///no-host", false},
        {"", false},
    };
    for (const auto& [address, allowed] : rows) {
        EXPECT_EQ(isSecureOrLoopback(QUrl(QString::fromLatin1(address))), allowed) << address;
    }
}

TEST(SecureAddress, RedirectsNeverLeaveHttps) {
    const QUrl secure(QStringLiteral("https://updates.example.org/a"));
    const QUrl loopback(QStringLiteral("http://127.0.0.1:8080/a"));
    EXPECT_TRUE(isAcceptableRedirect(secure, QUrl(QStringLiteral("https://cdn.example.net/b"))));
    EXPECT_TRUE(isAcceptableRedirect(loopback, QUrl(QStringLiteral("http://127.0.0.1:8080/b"))));
    EXPECT_TRUE(isAcceptableRedirect(loopback, QUrl(QStringLiteral("https://cdn.example.net/b"))));
    // The target that a loopback address may redirect to is refused here, because this step would
    // go from https down to http.
    EXPECT_FALSE(isAcceptableRedirect(secure, QUrl(QStringLiteral("http://127.0.0.1:8080/b"))));
    EXPECT_FALSE(isAcceptableRedirect(secure, QUrl(QStringLiteral("http://cdn.example.net/b"))));
    EXPECT_FALSE(isAcceptableRedirect(loopback, QUrl(QStringLiteral("http://cdn.example.net/b"))));
    EXPECT_FALSE(isAcceptableRedirect(loopback, QUrl(QStringLiteral("file:///etc/passwd"))));
}
