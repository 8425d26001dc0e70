#include "VumoNotch/shell/DeskWidgetCatalog.h"

namespace vumo::app {

DeskWidgetKinds deskWidgetKinds(const DeskWidgetServices& services) {
    DeskWidgetKinds kinds;
    // One entry per widget, each in a block of its own.
    Q_UNUSED(services);
    return kinds;
}

} // namespace vumo::app
