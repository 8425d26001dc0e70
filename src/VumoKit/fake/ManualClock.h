#pragma once

#include "VumoKit/support/ClockSource.h"

namespace vumo::kit {

// A clock that moves only when told: time-dependent behaviour is tested without sleeping.
class ManualClock final : public ClockSource {
public:
    explicit ManualClock(Date start = Date::fromSecondsSince1970(1'800'000'000.0)) : m_now(start) {}
    Date now() const override { return m_now; }
    void set(Date date) { m_now = date; }
    void advance(TimeInterval seconds) { m_now = m_now + seconds; }

private:
    Date m_now;
};

} // namespace vumo::kit
