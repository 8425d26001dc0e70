#pragma once

#include <QUrl>

namespace vumo::platform {

// Whether the application may fetch from `url`: HTTPS to any host, or plain HTTP only to a literal
// loopback address (127.0.0.0/8, ::1), which nobody on the network can intercept. Host names other
// than addresses never count as loopback: a resolver decides where they lead.
bool isSecureOrLoopback(const QUrl& url);

// Whether a redirect from `from` to `to` may be followed: the target must pass isSecureOrLoopback and
// an HTTPS address never hands over to plain HTTP, not even on the loopback interface.
bool isAcceptableRedirect(const QUrl& from, const QUrl& to);

} // namespace vumo::platform
