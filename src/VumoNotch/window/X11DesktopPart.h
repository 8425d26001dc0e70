#pragma once

#include <QObject>

class QWindow;

namespace vumo::app {

// Keeps one of the notch's windows part of the desktop, as a panel is. The window manager does not
// manage it at all: it gets no frame (whose rectangle would take the clicks the window's shape lets
// through), no key or mouse binding of the manager's closes, moves, minimises, maximises or hides it,
// and it stays on every workspace and over a shown desktop. A close request or an unmap that another
// client sends it is undone. Make it before the window is created; it lives as the window's child.
class X11DesktopPart final : public QObject {
    Q_OBJECT
public:
    explicit X11DesktopPart(QWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mapAgainSoon();

    QWindow& m_window;
    bool m_mapPending = false;
};

} // namespace vumo::app
