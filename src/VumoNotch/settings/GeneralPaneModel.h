#pragma once

#include "VumoKit/support/Signal.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

class SettingsContext;

// What the General pane shows beyond the store: the notch geometry measured on every screen. While
// the pane is shown, each change of a notch-size correction, whoever wrote it, rebuilds the notch
// once and the report is read again, so the numbers follow the correction. Showing the pane reads
// the report and rebuilds nothing. Made by the pane's view with its facts, or attached to a context
// directly. Main thread.
class GeneralPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The settings window's PaneFacts; setting it attaches the model to their context.
    Q_PROPERTY(QObject* facts READ facts WRITE setFacts NOTIFY factsChanged)
    // Empty when no screen has a notch panel.
    Q_PROPERTY(QString geometryReport READ geometryReport NOTIFY geometryReportChanged)

public:
    explicit GeneralPaneModel(QObject* parent = nullptr);

    QObject* facts() const { return m_facts; }
    void setFacts(QObject* facts);
    // Once.
    void attach(SettingsContext& context);

    QString geometryReport() const { return m_geometryReport; }
    // Reads the report again.
    Q_INVOKABLE void refresh();

signals:
    void factsChanged();
    void geometryReportChanged();

private:
    void correctionChanged();

    QPointer<QObject> m_facts;
    SettingsContext* m_context = nullptr;
    kit::Subscription m_widthWatch;
    kit::Subscription m_heightWatch;
    QString m_geometryReport;
};

} // namespace vumo::app
