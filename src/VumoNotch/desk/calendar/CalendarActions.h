#pragma once

#include "VumoServices/calendar/CalendarEvent.h"

namespace vumo::app {

class RudaActions;

// What the calendar widget does: asks for access, opens the access settings or an event.
class CalendarActions {
public:
    // The Desk's actions of the same notch; they must outlive these.
    explicit CalendarActions(RudaActions& desk) : m_desk(desk) {}

    void requestCalendarAccess();
    // The desktop's calendar privacy settings, whatever the access is now.
    void openCalendarSettings();
    void openCalendarEvent(const services::CalendarEvent& event);

private:
    RudaActions& m_desk;
};

} // namespace vumo::app
