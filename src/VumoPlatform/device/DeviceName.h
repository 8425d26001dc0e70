#pragma once

#include <QString>

#include <functional>

namespace vumo::platform {

// The name of this computer as its user knows it, written into the records it syncs.
class DeviceName {
public:
    virtual ~DeviceName() = default;
    // Answers once, later, on the main thread; never waits for the answer itself.
    virtual void read(std::function<void(QString name)> done) = 0;
};

} // namespace vumo::platform
