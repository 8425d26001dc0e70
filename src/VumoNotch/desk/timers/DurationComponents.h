#pragma once

namespace vumo::app {

// A length of time as the duration picker's three wheels show it. The picker lists 0 s to 23:59:59
// and writes only whole seconds in that span.
struct DurationComponents {
    // The wheels, left to right.
    enum class Wheel { hours, minutes, seconds };

    static constexpr int longest = 86399;

    int hours = 0;
    int minutes = 0;
    int seconds = 0;

    // The whole seconds a duration shows: the fraction dropped, then kept within 0 … 86 399; not a
    // number counts as 0.
    static int wholeSeconds(double duration);
    static DurationComponents of(double duration);
    int total() const { return hours * 3600 + minutes * 60 + seconds; }

    // The rows of a wheel: 24 hours, 60 minutes, 60 seconds.
    static int rowCount(Wheel wheel);
    // The duration once `wheel` stands at `value` (kept within its rows), the other two wheels read
    // from `duration` as it is now.
    static int withWheel(double duration, Wheel wheel, int value);

    friend bool operator==(const DurationComponents&, const DurationComponents&) = default;
};

} // namespace vumo::app
