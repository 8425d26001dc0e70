#include "VumoNotch/settings/CalendarVisibility.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace vumo::app::CalendarVisibility {

bool isVisible(const Set& visible, const std::string& id) {
    return visible.empty() || visible.contains(id);
}

Set setVisible(const Set& visible, const std::vector<std::string>& listed, const std::string& id,
               bool shown) {
    Set result = visible;
    if (result.empty()) {
        result.insert(listed.begin(), listed.end());
    } else {
        result.erase(noneSentinel);
    }
    if (shown) {
        result.insert(id);
    } else {
        result.erase(id);
    }
    return result.empty() ? none() : result;
}

QString accessMessage(services::CalendarAccess access) {
    using services::CalendarAccess;
    switch (access) {
    case CalendarAccess::granted:
        return {};
    case CalendarAccess::notDetermined:
        return QStringLiteral("VumoNotch needs access to your calendars to show events.");
    case CalendarAccess::writeOnly:
        return QStringLiteral("VumoNotch can only add events. Grant full access in Settings to see them.");
    case CalendarAccess::denied:
        return QStringLiteral("Calendar access is turned off for VumoNotch.");
    case CalendarAccess::restricted:
        return QStringLiteral("Calendar access is restricted on this computer.");
    }
    return {};
}

QString accessButton(services::CalendarAccess access) {
    using services::CalendarAccess;
    switch (access) {
    case CalendarAccess::granted:
        return {};
    case CalendarAccess::notDetermined:
        return QStringLiteral("Continue");
    case CalendarAccess::writeOnly:
    case CalendarAccess::denied:
    case CalendarAccess::restricted:
        return QStringLiteral("Open Settings");
    }
    return {};
}

QString lastRefreshed(kit::Date at) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, icu::Locale::getDefault()));
    if (!format) {
        return {};
    }
    // Read afresh: ICU keeps the zone it found first otherwise.
    format->adoptTimeZone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString text;
    format->format(at.secondsSince1970() * 1000.0, text);
    return QStringLiteral("Last refreshed ") +
           QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace vumo::app::CalendarVisibility
