// Longer than 500 lines: one notch window on X11, whose shapes, keyboard focus, wheel and drags all
// follow the same outline and state, so they stay together.
#include "VumoNotch/window/X11NotchWindow.h"

#include "VumoNotch/desk/RudaActions.h"

#include "VumoNotch/core/surface/DropIntake.h"
#include "VumoNotch/desk/RudaPresenter.h"
#include "VumoNotch/desk/tray/TrayShelfPresenter.h"
#include "VumoNotch/support/Logging.h"
#include "VumoNotch/views/DropLanesPresenter.h"
#include "VumoNotch/views/EngineMemory.h"
#include "VumoNotch/views/NotchRootPresenter.h"
#include "VumoNotch/window/PopupMenu.h"
#include "VumoNotch/window/WindowContent.h"
#include "VumoNotch/window/X11DesktopPart.h"
#include "VumoNotch/window/X11DragContent.h"
#include "VumoNotch/window/X11DragSourceFilter.h"
#include "VumoNotch/window/X11WindowTraits.h"
#include "VumoPlatform/diagnostics/EventToPixels.h"
#include "VumoPlatform/screens/ScreenCoordinates.h"

#include <QCursor>
#include <QDropEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace vumo::app {

X11NotchWindow::X11NotchWindow(QQmlEngine& engine, std::unique_ptr<NotchRootPresenter> presenter,
                               std::unique_ptr<DropLanesPresenter> dropLanes, RudaScreen ruda,
                               const X11DropSupport* drops)
    : m_engine(engine), m_ruda(std::move(ruda)), m_presenter(std::move(presenter)),
      m_dropLanes(std::move(dropLanes)) {
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    QSurfaceFormat format = this->format();
    format.setAlphaBufferSize(8);
    setFormat(format);
    setColor(Qt::transparent);
    new X11DesktopPart(*this);
    create();
    if (drops != nullptr && drops->scheduler != nullptr && drops->pasteboard) {
        m_drops = *drops;
        m_intake = std::make_unique<DropIntake>(*drops->scheduler, drops->temporaryFolder, drops->fetcher);
        m_dragContent = std::make_unique<X11DragContent>(m_drops);
        m_dragSource = std::make_unique<X11DragSourceFilter>(static_cast<std::uint32_t>(winId()));
        m_dragSource->setOnRefusedDrop([window = QPointer<X11NotchWindow>(this)] {
            if (window && window->m_intake) {
                window->m_intake->dropRefused();
            }
        });
    }

    if (m_ruda.shelf) {
        m_ruda.shelf->setMenuPopper(
            [this](const NotchMenu& menu, QPoint globalPosition) { popUpViewMenu(menu, globalPosition); });
    }

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/VumoNotch/NotchRootView.qml")));
    m_root = component.createWithInitialProperties(
        {{"presenter", QVariant::fromValue(m_presenter.get())},
         {"dropLanesPresenter", QVariant::fromValue(static_cast<QObject*>(m_dropLanes.get()))},
         {"rudaPresenter", QVariant::fromValue(static_cast<QObject*>(m_ruda.presenter.get()))},
         {"trayShelfPresenter", QVariant::fromValue(static_cast<QObject*>(m_ruda.shelf.get()))},
         {"mediaCardPresenter", QVariant::fromValue(m_ruda.mediaCard.get())}});
    if (!fillWindowWith(*this, m_root)) {
        qCWarning(notchLog, "the notch's root view did not load: %s", qPrintable(component.errorString()));
    }
    connect(m_presenter.get(), &NotchRootPresenter::contentChanged, this, &X11NotchWindow::updateShapes);
    connect(m_presenter.get(), &NotchRootPresenter::contentChanged, this,
            [] { platform::EventToPixels::notchChanged(); });
    connect(this, &QQuickWindow::frameSwapped, this, [] {
        if (const auto ms = platform::EventToPixels::framePresented()) {
            qCDebug(notchLog, "event to pixels %.1f ms", *ms);
        }
    });
    // A compositing manager that starts or stops changes what the window may leave clear.
    X11WindowTraits::onCompositingChanged(this, [this] { updateShapes(); });
    connect(m_presenter.get(), &NotchRootPresenter::viewChanged, this,
            [this] { m_memoryRelease.viewChanged(m_presenter->view() == QLatin1String("ruda")); });
    connect(&m_memoryRelease, &MemoryReleaseTimers::releaseDue, this, &X11NotchWindow::releaseMemory);
    connect(&m_memoryRelease, &MemoryReleaseTimers::freeHeapReleased, this,
            &X11NotchWindow::freeHeapReleased);
    // A field takes focus on a press even while the window does not have the keyboard; the panel
    // hears of it and asks for the keyboard, so what the user types next reaches the field.
    connect(this, &QQuickWindow::activeFocusItemChanged, this, &X11NotchWindow::checkTextFocusSoon);
    updateShapes();
}

