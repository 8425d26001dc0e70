#include "VumoNotch/shell/DeskWidgetCatalog.h"

#include "VumoNotch/views/AudioDeviceWidgetPresenter.h"

namespace vumo::app {

DeskWidgetKinds deskWidgetKinds(const DeskWidgetServices& services) {
    DeskWidgetKinds kinds;
    // One entry per widget, each in a block of its own.
    Q_UNUSED(services);
    // The sound outputs.
    kinds.emplace(QStringLiteral("audioDevice"),
                  DeskWidgetKind{QStringLiteral("AudioDeviceWidget.qml"),
                                 [](NotchViewModel& model, DeskActions& actions) {
                                     return std::make_unique<AudioDeviceWidgetPresenter>(model, actions);
                                 }});
    return kinds;
}

} // namespace vumo::app
