#pragma once

#include "VumoPlatform/device/DeviceName.h"
#include "VumoPlatform/runtime/MainThread.h"

#include <QObject>

namespace vumo::platform {

// Always the name it was given, answered on the next turn of the event loop as the real one is.
class FixedDeviceName final : public QObject, public DeviceName {
public:
    explicit FixedDeviceName(QString name) : m_name(std::move(name)) {}

    void read(std::function<void(QString name)> done) override {
        postTo(this, [name = m_name, done = std::move(done)] { done(name); });
    }
    void setName(QString name) { m_name = std::move(name); }

private:
    QString m_name;
};

} // namespace vumo::platform
