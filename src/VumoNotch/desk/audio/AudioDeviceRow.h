#pragma once

#include "VumoServices/audio/AudioOutputDevice.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// One output device as the sound output widget draws it: the symbol of how it is attached, its
// name, whether it is the current output, and the help text of its row.
struct AudioDeviceRow {
    Q_GADGET
    QML_VALUE_TYPE(audioDeviceRow)
    Q_PROPERTY(uint id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(bool current MEMBER current)
    Q_PROPERTY(QString help MEMBER help)

public:
    static AudioDeviceRow from(const services::AudioOutputDevice& device);

    uint id = 0;
    QString name;
    QString symbol;
    bool current = false;
    QString help;

    friend bool operator==(const AudioDeviceRow&, const AudioDeviceRow&) = default;
};

} // namespace vumo::app
