#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/core/permissions/Permission.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

class AppsPanesContext;
class GeneralAndAboutPanesContext;
class InformationPanesContext;
class RudaPanesContext;
class SettingsContext;
class SettingsCore;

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
    // Now Playing, iPhone Activities and Idle & Lock panes.
    Q_PROPERTY(bool isUniversal READ isUniversal NOTIFY nowPlayingFactsChanged)
    // The process is trusted for Accessibility: the same fact as canSuppress, named for the panes
    // that need it for other things.
    Q_PROPERTY(bool accessibilityGranted READ canSuppress NOTIFY changed)
    Q_PROPERTY(bool screenRecordingGranted READ screenRecordingGranted NOTIFY nowPlayingFactsChanged)
    Q_PROPERTY(bool keepingAwake READ keepingAwake NOTIFY keepAwakeChanged)
    Q_PROPERTY(QString keepAwakeLabel READ keepAwakeLabel NOTIFY keepAwakeChanged)
    Q_PROPERTY(QString keepAwakeFootnote READ keepAwakeFootnote NOTIFY keepAwakeChanged)
    // The Connectivity and Focus panes: Bluetooth access by the permission state's raw value
    // ("granted", "notDetermined", "denied", "unknown"), and whether the Focus mode can be named.
    Q_PROPERTY(QString bluetoothPermission READ bluetoothPermissionName NOTIFY changed)
    Q_PROPERTY(bool hasRichIdentity READ hasRichIdentity NOTIFY changed)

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
    // Now Playing, iPhone Activities and Idle & Lock panes.
public:
    bool isUniversal() const { return m_isUniversal; }
    bool screenRecordingGranted() const { return m_screenRecording; }
    bool keepingAwake() const { return m_keepingAwake; }
    QString keepAwakeLabel() const { return m_keepAwakeLabel; }
    QString keepAwakeFootnote() const { return m_keepAwakeFootnote; }

    Q_INVOKABLE void requestScreenRecording();
    // Keep-awake on or off; the switch shows what the service then reports, not the click.
    Q_INVOKABLE void toggleKeepAwake();

signals:
    void nowPlayingFactsChanged();
    void keepAwakeChanged();

private:
    void refreshNowPlayingFacts();
    void refreshKeepAwake();

    bool m_isUniversal = false;
    bool m_screenRecording = false;
    bool m_keepingAwake = false;
    QString m_keepAwakeLabel;
    QString m_keepAwakeFootnote;
    kit::Subscription m_keepAwakeObservation;
    // Starts or stops mirroring after each change of its setting, whoever wrote it.
    kit::Subscription m_mirroringWatch;

public:
    // The Connectivity and Focus panes.
    PermissionState bluetoothPermission() const { return m_bluetoothPermission; }
    QString bluetoothPermissionName() const;
    bool hasRichIdentity() const { return m_hasRichIdentity; }
    Q_INVOKABLE void requestBluetoothPermission();

private:
    // Reads the facts of these panes; true when one changed.
    bool refreshActivityFacts();

    PermissionState m_bluetoothPermission = PermissionState::unknown;
    bool m_hasRichIdentity = false;
    kit::Subscription m_bluetoothWatch;

public:
    // The parts of the context the feature panes' models (File Tray, Desk, General, About, Calendar,
    // Shortcuts, Clipboard, Quick Apps, Buddy, Reminders) reach the store and the application through;
    // each model takes those it uses.
    SettingsCore& core() const;
    RudaPanesContext& rudaPanes() const;
    AppsPanesContext& appsPanes() const;
    InformationPanesContext& informationPanes() const;
    GeneralAndAboutPanesContext& generalAndAboutPanes() const;
};

} // namespace vumo::app
