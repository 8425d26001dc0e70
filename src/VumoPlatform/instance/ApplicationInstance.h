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

    // How the instance that holds the claim answered.
    struct Answer {
        enum class Kind {
            shown,
            // It let go of the claim meanwhile, as one that quits does first, and is gone or out of
            // time to go: the claim is free to take.
            left,
            // It did not answer, or refused; `problem` says why.
            silent,
        };
        Kind kind = Kind::silent;
        QString problem;
    };

    virtual ~ApplicationInstance() = default;

    // Claims the instance without waiting in line for it.
    virtual Claim claim() = 0;
    // Asks the instance that holds the claim to show itself and waits for its answer, or for it to let
    // go of the claim and end.
    virtual Answer showRunningInstance() = 0;
};

} // namespace vumo::platform
