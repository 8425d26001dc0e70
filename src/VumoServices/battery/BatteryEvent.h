/*
 * Carries one power notice as a kind with the value that belongs to it. The private constructor
 * leaves the named factories as the way to build one, and each fills the field its kind uses and
 * gives the other a fixed 0 or false. Equality follows the same split, comparing the kinds first
 * and then just the field that kind uses.
 */
#pragma once

namespace vumo::services {

// A change of the power source worth a notice.
class BatteryEvent {
public:
    enum class Kind { pluggedIn, unplugged, lowBattery, lowPowerMode, charged };

    static BatteryEvent pluggedIn(double percentage) { return {Kind::pluggedIn, percentage, false}; }
    static BatteryEvent unplugged(double percentage) { return {Kind::unplugged, percentage, false}; }
    static BatteryEvent lowBattery(double percentage) { return {Kind::lowBattery, percentage, false}; }
    static BatteryEvent lowPowerMode(bool enabled) { return {Kind::lowPowerMode, 0.0, enabled}; }
    static BatteryEvent charged() { return {Kind::charged, 0.0, false}; }

    Kind kind() const { return m_kind; }
    // pluggedIn, unplugged and lowBattery: the charge at the moment.
    double percentage() const { return m_percentage; }
    // lowPowerMode: the new setting.
    bool isEnabled() const { return m_enabled; }

    friend bool operator==(const BatteryEvent& a, const BatteryEvent& b) {
        if (a.m_kind != b.m_kind) {
            return false;
        }
        switch (a.m_kind) {
        case Kind::lowPowerMode:
            return a.m_enabled == b.m_enabled;
        case Kind::charged:
            return true;
        // The three kinds with a charge compare it exactly: pluggedIn(0.50) and pluggedIn(0.51)
        // differ.
        default:
            return a.m_percentage == b.m_percentage;
        }
    }

private:
    BatteryEvent(Kind kind, double percentage, bool enabled)
        : m_kind(kind), m_percentage(percentage), m_enabled(enabled) {}

    Kind m_kind;
    double m_percentage;
    bool m_enabled;
};

} // namespace vumo::services
