/*
 * Checks the sorting of Qt network errors into those that kept a request from getting to the
 * service and those raised once it was reached. One table pairs error codes with the expected
 * answer, and a single loop asks isConnectionFailure about each row.
 */
#include "VumoPlatform/network/ConnectionFailure.h"

#include <gtest/gtest.h>

namespace vumo::platform {
namespace {

TEST(ConnectionFailure, OnlyFailuresOnTheWayToTheServiceAreTheConnections) {
    // A proxy counts as part of the way there: ProxyAuthenticationRequiredError is true, while
    // AuthenticationRequiredError is false. A cancelled request counts as a connection failure
    // too.
    const struct {
        QNetworkReply::NetworkError error;
        bool connection;
    } rows[] = {
        {QNetworkReply::ConnectionRefusedError, true},
        {QNetworkReply::RemoteHostClosedError, true},
        {QNetworkReply::HostNotFoundError, true},
        {QNetworkReply::TimeoutError, true},
        {QNetworkReply::OperationCanceledError, true},
        {QNetworkReply::SslHandshakeFailedError, true},
        {QNetworkReply::TemporaryNetworkFailureError, true},
        {QNetworkReply::NetworkSessionFailedError, true},
        {QNetworkReply::UnknownNetworkError, true},
        {QNetworkReply::ProxyConnectionRefusedError, true},
        {QNetworkReply::ProxyTimeoutError, true},
        {QNetworkReply::ProxyAuthenticationRequiredError, true},
        {QNetworkReply::UnknownProxyError, true},
        // The service was reached; what it said is the trouble.
        {QNetworkReply::NoError, false},
        {QNetworkReply::TooManyRedirectsError, false},
        {QNetworkReply::InsecureRedirectError, false},
        {QNetworkReply::ContentNotFoundError, false},
        {QNetworkReply::AuthenticationRequiredError, false},
        {QNetworkReply::UnknownContentError, false},
        {QNetworkReply::ProtocolUnknownError, false},
        {QNetworkReply::ProtocolFailure, false},
        {QNetworkReply::InternalServerError, false},
        {QNetworkReply::ServiceUnavailableError, false},
        {QNetworkReply::UnknownServerError, false},
    };
    for (const auto& row : rows) {
        // The error's number is printed because the rows carry no label to tell them apart.
        EXPECT_EQ(isConnectionFailure(row.error), row.connection) << int(row.error);
    }
}

} // namespace
} // namespace vumo::platform
