#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vumo::platform {

// The desktop's list of programs it opens when the user logs in, as far as this application's own
// entry goes. Main thread.
class LoginItem {
public:
    // What is in force after a change: whether the application now opens at login, and why not
    // when that is not what was asked (empty otherwise).
    struct Outcome {
        bool registered = false;
        QString problem;
    };

    virtual ~LoginItem() = default;

    // Whether the desktop will open the application at login; none where that cannot be read.
    virtual std::optional<bool> isRegistered() const = 0;
    // Asks for the application to open at login, or to stop; `done` runs once, now or later on the
    // main thread, with the outcome. It must not outlive what it captures.
    virtual void setRegistered(bool on, std::function<void(Outcome)> done) = 0;
};

} // namespace vumo::platform
