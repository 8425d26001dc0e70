#pragma once

#include "VumoServices/timers/VumoTimer.h"

namespace vumo::app {

class RudaActions;

// What the timer widget does to the countdowns every screen shares.
class TimerActions {
public:
    // The Desk's actions of the same notch; they must outlive these.
    explicit TimerActions(RudaActions& desk) : m_desk(desk) {}

    // A new running timer of `seconds`.
    void addTimer(double seconds);
    // Pauses a running timer or lets a paused one go on, as of now.
    void toggleTimer(const services::VumoTimer& timer);
    void removeTimer(const services::VumoTimer& timer);

private:
    RudaActions& m_desk;
};

} // namespace vumo::app
