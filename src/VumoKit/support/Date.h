#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace vumo::kit {

// A span of time in seconds.
using TimeInterval = double;

// A point in time: seconds since 1970-01-01 00:00:00 UTC, as a double. Stored files that count from
// the reference date 2001-01-01 00:00:00 UTC convert through the *ReferenceDate accessors.
class Date {
public:
    static constexpr TimeInterval referenceDateOffset = 978307200.0; // 2001-01-01 after 1970-01-01

    constexpr Date() = default;
    static constexpr Date fromSecondsSince1970(double seconds) { return Date{seconds}; }
    static constexpr Date fromSecondsSinceReferenceDate(double seconds) {
        return Date{seconds + referenceDateOffset};
    }
    // "2026-12-14T13:54:04Z", with optional fraction and a "Z" or ±hh:mm offset.
    static std::optional<Date> fromIso8601(std::string_view text);

    constexpr double secondsSince1970() const { return m_seconds; }
    constexpr double secondsSinceReferenceDate() const { return m_seconds - referenceDateOffset; }
    // UTC with whole seconds, or milliseconds when the time has a fraction.
    std::string toIso8601() const;

    constexpr Date addingTimeInterval(TimeInterval interval) const { return Date{m_seconds + interval}; }
    constexpr TimeInterval timeIntervalSince(Date other) const { return m_seconds - other.m_seconds; }

    friend constexpr Date operator+(Date d, TimeInterval t) { return d.addingTimeInterval(t); }
    friend constexpr Date operator-(Date d, TimeInterval t) { return d.addingTimeInterval(-t); }
    friend constexpr TimeInterval operator-(Date a, Date b) { return a.timeIntervalSince(b); }
    friend constexpr bool operator==(Date, Date) = default;
    friend constexpr auto operator<=>(Date, Date) = default;

private:
    constexpr explicit Date(double seconds) : m_seconds(seconds) {}
    double m_seconds = 0.0;
};

} // namespace vumo::kit
