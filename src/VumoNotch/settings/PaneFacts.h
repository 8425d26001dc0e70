#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

class SettingsContext;

// The facts panes show that belong to the system, not to the settings store, and the operations
// behind them. They are read again by refresh(): when the window is activated and when a pane is
// shown. Main thread.
class PaneFacts final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(bool sandboxed READ sandboxed CONSTANT)
    // The volume and brightness keys can be taken from the desktop, and this edition may do it.
    Q_PROPERTY(bool canSuppress READ canSuppress NOTIFY changed)
    Q_PROPERTY(bool suppressionOffered READ suppressionOffered CONSTANT)
    // Sound and Display panes: the display's brightness can be read.
    Q_PROPERTY(bool brightnessAvailable READ brightnessAvailable NOTIFY changed)

public:
    // The context must outlive the facts.
    explicit PaneFacts(SettingsContext& context, QObject* parent = nullptr);

    bool sandboxed() const;
    bool canSuppress() const { return m_canSuppress; }
    bool suppressionOffered() const { return !sandboxed(); }

    void refresh();

    Q_INVOKABLE void requestAccessibility();
    Q_INVOKABLE void setReplacesSystemHUDs(bool on);

signals:
    void changed();

private:
    SettingsContext& m_context;
    bool m_canSuppress = false;

    // Sound and Display panes.
public:
    bool brightnessAvailable() const { return m_brightnessAvailable; }

private:
    bool m_brightnessAvailable = false;
};

} // namespace vumo::app
