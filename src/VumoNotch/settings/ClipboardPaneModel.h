#pragma once

#include "VumoNotch/settings/PaneModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// The Clipboard pane's two actions on the history itself. Main thread.
class ClipboardPaneModel : public PaneModel {
    Q_OBJECT
    QML_ELEMENT

public:
    using PaneModel::PaneModel;

    // Stores the choice; switching off deletes the stored history at once, switching on writes
    // nothing until the history next changes.
    Q_INVOKABLE void setPersists(bool on);
    // Empties the history with its copied images, and the Desk's copy of it.
    Q_INVOKABLE void clearHistory();
};

} // namespace vumo::app
