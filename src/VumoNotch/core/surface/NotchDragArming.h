#pragma once

#include <QObject>
#include <QString>

namespace vumo::platform {
class DiagnosticsLog;
class DragMonitor;
class DragPasteboardWatch;
} // namespace vumo::platform

namespace vumo::app {

class NotchSurfaces;

// Arms the notches while a file drag in another application may be heading for them: arming brings
// the panels down to where drags reach them and widens them to a drop canvas, disarming rests them
// at their notch's size again. Two sources arm: the drag monitors, for drags near the main screen's
// top, and the tick's poll of the drag selection. Main thread only.
class NotchDragArming final : public QObject {
    Q_OBJECT
public:
    static constexpr double armingDistance = 260;   // below the main screen's top edge
    static constexpr double armedCanvasExtra = 560; // wider than the notch
    static constexpr double armedCanvasHeight = 190;
    static constexpr double restingDropHeight = 120;

    // `surfaces` must outlive the arming.
    explicit NotchDragArming(NotchSurfaces& surfaces, QObject* parent = nullptr);
    // Stops the drag monitors.
    ~NotchDragArming() override;

    // Where the drag steps, the armed state and the monitors are traced; none traces nothing.
    void setDiagnosticsLog(const platform::DiagnosticsLog* log) { m_diagnostics = log; }
    // One line for the diagnostics log; the notch windows' drag steps come here too.
    void diagnose(const QString& line) const;
    // The drag selection and pointer state the poll reads; its change count now is the one later
    // polls compare with, so only drags that start after this arm. None stops the poll.
    void setDragPasteboardWatch(platform::DragPasteboardWatch* watch);
    // Watches drags and mouse-ups in other applications from startDragMonitors() on; none watches
    // nothing. Must outlive the arming or be replaced first.
    void setDragMonitor(platform::DragMonitor* monitor) { m_dragMonitor = monitor; }
    // A drag in another application near the main screen's top arms the panels; a mouse-up disarms
    // them. Replaces the monitors installed before.
    void startDragMonitors();
    void stopDragMonitors();
    // A new drag while the left button is down arms the panels; the button up again disarms them.
    void pollDragPasteboard();
    // While the Tray's own outgoing drag runs, no notch takes a drag, and neither the monitors nor
    // the poll arm the notches for it. Told before the drag's first event.
    void setSourcingDrag(bool sourcing);
    bool dragArmed() const { return m_dragArmed; }
    // Alt held down as the drag selection's watch sees it; false without a watch.
    bool altKeyDown() const;

signals:
    // After every panel was armed or disarmed.
    void dragArmedChanged(bool armed);

private:
    void setDragArmed(bool armed);

    NotchSurfaces& m_surfaces;
    const platform::DiagnosticsLog* m_diagnostics = nullptr;
    platform::DragPasteboardWatch* m_dragWatch = nullptr;
    platform::DragMonitor* m_dragMonitor = nullptr;
    bool m_dragMonitorsInstalled = false;
    long m_lastDragChangeCount = 0;
    bool m_dragArmed = false;
    bool m_sourcing = false;
};

} // namespace vumo::app