X11NotchWindow::~X11NotchWindow() {
    delete m_root;
}

// The drawer's views leave megabytes behind them, the scene graph its leftovers, and pills that come
// and go a heap of freed pages that nothing else hands back. The notch spends most of its time at
// rest, so they go back.
void X11NotchWindow::releaseMemory() {
    releaseResources();
    releaseEngineMemory(m_engine);
    qCDebug(notchLog, "memory handed back");
    emit memoryReleased();
}

void X11NotchWindow::setFrame(const kit::Rect& frame) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) {
        return;
    }
    const QRect geometry =
        platform::ScreenCoordinates(QRectF(primary->geometry())).toQt(frame).toAlignedRect();
    if (geometry.width() != width()) {
        // The server moves and resizes the window when it gets to the request; until Qt hears of it,
        // shape the window for both its sizes, so that the pointer over the notch stays over it.
        applyShapes(inputRegion(width()) + inputRegion(geometry.width()));
    }
    setGeometry(geometry);
}

void X11NotchWindow::setInteractiveRect(const kit::Rect& rect) {
    m_interactiveRect = rect;
    if (m_intake) {
        m_intake->setInteractiveRect(rect);
    }
    updateShapes();
}

void X11NotchWindow::orderFront() {
    show();
    if (!menuShowing()) {
        X11WindowTraits::raiseBelowHelpTip(*this);
    }
}

void X11NotchWindow::orderOut() {
    hide();
}

void X11NotchWindow::makeKeyAndOrderFront() {
    const auto focus = X11WindowTraits::keyboardFocus();
    if (focus && *focus != winId()) {
        m_previousFocus = focus;
    }
    setFlag(Qt::WindowDoesNotAcceptFocus, false);
    show();
    if (!menuShowing()) {
        X11WindowTraits::raiseBelowHelpTip(*this);
    }
    if (focus == winId()) {
        return;
    }
    // Asked as of the press, not of the latest time Qt has seen on any event: a drop of a Tray chip
    // into a file manager hands Qt a time far ahead of the server's clock, which Qt keeps, and the
    // server then turns down every request made with it as one from the future.
    X11WindowTraits::takeKeyboardFocus(*this, m_pressTime);
}

void X11NotchWindow::resignKey() {
    setFlag(Qt::WindowDoesNotAcceptFocus, true);
    const auto previous = std::exchange(m_previousFocus, std::nullopt);
    // Focus the user has moved elsewhere meanwhile stays where it is.
    if (previous && X11WindowTraits::keyboardFocus() == winId()) {
        X11WindowTraits::giveKeyboardFocus(*previous);
    }
}

void X11NotchWindow::popUpViewMenu(const NotchMenu& menu, QPoint globalPosition) {
    m_viewMenuShown = true;
    popUpMenu(menu, *this, globalPosition);
}

bool X11NotchWindow::hasTextFocus() const {
    const QQuickItem* item = activeFocusItem();
    return item != nullptr && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

void X11NotchWindow::clearTextFocus() {
    // The root already has focus, so focusing it would leave a field deeper down holding the keys:
    // the field itself lets go, and its focus scope takes over.
    if (hasTextFocus()) {
        activeFocusItem()->setFocus(false);
    }
}

void X11NotchWindow::setTextFocusHandler(std::function<void(bool)> handler) {
    m_textFocusHandler = std::move(handler);
}

void X11NotchWindow::checkTextFocusSoon() {
    if (m_textFocusCheckPending) {
        return;
    }
    m_textFocusCheckPending = true;
    // Focus passing from one field to another goes through no field at all for a moment.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_textFocusCheckPending = false;
            const bool focused = hasTextFocus();
            if (focused == m_reportedTextFocus) {
                return;
            }
            m_reportedTextFocus = focused;
            if (m_textFocusHandler) {
                m_textFocusHandler(focused);
            }
        },
        Qt::QueuedConnection);
}

QRegion X11NotchWindow::inputRegion() const {
    return inputRegion(width());
}

