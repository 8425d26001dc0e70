#pragma once

#include "VumoNotch/core/surface/NotchPanelWindow.h"
#include "VumoNotch/desk/RudaScreen.h"
#include "VumoNotch/window/MemoryReleaseTimers.h"
#include "VumoNotch/window/X11DropSupport.h"

#include <QQuickWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace vumo::app {

class DropIntake;
class DropLanesPresenter;
class NotchRootPresenter;
class X11DragContent;
class X11DragSourceFilter;

// One screen's notch window on X11: the notch's root view in a frameless window above everything,
// on every workspace and out of the taskbar, that takes keyboard focus only when asked to. Only the
// drawn outline (within the interactive rectangle) takes the pointer; without a compositing manager
// the window is also cut to the outline, since its transparent pixels would show black.
class X11NotchWindow final : public QQuickWindow, public NotchPanelWindow {
    Q_OBJECT
public:
    // `engine` must outlive the window. Without a lanes presenter the notch shows
    // nothing in that state; without drop support it takes no file drags. Of the screen's Desk, a
    // missing drawer presenter leaves the drawer empty, a missing shelf the Tray tab, and a missing
    // media card the expanded now-playing state shows the bare outline. The window keeps the Desk's
    // actions, which its drawer's views call, until those views are gone.
    X11NotchWindow(QQmlEngine& engine, std::unique_ptr<NotchRootPresenter> presenter,
                   std::unique_ptr<DropLanesPresenter> dropLanes, RudaScreen ruda,
                   const X11DropSupport* drops);
    ~X11NotchWindow() override;

    void setFrame(const kit::Rect& frame) override;
    void setInteractiveRect(const kit::Rect& rect) override;
    void orderFront() override;
    void orderOut() override;
    void makeKeyAndOrderFront() override;
    void resignKey() override;
    bool hasTextFocus() const override;
    void clearTextFocus() override;
    void setTextFocusHandler(std::function<void(bool)> handler) override;
    const QWindow* qtWindow() const override { return this; }
    void setContextMenuProvider(NotchMenuProvider provider) override;
    void setDragHandlers(NotchDragHandlers handlers) override;
    void setArmed(bool armed) override;
    void setSourcingDrag(bool sourcing) override;
    void setDropRect(const kit::Rect& rect) override;
    void setLevel(Level level) override;
    bool takesPointerAt(const kit::Point& point) const override;

    // A menu of one of the drawer's views, in place of the notch's own context menu.
    void popUpViewMenu(const NotchMenu& menu, QPoint globalPosition);

    // The part of the window that takes the pointer, in its own coordinates.
    QRegion inputRegion() const;
    // The same for the window at another width.
    QRegion inputRegion(int windowWidth) const;

signals:
    // The window has just handed back what its departed views held.
    void memoryReleased();
    // The heap's freed pages have just gone back, as they do while views keep changing.
    void freeHeapReleased();

protected:
    // File drags go to the drop intake before the views see them. A right mouse-down goes to the
    // views; unless one of them popped up a menu of its own, the notch's context menu follows.
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Scrolling over the notch drives its swipes and goes nowhere else.
    void wheelEvent(QWheelEvent* event) override;

private:
    void updateShapes();
    // Whether a list under the point can scroll at all: the wheel over it is never a swipe.
    bool scrollsAt(QPointF scenePosition) const;
    // Reports text focus once the focus change under way has settled.
    void checkTextFocusSoon();
    // X11 reports no motion when the window moves or resizes under a still pointer, and Qt Quick
    // would go on deciding hover from where the pointer was in the old frame: tell the views where
    // it really is now.
    void followPointer();
    // Where the pointer is now, in the window's coordinates, when it is over the input region; none
    // when it is elsewhere or one of our menus is over the notch.
    std::optional<QPointF> pointerInside() const;
    // A window manager resizes and reframes the window after we asked, and the server reports the
    // pointer crossing out of it and in again although it never moved: the notch would close under a
    // resting pointer and open again, over and over.
    bool isStrayCrossing(const QEvent& event);
    // The pointer's region, and without a compositing manager the visible one too.
    void applyShapes(const QRegion& region);
    // Hands back what the views that went held: the drawer's, and a pill's.
    void releaseMemory();

    QQmlEngine& m_engine;
    // Declared first, so its actions go after every presenter that calls them.
    RudaScreen m_ruda;
    std::unique_ptr<NotchRootPresenter> m_presenter;
    // Whether the views were last told the pointer entered, not that it left.
    bool m_pointerOver = false;
    MemoryReleaseTimers m_memoryRelease;
    QObject* m_root = nullptr;
    std::optional<kit::Rect> m_interactiveRect;
    std::function<void(bool)> m_textFocusHandler;
    bool m_textFocusCheckPending = false;
    bool m_reportedTextFocus = false;
    // The window that had the keyboard before this one took it, to hand it back.
    std::optional<std::uint32_t> m_previousFocus;
    // The server time of the latest press on the window, the user's act that the keyboard is taken
    // for; 0 before the first.
    std::uint32_t m_pressTime = 0;
    NotchMenuProvider m_contextMenuProvider;
    std::unique_ptr<DropLanesPresenter> m_dropLanes;
    // A view popped up its own menu while the current press was delivered.
    bool m_viewMenuShown = false;
    // Takes the file drags; none without drop support.
    std::unique_ptr<DropIntake> m_intake;
    std::unique_ptr<X11DragSourceFilter> m_dragSource;
    X11DropSupport m_drops;
    // Declared after what it reads through.
    std::unique_ptr<X11DragContent> m_dragContent;
    bool m_armed = false;
    bool m_sourcingDrag = false;
    kit::Rect m_dropRect;
};

} // namespace vumo::app
