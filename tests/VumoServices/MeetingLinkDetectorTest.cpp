#include "VumoServices/calendar/MeetingLinkDetector.h"

#include <gtest/gtest.h>

namespace vumo::services {
namespace {

std::optional<QString> text(const char* value) {
    return value ? std::optional(QString::fromUtf8(value)) : std::nullopt;
}

std::optional<QUrl> link(const char* value) {
    return value ? std::optional(QUrl(QString::fromUtf8(value))) : std::nullopt;
}

struct Case {
    const char* name;
    const char* url;
    const char* notes;
    const char* location;
    const char* expected; // nullptr: no link
};

// clang-format off
const Case cases[] = {
    // One row per service, each found in prose.
    {"zoom join", nullptr, "Dial in: https://zoom.us/j/123456789?pwd=abc now", nullptr, "https://zoom.us/j/123456789?pwd=abc"},
    {"zoom company subdomain", nullptr, "https://us02web.zoom.us/j/85", nullptr, "https://us02web.zoom.us/j/85"},
    {"zoom host ending in the domain without a dot", nullptr, "https://acmezoom.us/j/1", nullptr, "https://acmezoom.us/j/1"},
    {"zoom personal room", nullptr, "room https://acme.zoom.us/my/alice", nullptr, "https://acme.zoom.us/my/alice"},
    {"google meet", nullptr, "https://meet.google.com/abc-defg-hij", nullptr, "https://meet.google.com/abc-defg-hij"},
    {"google meet cut before the query", nullptr, "https://meet.google.com/abc-defg-hij?authuser=1", nullptr, "https://meet.google.com/abc-defg-hij"},
    {"google meet cut before a digit", nullptr, "https://meet.google.com/abc-de4fg", nullptr, "https://meet.google.com/abc-de"},
    {"teams for work", nullptr, "Join https://teams.microsoft.com/l/meetup-join/19%3Ameeting_N2%40thread.v2/0?context=%7B%7D", nullptr, "https://teams.microsoft.com/l/meetup-join/19%3Ameeting_N2%40thread.v2/0?context=%7B%7D"},
    {"teams personal", nullptr, "https://teams.live.com/meet/9312345678", nullptr, "https://teams.live.com/meet/9312345678"},
    {"webex subdomain", nullptr, "https://acme.webex.com/meet/alice", nullptr, "https://acme.webex.com/meet/alice"},
    {"webex bare domain", nullptr, "https://webex.com/join/x", nullptr, "https://webex.com/join/x"},
    {"jitsi", nullptr, "https://meet.jit.si/OurStandup", nullptr, "https://meet.jit.si/OurStandup"},
    {"whereby", nullptr, "https://whereby.com/team-room", nullptr, "https://whereby.com/team-room"},
    {"whereby host ending in the domain", nullptr, "https://subwhereby.com/x", nullptr, "https://subwhereby.com/x"},
    {"look-alike host", nullptr, "https://zoom.us.example.com/j/1", nullptr, nullptr},
    {"jitsi look-alike host", nullptr, "https://xmeet.jit.si/room", nullptr, nullptr},

    // Where a link ends.
    {"trailing parenthesis and full stop", nullptr, nullptr, "Call (https://zoom.us/j/123).", "https://zoom.us/j/123"},
    {"every trimming character", nullptr, "https://zoom.us/j/123.,;:)]}", nullptr, "https://zoom.us/j/123"},
    {"inside angle brackets", nullptr, "Join: <https://zoom.us/j/555> today", nullptr, "https://zoom.us/j/555"},
    {"inside an html attribute", nullptr, "<a href=\"https://meet.jit.si/Room\">join</a>", nullptr, "https://meet.jit.si/Room"},
    {"no-break space ends the link", nullptr, "https://zoom.us/j/12\u00a0more", nullptr, "https://zoom.us/j/12"},

    // Letter case.
    {"capital scheme and host", nullptr, "HTTPS://US02WEB.ZOOM.US/J/77", nullptr, "https://us02web.zoom.us/J/77"},
    {"capital google meet code", nullptr, "https://Meet.Google.com/ABC-DEFG-HIJ", nullptr, "https://meet.google.com/ABC-DEFG-HIJ"},

    // Plain http is never a meeting link.
    {"http zoom", nullptr, "http://zoom.us/j/1", nullptr, nullptr},
    {"http meet", nullptr, "http://meet.google.com/abc-defg-hij", "http://meet.jit.si/Room", nullptr},

    // The order of the services decides, not the position in the text; the location before the notes.
    {"zoom after teams in the notes", nullptr, "https://teams.microsoft.com/l/meetup-join/abc or https://zoom.us/j/999", nullptr, "https://zoom.us/j/999"},
    {"location wins over the notes", nullptr, "https://zoom.us/j/1", "https://meet.jit.si/Room", "https://meet.jit.si/Room"},
    {"location without a link falls back to the notes", nullptr, "https://whereby.com/x", "Room 4", "https://whereby.com/x"},

    // The event's own link.
    {"own meeting link unchanged", "https://zoom.us/j/1.", "https://meet.jit.si/Other", nullptr, "https://zoom.us/j/1."},
    {"own link holding a meeting link in its query", "https://example.com/go?to=https://zoom.us/j/42", nullptr, nullptr, "https://example.com/go?to=https://zoom.us/j/42"},
    {"ordinary own link loses to a meeting link in the notes", "https://example.com/agenda", "https://meet.jit.si/Room", nullptr, "https://meet.jit.si/Room"},
    {"ordinary own link when nothing else", "https://example.com/agenda", "no link here", "Room 4", "https://example.com/agenda"},
    {"nothing at all", nullptr, nullptr, nullptr, nullptr},

    // The first match of a service must be a valid link, or that service is given up for the text.
    {"bad percent escape gives up zoom", nullptr, "https://zoom.us/j/%zz then https://zoom.us/j/123", nullptr, nullptr},
    {"bad host gives up zoom", nullptr, "https://a..zoom.us/j/1 then https://zoom.us/j/2", nullptr, nullptr},
    {"later services still tried", nullptr, "https://zoom.us/j/%zz https://zoom.us/j/123 https://meet.jit.si/Next", nullptr, "https://meet.jit.si/Next"},
    {"a given-up service in the location leaves the notes", nullptr, "https://zoom.us/j/8", "https://zoom.us/j/1{x}", "https://zoom.us/j/8"},
};
// clang-format on

TEST(MeetingLinkDetectorTest, FindsTheMeetingLinkOfAnEvent) {
    const MeetingLinkDetector detector;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<QUrl> found = detector.detect(link(row.url), text(row.notes), text(row.location));
        ASSERT_EQ(found.has_value(), row.expected != nullptr)
            << (found ? found->toString().toStdString() : "");
        if (found) {
            EXPECT_EQ(found->toString(QUrl::FullyEncoded).toStdString(), row.expected);
        }
    }
}

} // namespace
} // namespace vumo::services
