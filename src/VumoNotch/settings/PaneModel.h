#pragma once

#include "VumoNotch/settings/PaneFacts.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

class SettingsContext;

// What every pane's model starts from: the settings window's PaneFacts, given by the pane's view, and
// the context behind them, through which the model reaches the store and the application. A model is
// attached once, by the first facts it is given or by attach(); tests attach one to a context
// directly. Main thread.
class PaneModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // The first facts given attach the model; later ones change nothing.
    Q_PROPERTY(vumo::app::PaneFacts* facts READ facts WRITE setFacts NOTIFY factsChanged)

public:
    explicit PaneModel(QObject* parent = nullptr) : QObject(parent) {}

    PaneFacts* facts() const { return m_facts; }
    void setFacts(PaneFacts* facts);
    // Once; the context must outlive the model.
    void attach(SettingsContext& context);

signals:
    void factsChanged();

protected:
    // Null until attached.
    SettingsContext* context() const { return m_context; }
    // The model's watches and first reads, once it has its context.
    virtual void contextAttached(SettingsContext& context);

private:
    QPointer<PaneFacts> m_facts;
    SettingsContext* m_context = nullptr;
};

} // namespace vumo::app