QRegion X11NotchWindow::inputRegion(int windowWidth) const {
    // While a file drag may come, drags reach the whole drop area, drawn or not. Without a
    // compositing manager the window cannot be clear where it takes input: every pixel of its shape
    // is drawn, so there drags reach the notch as it is drawn (its lanes once they show) and the
    // rest of the drop area stays uncovered.
    const bool undrawnDropArea = m_armed && X11WindowTraits::compositingManagerRunning();
    const QRegion dropArea = undrawnDropArea ? QRegion(QRectF(m_dropRect.origin.x, m_dropRect.origin.y,
                                                              m_dropRect.size.width, m_dropRect.size.height)
                                                           .toAlignedRect())
                                             : QRegion();
    if (!m_interactiveRect) {
        return dropArea;
    }
    // The rectangle comes centred in a window of the current state's canvas; while a shrink is
    // pending the window is still wider, and the notch is drawn centred in it, so centre it here too.
    const kit::Rect& r = *m_interactiveRect;
    const double x = r.size.width > 0 ? (windowWidth - r.size.width) / 2 : r.origin.x;
    const QRegion outline(m_presenter->content().outline(windowWidth).toFillPolygon().toPolygon());
    return outline.intersected(QRectF(x, r.origin.y, r.size.width, r.size.height).toAlignedRect()) + dropArea;
}

void X11NotchWindow::setContextMenuProvider(NotchMenuProvider provider) {
    m_contextMenuProvider = std::move(provider);
}

void X11NotchWindow::setDragHandlers(NotchDragHandlers handlers) {
    if (m_intake) {
        m_intake->setHandlers(std::move(handlers));
    }
}

void X11NotchWindow::setArmed(bool armed) {
    if (m_intake) {
        m_intake->setArmed(armed);
    }
    if (armed == m_armed) {
        return;
    }
    m_armed = armed;
    updateShapes();
}

void X11NotchWindow::setSourcingDrag(bool sourcing) {
    const bool ended = m_sourcingDrag && !sourcing;
    m_sourcingDrag = sourcing;
    if (m_intake) {
        m_intake->setSourcingDrag(sourcing);
    }
    if (ended) {
        // The drag held the pointer, and where it let go elsewhere the window heard of no leave: the
        // chip it started on would keep its hover look and tip.
        QMetaObject::invokeMethod(this, &X11NotchWindow::followPointer, Qt::QueuedConnection);
    }
}

void X11NotchWindow::setDropRect(const kit::Rect& rect) {
    if (m_intake) {
        m_intake->setDropRect(rect);
    }
    if (rect == m_dropRect) {
        return;
    }
    m_dropRect = rect;
    if (m_armed) {
        updateShapes();
    }
}

void X11NotchWindow::setLevel(Level) {
    // X11 stacks by order, not by level: the window stays above everything in both.
}

bool X11NotchWindow::takesPointerAt(const kit::Point& point) const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr || !isVisible()) {
        return false;
    }
    const QPointF global = platform::ScreenCoordinates(QRectF(primary->geometry())).toQt(point);
    return inputRegion().contains(mapFromGlobal(global).toPoint());
}

bool X11NotchWindow::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (isStrayCrossing(*event)) {
        return true;
    }
    if (type == QEvent::MouseButtonPress) {
        m_pressTime = static_cast<std::uint32_t>(static_cast<QMouseEvent*>(event)->timestamp());
        m_presenter->pressed();
    }
    if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // The views see the press first: a chip pops up its own menu in place of the notch's.
        m_viewMenuShown = false;
        const QPoint globalPosition = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        const bool handled = QQuickWindow::event(event);
        if (!m_viewMenuShown && m_contextMenuProvider) {
            if (const auto menu = m_contextMenuProvider()) {
                popUpMenu(*menu, *this, globalPosition);
            }
        }
        return handled;
    }
    if (!m_intake || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave &&
                      type != QEvent::Drop)) {
        return QQuickWindow::event(event);
    }
    if (type == QEvent::DragLeave) {
        m_intake->dragExited();
        return true;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    const kit::Point point{drop->position().x(), drop->position().y()};
    // The notch copies, or moves by itself: the source never deletes what it offered.
    const auto take = [drop](bool taken) {
        if (!taken) {
            drop->ignore();
        } else if (drop->possibleActions().testFlag(Qt::CopyAction)) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->acceptProposedAction();
        }
    };
    if (type == QEvent::DragMove) {
        take(m_intake->dragMoved(point));
        return true;
    }
    // The drag's data is never asked of Qt, which would wait for the source on this thread.
    if (type == QEvent::DragEnter) {
        m_dragContent->begin(
            drop->mimeData()->formats(), m_dragSource->source(), m_dragSource->positionTime(),
            [this](const platform::Pasteboard& pasteboard) { m_intake->dragContentArrived(pasteboard); });
        take(m_intake->dragEntered(*m_dragContent->pasteboard()));
        return true;
    }
    // Qt tells the source how the drop went as soon as this event returns, so the event stays open
    // until the intake knows: the drag's content is read, promised files come and the Tray copies
    // meanwhile, with the notch drawing and answering.
    const auto outcome = std::make_shared<std::optional<bool>>();
    QEventLoop wait;
    const auto finished = [outcome, loop = QPointer<QEventLoop>(&wait)](bool taken) {
        *outcome = taken;
        if (loop) {
            loop->quit();
        }
    };
    m_dragContent->dropped(
        m_dragSource->dropTime(),
        [this, point, finished](const platform::Pasteboard& pasteboard) {
            m_intake->performDrop(pasteboard, point, finished);
            // Qt tells of no drag's end: a drop is its end.
            m_intake->dragEnded();
        },
        [this, finished] { m_intake->dropUnanswered(finished); });
    if (!outcome->has_value()) {
        // The window may go meanwhile (its screen did), and its intake with the drop.
        const QPointer<X11NotchWindow> alive(this);
        connect(this, &QObject::destroyed, &wait, &QEventLoop::quit);
        m_dragSource->setHoldingDrags(true);
        wait.exec();
        if (!alive) {
            take(false);
            return true;
        }
        m_dragSource->setHoldingDrags(false);
    }
    take(outcome->value_or(false));
    return true;
}

