/*
 * Sorts Qt's network errors into those of the way to the service and the rest, by listed cases
 * plus one range for the proxy errors.
 */
#include "VumoPlatform/network/ConnectionFailure.h"

namespace vumo::platform {

bool isConnectionFailure(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    // An abort by JsonHttpClient also ends with this error, but its outcome() looks at its own
    // flags first.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    // NoError also lands here and gives false, being outside the range.
    default:
        // Every proxy error: the way out is broken, not the service.
        return error >= QNetworkReply::ProxyConnectionRefusedError &&
               error <= QNetworkReply::UnknownProxyError;
    }
}

} // namespace vumo::platform
