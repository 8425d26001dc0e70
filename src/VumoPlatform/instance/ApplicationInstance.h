#pragma once

#include <QString>

namespace vumo::platform {

// The one running copy of this application in a user session: the first launch claims it, and a later
// one, finding it held, asks the running copy to show itself. Main thread.
class ApplicationInstance {
public:
    enum class Claim {
        // This process is the session's instance.
        claimed,
        // Another process is.
        heldElsewhere,
        // There is nowhere to claim it, so no launch can find another.
        unavailable,
    };

    virtual ~ApplicationInstance() = default;

    // Claims the instance without waiting in line for it.
    virtual Claim claim() = 0;
    // Asks the instance that holds the claim to show itself and waits for its answer: empty when it
    // did, else why not.
    virtual QString showRunningInstance() = 0;
};

} // namespace vumo::platform
