#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/settings/PaneModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

class GeneralAndAboutPanesContext;
class SettingsCore;

// What the General pane shows beyond the store: the notch geometry measured on every screen. While
// the pane is shown, each change of a notch-size correction, whoever wrote it, rebuilds the notch
// once and the report is read again, so the numbers follow the correction. Showing the pane reads
// the report and rebuilds nothing. Main thread.
class GeneralPaneModel : public PaneModel {
    Q_OBJECT
    QML_ELEMENT
    // Empty when no screen has a notch panel.
    Q_PROPERTY(QString geometryReport READ geometryReport NOTIFY geometryReportChanged)

public:
    using PaneModel::PaneModel;

    // Once; both must outlive the model.
    void attach(SettingsCore& core, GeneralAndAboutPanesContext& generalAndAbout);

    QString geometryReport() const { return m_geometryReport; }
    // Reads the report again.
    Q_INVOKABLE void refresh();

signals:
    void geometryReportChanged();

private:
    void attachFrom(PaneFacts& facts) override;
    void correctionChanged();

    GeneralAndAboutPanesContext* m_generalAndAbout = nullptr;
    kit::Subscription m_widthWatch;
    kit::Subscription m_heightWatch;
    QString m_geometryReport;
};

} // namespace vumo::app
