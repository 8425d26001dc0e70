#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vumo::services {

// Finds the video-meeting link of a calendar event (Zoom, Google Meet, Microsoft Teams, Webex, Jitsi
// Meet, Whereby) in its own link, its location and its notes.
class MeetingLinkDetector {
public:
    // The event's own link when it is a meeting link; else the first meeting link in the location,
    // then in the notes; else the event's own link, whatever it is.
    std::optional<QUrl> detect(const std::optional<QUrl>& url, const std::optional<QString>& notes,
                               const std::optional<QString>& location) const;
    bool isMeetingLink(const QUrl& url) const;
};

} // namespace vumo::services
