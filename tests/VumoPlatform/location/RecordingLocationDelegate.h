#pragma once

#include "VumoPlatform/location/LocationManager.h"

#include <functional>
#include <ostream>
#include <vector>

namespace vumo::kit {
// Failures name the status, not its bytes.
inline void PrintTo(LocationAuthorization status, std::ostream* os) {
    *os << rawValue(status);
}
} // namespace vumo::kit

namespace vumo::test {

// Keeps what the manager told it, with the status the manager reported at each announcement.
class RecordingLocationDelegate final : public platform::LocationManagerDelegate {
public:
    explicit RecordingLocationDelegate(platform::LocationManager& manager) : m_manager(manager) {
        manager.setDelegate(this);
    }
    ~RecordingLocationDelegate() override { m_manager.setDelegate(nullptr); }

    void locationManagerDidChangeAuthorization() override {
        announced.push_back(m_manager.authorizationStatus());
    }
    void locationManagerDidUpdateLocations(const std::vector<platform::LocationFix>& update) override {
        fixes.insert(fixes.end(), update.begin(), update.end());
        if (afterFix) {
            afterFix();
        }
    }
    void locationManagerDidFail(const QString& error) override { failures.push_back(error); }

    std::vector<kit::LocationAuthorization> announced;
    std::vector<platform::LocationFix> fixes;
    std::vector<QString> failures;
    std::function<void()> afterFix; // runs after each fix is recorded

private:
    platform::LocationManager& m_manager;
};

} // namespace vumo::test