void X11NotchWindow::resizeEvent(QResizeEvent* event) {
    QQuickWindow::resizeEvent(event);
    updateShapes();
    followPointer();
}

void X11NotchWindow::moveEvent(QMoveEvent* event) {
    QQuickWindow::moveEvent(event);
    followPointer();
}

void X11NotchWindow::followPointer() {
    if (!isVisible()) {
        return;
    }
    if (const auto local = pointerInside()) {
        QMouseEvent move(QEvent::MouseMove, *local, mapToGlobal(*local), Qt::NoButton,
                         QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(this, &move);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(this, &leave);
    }
}

std::optional<QPointF> X11NotchWindow::pointerInside() const {
    if (menuShowing()) {
        return std::nullopt;
    }
    // Asked of the server, not taken from the last event.
    const QPointF local = mapFromGlobal(QPointF(QCursor::pos(screen())));
    // Only the input region takes the pointer: elsewhere the server has it over the window below.
    if (!inputRegion().contains(local.toPoint())) {
        return std::nullopt;
    }
    return local;
}

bool X11NotchWindow::isStrayCrossing(const QEvent& event) {
    if (event.type() == QEvent::Enter) {
        // The views are still laid out for the frame before the resize that brought this enter; the
        // pointer never left, and the resize's own follow-up tells them where it is.
        if (event.spontaneous() && m_pointerOver) {
            return true;
        }
        m_pointerOver = true;
    } else if (event.type() == QEvent::Leave) {
        // A leave while the pointer still rests over the notch comes of the window manager's work.
        if (event.spontaneous() && pointerInside()) {
            return true;
        }
        m_pointerOver = false;
    }
    return false;
}

void X11NotchWindow::wheelEvent(QWheelEvent* event) {
    // A list under the pointer scrolls first, as a scroll view takes the wheel before the notch.
    // It keeps the wheel at its ends too, so spinning to the end of a list never closes the drawer;
    // only what no list takes becomes the notch's swipes.
    event->ignore();
    QQuickWindow::wheelEvent(event);
    // Pixel deltas come from touchpads; a wheel's steps count as 10 points each.
    const QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                        : QPointF(event->angleDelta()) / 120.0 * 10.0;
    if (event->isAccepted() || scrollsAt(event->position())) {
        event->accept();
        return;
    }
    m_presenter->scroll(delta.x(), delta.y(), event->phase());
    event->accept();
}

bool X11NotchWindow::scrollsAt(QPointF scenePosition) const {
    // Either way: a row turns the wheel's up and down into sideways scrolling, and while it animates
    // it may leave a step to the window.
    QQuickItem* item = contentItem();
    while (item != nullptr) {
        const QPointF local = item->mapFromScene(scenePosition);
        item = item->childAt(local.x(), local.y());
        if (item != nullptr && item->inherits("QQuickFlickable") &&
            (item->property("contentHeight").toDouble() > item->height() + 0.5 ||
             item->property("contentWidth").toDouble() > item->width() + 0.5)) {
            return true;
        }
    }
    return false;
}

void X11NotchWindow::updateShapes() {
    applyShapes(inputRegion());
}

void X11NotchWindow::applyShapes(const QRegion& region) {
    X11WindowTraits::setInputShape(*this, region);
    if (X11WindowTraits::compositingManagerRunning()) {
        X11WindowTraits::setBoundingShape(*this, std::nullopt);
    } else {
        X11WindowTraits::setBoundingShape(*this, region);
    }
}

} // namespace vumo::app
