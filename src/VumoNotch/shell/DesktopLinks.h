#pragma once

class QUrl;

namespace vumo::app {

// Opens a link from a pill or the Desk with the desktop. Calendar links (`ical:`), which no desktop
// opens by itself, go to the calendar application; everything else to the desktop's URL handler.
void openDesktopURL(const QUrl& url);

} // namespace vumo::app
