/*
 * Decides by scheme and host alone which addresses may be fetched or redirected to; the redirect
 * check builds on the first.
 */
#include "VumoPlatform/network/SecureAddress.h"

#include <QHostAddress>

namespace vumo::platform {

bool isSecureOrLoopback(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return true;
    }
    if (scheme != QLatin1String("http")) {
        return false;
    }
    // setAddress() only parses literal addresses and looks nothing up, so plain HTTP to
    // "localhost" is refused.
    QHostAddress address;
    return address.setAddress(url.host()) && address.isLoopback();
}

bool isAcceptableRedirect(const QUrl& from, const QUrl& to) {
    if (!isSecureOrLoopback(to)) {
        return false;
    }
    return !(from.scheme().toLower() == QLatin1String("https") &&
             to.scheme().toLower() == QLatin1String("http"));
}

} // namespace vumo::platform
