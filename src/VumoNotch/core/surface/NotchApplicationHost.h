#pragma once

namespace vumo::kit {
class NotchEffect;
}
namespace vumo::services {
class MediaCommand;
}

namespace vumo::app {

// What every notch hands to the application, whichever screen it is on: the views' transport
// commands and the effects a model does not carry out itself; and whether sharing with nearby devices
// is offered. Main thread only.
class NotchApplicationHost {
public:
    virtual ~NotchApplicationHost() = default;

    virtual void sendMedia(const services::MediaCommand& command) = 0;
    virtual void handleEffect(const kit::NotchEffect& effect) = 0;
    // Whether sharing with nearby devices is offered, which gives a file drag a lane of its own.
    virtual bool isSharingAvailable() const = 0;
};

} // namespace vumo::app
