#include "VumoServices/calendar/MeetingLinkDetector.h"

#include <QRegularExpression>

#include <array>
#include <vector>

namespace vumo::services {

namespace {

struct MeetingService {
    const char* host;
    // Any host whose name ends in `host` (company subdomains such as us02web.zoom.us), the bare
    // domain included.
    bool anyHostEndingInDomain;
    const char* pathPrefix;
    // Meeting codes are letters and hyphens, so a digit or a query ends the link.
    bool lettersOnlyTail;
};

// Tried in this order; the first service with a usable link wins, wherever it stands in the text.
constexpr std::array meetingServices{
    MeetingService{"zoom.us", true, "/j/", false},
    MeetingService{"zoom.us", true, "/my/", false},
    MeetingService{"meet.google.com", false, "/", true},
    MeetingService{"teams.microsoft.com", false, "/l/meetup-join/", false},
    MeetingService{"teams.live.com", false, "/meet/", false},
    MeetingService{"webex.com", true, "/", false},
    MeetingService{"meet.jit.si", false, "/", false},
    MeetingService{"whereby.com", true, "/", false},
};

// Punctuation that ends a sentence or encloses a link in prose rather than belonging to it.
const QString trimmingSet = QStringLiteral(".,;:)]}>\"'");

const std::vector<QRegularExpression>& patterns() {
    static const std::vector<QRegularExpression> compiled = [] {
        std::vector<QRegularExpression> result;
        for (const MeetingService& service : meetingServices) {
            QString pattern = QStringLiteral("https://");
            if (service.anyHostEndingInDomain) {
                pattern += QStringLiteral("[a-zA-Z0-9.-]*");
            }
            pattern += QRegularExpression::escape(QString::fromLatin1(service.host));
            pattern += QRegularExpression::escape(QString::fromLatin1(service.pathPrefix));
            pattern += service.lettersOnlyTail ? QStringLiteral("[a-z-]+") : QStringLiteral("[^\\s<>\"']+");
            // Unicode properties: \s also stops at no-break and other Unicode spaces, as pasted
            // invitations contain them.
            result.emplace_back(pattern, QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::UseUnicodePropertiesOption);
        }
        return result;
    }();
    return compiled;
}

QStringView trimmed(QStringView text) {
    while (!text.isEmpty() && trimmingSet.contains(text.front())) {
        text = text.mid(1);
    }
    while (!text.isEmpty() && trimmingSet.contains(text.back())) {
        text.chop(1);
    }
    return text;
}

// Only the first match of a pattern counts: when it is no valid link the pattern gives up.
std::optional<QUrl> matchLink(const QRegularExpression& pattern, const QString& text) {
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QUrl url(trimmed(match.capturedView(0)).toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

std::optional<QUrl> findLink(const QString& text) {
    for (const QRegularExpression& pattern : patterns()) {
        if (auto url = matchLink(pattern, text)) {
            return url;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QUrl> MeetingLinkDetector::detect(const std::optional<QUrl>& url,
                                                const std::optional<QString>& notes,
                                                const std::optional<QString>& location) const {
    if (url && isMeetingLink(*url)) {
        return url;
    }
    for (const auto* text : {&location, &notes}) {
        if (*text) {
            if (auto found = findLink(**text)) {
                return found;
            }
        }
    }
    return url;
}

bool MeetingLinkDetector::isMeetingLink(const QUrl& url) const {
    return findLink(url.toString(QUrl::FullyEncoded)).has_value();
}

} // namespace vumo::services
