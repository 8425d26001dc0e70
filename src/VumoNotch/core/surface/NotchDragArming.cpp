/*
 * Turns two signals, pointer events from the drag monitor and polled changes of the drag
 * selection, into one armed flag, and applies that flag to every notch panel. Both paths end in
 * setDragArmed(), which acts only on a change, so they can overlap without resizing panels twice.
 * While the Tray's own drag runs, neither path arms, though both can still disarm.
 */
#include "VumoNotch/core/surface/NotchDragArming.h"

#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchSurfaces.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/input/DragMonitor.h"
#include "VumoPlatform/input/DragPasteboardWatch.h"

#include <QPointer>

#include <algorithm>
#include <optional>

namespace vumo::app {

NotchDragArming::NotchDragArming(NotchSurfaces& surfaces, QObject* parent)
    : QObject(parent), m_surfaces(surfaces) {}

NotchDragArming::~NotchDragArming() {
    stopDragMonitors();
}

void NotchDragArming::diagnose(const QString& line) const {
    if (m_diagnostics) {
        m_diagnostics->write(line);
    }
}

void NotchDragArming::setDragPasteboardWatch(platform::DragPasteboardWatch* watch) {
    m_dragWatch = watch;
    if (watch) {
        m_lastDragChangeCount = watch->changeCount();
    }
}

bool NotchDragArming::altKeyDown() const {
    return m_dragWatch != nullptr && m_dragWatch->altKeyDown();
}

void NotchDragArming::startDragMonitors() {
    stopDragMonitors();
    int installed = 0;
    // The callbacks go to the monitor, so they hold a guarded pointer and do nothing once this
    // object is gone.
    const auto guard = QPointer<NotchDragArming>(this);
    const auto onDrag = [guard](kit::Point pointer) {
        if (!guard) {
            return;
        }
        // Screen y grows upward: with a top edge at 1080, a pointer at 830 is 250 below it and
        // arms, while one at 820 is exactly 260 below and does not.
        const std::optional<kit::Rect> mainScreen = guard->m_surfaces.mainScreenFrame();
        // Above the top edge counts too; across the screen, whatever is dragged, but for our own.
        if (!guard->m_sourcing && mainScreen && mainScreen->maxY() - pointer.y < armingDistance) {
            guard->setDragArmed(true);
        }
    };
    const auto onMouseUp = [guard] {
        if (guard) {
            guard->setDragArmed(false);
        }
    };
    if (m_dragMonitor) {
        installed += m_dragMonitor->watchDrags(onDrag) ? 1 : 0;
        installed += m_dragMonitor->watchMouseUps(onMouseUp) ? 1 : 0;
        // Set even if neither watch was installed, so stopDragMonitors() still stops the monitor.
        m_dragMonitorsInstalled = true;
    }
    diagnose(QStringLiteral("drag monitors installed: %1").arg(installed));
}

void NotchDragArming::stopDragMonitors() {
    if (m_dragMonitor && m_dragMonitorsInstalled) {
        m_dragMonitor->stop();
    }
    m_dragMonitorsInstalled = false;
}

void NotchDragArming::pollDragPasteboard() {
    if (!m_dragWatch) {
        return;
    }
    // The buttons are asked of the window server only when a new drag or an armed one needs them.
    const long count = m_dragWatch->changeCount();
    // The new count is stored whether or not it arms, so each change is judged once; a release is
    // looked for only on polls where the count stayed the same.
    if (count != m_lastDragChangeCount) {
        m_lastDragChangeCount = count;
        // The Tray's own drag takes the drag selection too.
        if (!m_sourcing && m_dragWatch->leftButtonDown()) {
            setDragArmed(true);
        }
    } else if (m_dragArmed && !m_dragWatch->leftButtonDown()) {
        setDragArmed(false);
    }
}

void NotchDragArming::setDragArmed(bool armed) {
    if (armed == m_dragArmed) {
        return;
    }
    m_dragArmed = armed;
    diagnose(QStringLiteral("drag armed=") + (armed ? QStringLiteral("true") : QStringLiteral("false")));
    for (const NotchSurfaces::Surface& surface : m_surfaces.surfaces()) {
        NotchPanel& panel = surface.panel;
        NotchViewModel& model = surface.model;
        panel.window().setArmed(armed);
        panel.window().setLevel(armed ? NotchPanelWindow::Level::drag : NotchPanelWindow::Level::resting);
        const services::NotchGeometry& geometry = model.geometry();
        // Cleared in every case; only an armed notch that is not open gets a canvas again below.
        panel.setDropCanvas(std::nullopt);
        if (armed && model.state().isOpen()) {
            // The open drawer keeps its size and its drop area.
            continue;
        }
        if (armed) {
            // A 200-point notch gets a 760-point canvas, or the screen's width if that is smaller.
            const kit::Size canvas{
                std::min(geometry.notchSize.width + armedCanvasExtra, geometry.screenFrame.width()),
                armedCanvasHeight};
            // The drawn notch stays as it is; only the window grows, and stays grown through the
            // notch's state changes until disarmed.
            panel.setDropCanvas(canvas);
            panel.setCurrentCanvas(canvas);
            panel.setFrame(NotchPanel::frameFor(canvas, geometry.screenFrame, geometry.notchCenterX()));
            panel.syncBackdrop();
            panel.window().setDropRect({{0, 0}, {canvas.width, armedCanvasHeight}});
            continue;
        }
        const kit::Size size = model.contentSize(model.state());
        // A state that draws nothing still keeps a strip 4 points high and as wide as the notch;
        // content of 300 by 32 gets a window of 324 by 38.
        const kit::Size canvas = size.width == 0 && size.height == 0
                                     ? kit::Size{geometry.notchSize.width, 4}
                                     : kit::Size{size.width + 24, size.height + 6};
        panel.place(canvas, geometry.screenFrame, geometry.notchCenterX());
        panel.window().setDropRect({{0, 0}, {canvas.width, restingDropHeight}});
    }
    emit dragArmedChanged(armed);
}

void NotchDragArming::setSourcingDrag(bool sourcing) {
    diagnose(QStringLiteral("tray drag sourcing=%1").arg(sourcing ? u"true" : u"false"));
    m_sourcing = sourcing;
    if (m_dragWatch) {
        // Taken at the start and the end of the Tray's drag, so that changes to the selection up
        // to then don't pass for a new drag on the next poll.
        m_lastDragChangeCount = m_dragWatch->changeCount();
    }
    for (const NotchSurfaces::Surface& surface : m_surfaces.surfaces()) {
        surface.panel.window().setSourcingDrag(sourcing);
    }
}

} // namespace vumo::app
