#pragma once

#include <QNetworkReply>

namespace vumo::platform {

// Whether a failed request failed on the way to the service (no network, no host, refused, timed
// out, TLS, proxy, dropped before an answer) rather than in the service's answer.
bool isConnectionFailure(QNetworkReply::NetworkError error);

} // namespace vumo::platform
