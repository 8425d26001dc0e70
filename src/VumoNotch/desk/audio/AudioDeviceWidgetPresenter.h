#pragma once

#include "VumoNotch/desk/audio/AudioDeviceActions.h"

#include <QObject>
#include <QVariantList>

namespace vumo::app {

struct RudaWidgetEnvironment;
struct RudaWidgetKind;

class RudaActions;
class NotchViewModel;

// The sound output widget's rows, following the model's device list in its order; a chosen row
// asks the Desk actions to make its device the output. It keeps no device state of its own.
class AudioDeviceWidgetPresenter : public QObject {
    Q_OBJECT
    // AudioDeviceRow values.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    // The model and actions must outlive the presenter.
    AudioDeviceWidgetPresenter(NotchViewModel& model, RudaActions& actions, QObject* parent = nullptr);

    QVariantList rows() const;
    // The current output too: choosing it asks again. An id no longer listed does nothing.
    Q_INVOKABLE void select(uint id);

signals:
    void rowsChanged();

private:
    NotchViewModel& m_model;
    RudaActions& m_actions;
    AudioDeviceActions m_deviceActions;
};

// The widget's entry in the Desk's catalogue.
RudaWidgetKind audioDeviceWidgetKind(const RudaWidgetEnvironment& environment);

} // namespace vumo::app
