/*
 * Builds the sound output rows from the hub's device list each time they are read, and turns a
 * chosen row's id back into a device of that list. The hub's change signal is passed on as
 * rowsChanged, which makes bound QML read the rows again. A choice goes out through the device
 * actions and changes nothing here.
 */
#include "VumoNotch/desk/audio/AudioDeviceWidgetPresenter.h"

#include "VumoNotch/desk/RudaWidgets.h"

#include "VumoNotch/desk/RudaHub.h"

#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/audio/AudioDeviceRow.h"

namespace vumo::app {

AudioDeviceWidgetPresenter::AudioDeviceWidgetPresenter(NotchViewModel& model, RudaActions& actions,
                                                       QObject* parent)
    : QObject(parent), m_model(model), m_actions(actions), m_deviceActions(actions) {
    connect(&m_actions.hub(), &RudaHub::audioDevicesChanged, this, &AudioDeviceWidgetPresenter::rowsChanged);
}

QVariantList AudioDeviceWidgetPresenter::rows() const {
    QVariantList rows;
    for (const auto& device : m_actions.hub().audioDevices()) {
        rows.append(QVariant::fromValue(AudioDeviceRow::from(device)));
    }
    return rows;
}

void AudioDeviceWidgetPresenter::select(uint id) {
    for (const auto& device : m_actions.hub().audioDevices()) {
        if (device.id == id) {
            // A copy: the choice may replace the model's list.
            const services::AudioOutputDevice chosen = device;
            m_deviceActions.selectAudioDevice(chosen);
            // The loop has to end here, since the list it walks may have been replaced by the
            // choice.
            return;
        }
    }
}

// The sound outputs.
RudaWidgetKind audioDeviceWidgetKind(const RudaWidgetEnvironment&) {
    return {QStringLiteral("AudioDeviceWidget.qml"), [](NotchViewModel& model, RudaActions& actions) {
                return std::make_unique<AudioDeviceWidgetPresenter>(model, actions);
            }};
}

} // namespace vumo::app
