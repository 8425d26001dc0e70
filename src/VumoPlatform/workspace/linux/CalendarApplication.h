#pragma once

#include <QUrl>

namespace vumo::platform {

// Opens a calendar link (an `ical:` URL) where this desktop can: no desktop handles the scheme by
// itself, so the link goes to an application registered for it, else the default calendar
// application starts without it. False when neither exists or nothing could be started.
bool openCalendarLink(const QUrl& url);

} // namespace vumo::platform
