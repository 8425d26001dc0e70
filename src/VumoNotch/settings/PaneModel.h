#pragma once

#include "VumoNotch/settings/PaneFacts.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// What every pane's model starts from: the settings window's PaneFacts, given by the pane's view,
// which hand the model the parts of the settings context it reaches the store and the application
// through: the core, its own group, or both. A model is attached once, by the first facts it is given
// or by its own attach(), which names those parts; tests attach one directly. Main thread.
class PaneModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // The first facts given attach the model; later ones change nothing.
    Q_PROPERTY(vumo::app::PaneFacts* facts READ facts WRITE setFacts NOTIFY factsChanged)

public:
    explicit PaneModel(QObject* parent = nullptr) : QObject(parent) {}

    PaneFacts* facts() const { return m_facts; }
    void setFacts(PaneFacts* facts);

signals:
    void factsChanged();

protected:
    // True the first time only: each model's attach() takes what it is given then, and never again.
    // `core` is kept for core(); a model that does not use the core gives none.
    bool attachOnce(SettingsCore* core = nullptr);
    // Null until attached.
    SettingsCore* core() const { return m_core; }

private:
    // Attaches the model, through its attach(), to the parts of the context the facts hand it.
    virtual void attachFrom(PaneFacts& facts) = 0;

    QPointer<PaneFacts> m_facts;
    bool m_attached = false;
    SettingsCore* m_core = nullptr;
};

} // namespace vumo::app
