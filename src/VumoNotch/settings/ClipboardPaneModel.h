#pragma once

#include "VumoNotch/settings/PaneFacts.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// The Clipboard pane's two actions on the history itself. Main thread.
class ClipboardPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vumo::app::PaneFacts* facts READ facts WRITE setFacts NOTIFY factsChanged)

public:
    explicit ClipboardPaneModel(QObject* parent = nullptr) : QObject(parent) {}

    PaneFacts* facts() const { return m_facts; }
    // The facts must outlive the model.
    void setFacts(PaneFacts* facts);

    // Stores the choice; switching off deletes the stored history at once, switching on writes
    // nothing until the history next changes.
    Q_INVOKABLE void setPersists(bool on);
    // Empties the history with its copied images, and the Desk's copy of it.
    Q_INVOKABLE void clearHistory();

signals:
    void factsChanged();

private:
    PaneFacts* m_facts = nullptr;
};

} // namespace vumo::app
