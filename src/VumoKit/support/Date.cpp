/*
 * Converts times between ISO 8601 text and seconds since 1970. Parsing checks fixed character
 * positions first, then field ranges, fraction and offset, and only then counts days with
 * daysFromCivil. Writing splits the seconds into a whole part and milliseconds and lets gmtime_r
 * find the calendar fields; daysFromCivil supplies its year limits.
 */
#include "VumoKit/support/Date.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace vumo::kit {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years start in March here, so a leap day falls at the end: January and February belong to
    // the year before. 2000-03-01 gives era 5 with yoe, doy and doe all 0, so 5 * 146097 - 719468
    // = 11017 days.
    y -= m <= 2;
    // Rounds down for negative years too: y = -1 gives era -1 and yoe 399, never a negative yoe.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool readInt(std::string_view text, std::size_t pos, std::size_t len, int& out) {
    if (pos + len > text.size()) {
        return false;
    }
    // from_chars alone would take a minus sign or stop early at a non-digit.
    for (std::size_t i = pos; i < pos + len; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    auto res = std::from_chars(text.data() + pos, text.data() + pos + len, out);
    return res.ec == std::errc{};
}

} // namespace

std::optional<Date> Date::fromIso8601(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test must come before text[4] and later indexing; 20 is the shortest valid text,
    // 19 characters plus Z.
    if (!readInt(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !readInt(text, 5, 2, month) ||
        text[7] != '-' || !readInt(text, 8, 2, day) || (text[10] != 'T' && text[10] != ' ') ||
        !readInt(text, 11, 2, hour) || text[13] != ':' || !readInt(text, 14, 2, minute) || text[16] != ':' ||
        !readInt(text, 17, 2, second)) {
        return std::nullopt;
    }
    // Second 60 admits a leap second, which lands on the next minute's first second.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    std::size_t pos = 19;
    double fraction = 0.0;
    if (pos < text.size() && text[pos] == '.') {
        std::size_t start = ++pos;
        double scale = 0.1;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            fraction += (text[pos] - '0') * scale;
            scale /= 10.0;
            ++pos;
        }
        if (pos == start) {
            return std::nullopt;
        }
    }
    int offsetSeconds = 0;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        int oh = 0, om = 0;
        const int sign = text[pos] == '-' ? -1 : 1;
        if (!readInt(text, pos + 1, 2, oh) || pos + 3 >= text.size() || text[pos + 3] != ':' ||
            !readInt(text, pos + 4, 2, om)) {
            return std::nullopt;
        }
        // The offset is later subtracted: 13:54 at +02:00 becomes 11:54 UTC.
        offsetSeconds = sign * (oh * 3600 + om * 60);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    const long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const double seconds =
        static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds) + fraction;
    return Date::fromSecondsSince1970(seconds);
}

std::string Date::toIso8601() const {
    // The text holds four-digit years only: any other time (or one that is not finite) writes as the
    // epoch, which reads back, rather than as text no reader accepts.
    constexpr const char* epoch = "1970-01-01T00:00:00Z";
    static const double earliest = static_cast<double>(daysFromCivil(0, 1, 1) * 86400);
    static const double beyondLatest = static_cast<double>(daysFromCivil(10000, 1, 1) * 86400);
    if (!std::isfinite(m_seconds)) {
        return epoch;
    }
    // Floor keeps the fraction from going negative before 1970: -0.25 becomes -1 and 750 ms,
    // written 23:59:59.750.
    double whole = std::floor(m_seconds);
    int millis = static_cast<int>(std::llround((m_seconds - whole) * 1000.0));
    // A fraction of 0.9996 rounds to 1000 ms, which three digits cannot hold, so it carries.
    if (millis == 1000) {
        whole += 1.0;
        millis = 0;
    }
    // Tested after the carry, which may itself reach year 10000, and before the cast to time_t.
    if (whole < earliest || whole >= beyondLatest) {
        return epoch;
    }
    const std::time_t t = static_cast<std::time_t>(whole);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[96];
    if (millis == 0) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                      tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                      tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    }
    return buf;
}

} // namespace vumo::kit
