#pragma once

#include "VumoNotch/settings/PaneModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

class InformationPanesContext;
class SettingsCore;

// The Clipboard pane's two actions on the history itself. Main thread.
class ClipboardPaneModel : public PaneModel {
    Q_OBJECT
    QML_ELEMENT

public:
    using PaneModel::PaneModel;

    // Once; both must outlive the model.
    void attach(SettingsCore& core, InformationPanesContext& information);

    // Stores the choice; switching off deletes the stored history at once, switching on writes
    // nothing until the history next changes.
    Q_INVOKABLE void setPersists(bool on);
    // Empties the history with its copied images, and the Desk's copy of it.
    Q_INVOKABLE void clearHistory();

private:
    void attachFrom(PaneFacts& facts) override;

    InformationPanesContext* m_information = nullptr;
};

} // namespace vumo::app
