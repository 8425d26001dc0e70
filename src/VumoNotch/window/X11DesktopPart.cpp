#include "VumoNotch/window/X11DesktopPart.h"

#include "VumoNotch/support/Logging.h"
#include "VumoNotch/window/X11WindowTraits.h"

#include <QCloseEvent>
#include <QWindow>

namespace vumo::app {

X11DesktopPart::X11DesktopPart(QWindow& window) : QObject(&window), m_window(window) {
    window.setFlag(Qt::X11BypassWindowManagerHint);
    window.installEventFilter(this);
}

bool X11DesktopPart::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_window) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Close:
        // Qt hides and destroys a window asked to close (WM_DELETE_WINDOW): the notch would be gone
        // for the rest of the session. Only the application decides when its windows go.
        qCInfo(notchLog, "a request to close a notch window was refused");
        event->ignore();
        return true;
    case QEvent::Expose:
        // Qt tells of an unmap as an expose of nothing. Unmapped while it should show, the window
        // was taken down by another client.
        if (m_window.isVisible() && !m_window.isExposed()) {
            mapAgainSoon();
        }
        return false;
    default:
        return false;
    }
}

void X11DesktopPart::mapAgainSoon() {
    if (m_mapPending) {
        return;
    }
    m_mapPending = true;
    // Once Qt has taken in the unmap; a hide under way meanwhile leaves the window hidden.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_mapPending = false;
            if (m_window.isVisible() && !m_window.isExposed()) {
                qCInfo(notchLog, "a notch window unmapped by another client is shown again");
                X11WindowTraits::map(m_window);
            }
        },
        Qt::QueuedConnection);
}

} // namespace vumo::app
