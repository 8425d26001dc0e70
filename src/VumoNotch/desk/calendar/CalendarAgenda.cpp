/*
 * Turns calendar days, events and the access state into the words and states the calendar widget
 * draws. The functions keep nothing between calls: the caller passes in the instants to compare
 * against, and look and timeLabel need the same `now` for a row's highlighting and its text to
 * agree. Labels are translated in the CalendarWidget context, while clock times keep one 24-hour
 * form in every locale.
 */
#include "VumoNotch/desk/calendar/CalendarAgenda.h"

#include "VumoServices/calendar/LocalDays.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace vumo::app {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("CalendarWidget", text);
}

// Minutes are whole toward zero; an instant beyond any clock counts as no minutes at all.
long long wholeMinutes(kit::TimeInterval seconds) {
    const double minutes = std::trunc(seconds / 60.0);
    constexpr double limit = 1.0e15;
    // Clamped before the cast, because converting a double that long long cannot hold is
    // undefined.
    return std::isfinite(minutes) ? static_cast<long long>(std::clamp(minutes, -limit, limit)) : 0;
}

QString clockTime(kit::Date date) {
    const double msecs = std::floor(date.secondsSince1970() * 1000.0);
    constexpr double limit = 9.0e15;
    // A time that is not finite or lies too far off gives an empty text and never reaches the cast
    // to qint64.
    if (!std::isfinite(msecs) || std::abs(msecs) > limit) {
        return {};
    }
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msecs), Qt::LocalTime);
    return QLocale::c().toString(local.time(), QStringLiteral("HH:mm"));
}

} // namespace

QString CalendarAgenda::dayLabel(kit::Date day, kit::Date now, kit::Date present, const QLocale& locale) {
    const QDate date = services::localDay(day);
    const QDate today = services::localDay(present);
    QString text;
    if (date.isValid() && today.isValid() && date == today) {
        text = tr("Today");
    } else if (date.isValid() && today.isValid() && date == today.addDays(1)) {
        text = tr("Tomorrow");
    } else if (date.isValid() && today.isValid() && date == today.addDays(-1)) {
        text = tr("Yesterday");
    } else {
        const QDate from = services::localDay(now);
        // A weekday name is used only while it is unambiguous. Seen from Monday the 1st, Sunday
        // the 7th is 6 days ahead and shows its name, but Monday the 8th is 7 ahead and shows the
        // short date. An invalid day counts as 0 and takes the short date's branch too.
        const qint64 days = from.isValid() && date.isValid() ? from.daysTo(date) : 0;
        text = days >= 1 && days <= 6 ? locale.toString(date, QStringLiteral("dddd"))
                                      : locale.toString(date, QStringLiteral("ddd d MMM"));
    }
    return locale.toUpper(text);
}

CalendarAgenda::Look CalendarAgenda::look(const services::CalendarEvent& event, kit::Date now) {
    // The start belongs to the event and the end does not: one from 09:00 to 10:00 runs at 09:00
    // and has ended at 10:00. With the end tested first, an event of no length goes straight from
    // upcoming to ended.
    if (event.end <= now) {
        return Look::ended;
    }
    return event.start <= now ? Look::running : Look::upcoming;
}

QString CalendarAgenda::timeLabel(const services::CalendarEvent& event, kit::Date now) {
    if (event.isAllDay) {
        return tr("All day");
    }
    if (look(event, now) == Look::running) {
        const long long left = wholeMinutes(event.end - now);
        // Minutes are cut, not rounded: 59 min 30 s left reads 59m, and the last half minute reads
        // 0m. From 60 minutes up the count is left out.
        return left >= 60 ? tr("now") : tr("now · %1m left").arg(left);
    }
    const QString start = clockTime(event.start);
    // A start 90 s away reads "in 1m". Less than a minute away gives 0 and a start well past gives
    // a negative count, so both show the plain range, as does a start 61 minutes or more ahead.
    if (const long long until = wholeMinutes(event.start - now); until >= 1 && until <= 60) {
        return tr("%1 · in %2m").arg(start).arg(until);
    }
    return start + QStringLiteral("–") + clockTime(event.end);
}

std::optional<CalendarAgenda::AccessContent> CalendarAgenda::accessContent(services::CalendarAccess access,
                                                                           bool hasDays) {
    using services::CalendarAccess;
    switch (access) {
    case CalendarAccess::granted:
        // Only granted access looks at the days; in the other states the message shows whether or
        // not there are any.
        if (hasDays) {
            return std::nullopt;
        }
        return AccessContent{
            QStringLiteral("calendar"), tr("Nothing scheduled"), tr("Enjoy the quiet."), {}, Action::none};
    case CalendarAccess::notDetermined:
        return AccessContent{QStringLiteral("calendar.badge.plus"),
                             tr("Show your events in the notch"),
                             {},
                             tr("Continue"),
                             Action::requestAccess};
    case CalendarAccess::writeOnly:
        return AccessContent{QStringLiteral("calendar.badge.exclamationmark"),
                             tr("VumoNotch can only add events. Grant full access to see them."),
                             {},
                             tr("Open Settings"),
                             Action::openSettings};
    case CalendarAccess::denied:
        return AccessContent{QStringLiteral("calendar.badge.exclamationmark"),
                             tr("Calendar access is off"),
                             {},
                             tr("Open Settings"),
                             Action::openSettings};
    case CalendarAccess::restricted:
        return AccessContent{QStringLiteral("calendar.badge.exclamationmark"),
                             tr("Calendar access is restricted on this computer"),
                             {},
                             {},
                             Action::none};
    }
    // A value outside the cases above is treated like a readable agenda.
    return std::nullopt;
}

} // namespace vumo::app
