/*
 * Copies what a sound output device reports into the values its row draws; the help text depends
 * on whether the device is already the default output.
 */
#include "VumoNotch/desk/audio/AudioDeviceRow.h"

#include <QCoreApplication>

namespace vumo::app {

AudioDeviceRow AudioDeviceRow::from(const services::AudioOutputDevice& device) {
    AudioDeviceRow row;
    row.id = device.id;
    row.name = QString::fromStdString(device.name);
    const std::string_view symbol = device.symbol();
    // The size goes along because a string view need not end in a null.
    row.symbol = QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()));
    row.current = device.isDefault;
    row.help = device.isDefault
                   ? QCoreApplication::translate("AudioDeviceWidget", "%1 — current output").arg(row.name)
                   : QCoreApplication::translate("AudioDeviceWidget", "Switch to %1").arg(row.name);
    return row;
}

} // namespace vumo::app
