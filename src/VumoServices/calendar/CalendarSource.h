#pragma once

#include <QString>

namespace vumo::services {

// One of the user's event calendars.
struct CalendarSource {
    QString id;
    QString title;
    double red = 0.5;
    double green = 0.5;
    double blue = 0.5;

    friend bool operator==(const CalendarSource&, const CalendarSource&) = default;
};

} // namespace vumo::services
