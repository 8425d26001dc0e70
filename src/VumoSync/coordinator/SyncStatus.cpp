/*
 * Turns a sync state into the one line the user reads, and a moment into a phrase relative to now.
 * The summary tries the unavailability reason first, then syncing, then connecting, and what
 * remains is idle, worded with the age of the last sync if one is known. Both public date
 * functions share one helper and differ only in style and in whether names such as "yesterday" are
 * allowed.
 */
#include "VumoSync/coordinator/SyncStatus.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace vumo::sync {

QString syncUnavailabilityText(SyncUnavailability reason) {
    const std::string_view raw = kit::rawValue(reason);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

std::optional<SyncUnavailability> syncUnavailabilityNamed(const QString& text) {
    return kit::fromRawValue<SyncUnavailability>(text.toStdString());
}

std::optional<SyncUnavailability> SyncStatus::unavailability() const {
    if (const auto* reason = std::get_if<SyncUnavailability>(&m_value)) {
        return *reason;
    }
    return std::nullopt;
}

// Empty in two cases: the state is not idle, or it is idle with no sync known.
std::optional<kit::Date> SyncStatus::lastSync() const {
    if (const auto* idle = std::get_if<Idle>(&m_value)) {
        return idle->lastSync;
    }
    return std::nullopt;
}

QString SyncStatus::summary(kit::Date now) const {
    if (const auto reason = unavailability()) {
        return syncUnavailabilityText(*reason);
    }
    if (isSyncing()) {
        return QStringLiteral("Syncing…");
    }
    if (isConnecting()) {
        return QStringLiteral("Trying to reach the cloud database…");
    }
    const auto last = lastSync();
    return last ? QStringLiteral("Synced ") + relativeDateText(*last, now) : QStringLiteral("Synced");
}

namespace {

// The largest unit that is not zero, in whole units towards zero, as a calendar difference counts
// them; `named` lets the formatter use a name for it where the language has one.
QString relativePhrase(kit::Date date, kit::Date now, UDateRelativeDateTimeFormatterStyle style, bool named) {
    struct Unit {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    constexpr double day = 86'400;
    // Must stay in descending order, because the search takes the first unit that fits. Years and
    // months are fixed lengths, so 45 days gives 1 month.
    constexpr Unit units[] = {
        {365 * day, UDAT_REL_UNIT_YEAR}, {30 * day, UDAT_REL_UNIT_MONTH}, {7 * day, UDAT_REL_UNIT_WEEK},
        {day, UDAT_REL_UNIT_DAY},        {3'600, UDAT_REL_UNIT_HOUR},     {60, UDAT_REL_UNIT_MINUTE},
        {1, UDAT_REL_UNIT_SECOND},
    };
    // Negative for the past: 330 seconds ago is -330, which picks minutes and truncates -5.5 to
    // -5.
    const double offset = date - now;
    // Under one second no unit fits, so seconds remain, with an amount of zero.
    Unit chosen = units[std::size(units) - 1];
    for (const Unit& unit : units) {
        if (std::abs(offset) >= unit.seconds) {
            chosen = unit;
            break;
        }
    }
    // Whole units towards zero, as a calendar difference counts them.
    const double amount = std::trunc(offset / chosen.seconds);

    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale::getDefault(), nullptr, style,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString result;
    if (named) {
        // Truncating -0.4 gives negative zero, which ICU words as past, so any zero is passed as
        // plain 0.0.
        formatter.format(amount == 0 ? 0.0 : amount, chosen.unit, result, status);
    } else {
        formatter.formatNumeric(amount == 0 ? 0.0 : amount, chosen.unit, result, status);
    }
    // ICU calls do nothing once the status holds a failure, so one check covers construction and
    // formatting.
    if (U_FAILURE(status)) {
        return {};
    }
    return QString(reinterpret_cast<const QChar*>(result.getBuffer()), result.length());
}

} // namespace

QString relativeDateText(kit::Date date, kit::Date now) {
    return relativePhrase(date, now, UDAT_STYLE_SHORT, false);
}

QString namedRelativeDateText(kit::Date date, kit::Date now) {
    return relativePhrase(date, now, UDAT_STYLE_LONG, true);
}

} // namespace vumo::sync
