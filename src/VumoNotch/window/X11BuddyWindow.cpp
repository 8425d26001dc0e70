/*
 * Hosts a small QML scene with the buddy view and feeds it values from each render. The
 * constructor loads the scene and leaves the view inactive; ordering the window front or out then
 * switches the view's activity along with the visibility. With a compositing manager the view
 * animates in an uncut window. Without one, render() also paints the same buddy off screen, turns
 * the solid pixels into a region and has the window cut to it. The shapes are set again after a
 * render and after a resize, since both can move the drawing within the window.
 */
#include "VumoNotch/window/X11BuddyWindow.h"

#include "VumoKit/support/RawEnum.h"
#include "VumoKit/support/ReduceMotionSetting.h"
#include "VumoNotch/core/surface/NotchPanelWindow.h"
#include "VumoNotch/support/Logging.h"
#include "VumoNotch/window/WindowContent.h"
#include "VumoNotch/window/X11DesktopPart.h"
#include "VumoNotch/window/X11WindowTraits.h"
#include "VumoPlatform/screens/ScreenCoordinates.h"
#include "VumoUI/buddy/HangingBuddy.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QVariantMap>

namespace vumo::app {

namespace {

// The buddy view centred in the window, and the frame line over it.
constexpr char rootView[] = R"(
import QtQuick
import VumoUI

Item {
    property alias view: view
    property bool outlined: false

    NotchBuddyView {
        id: view
        anchors.centerIn: parent
    }
    Rectangle {
        anchors.centerIn: parent
        width: view.width
        height: view.height
        color: "transparent"
        border.color: "red"
        border.width: 1
        visible: parent.outlined
    }
}
)";

// A nudge is drawn at the size of the sign, which differs from the plain buddy's size.
QSize drawingSize(const BuddyRender& render) {
    return render.nudge ? QSize(kit::NotchBuddyLayout::signWidth, kit::NotchBuddyLayout::signHeight)
                        : QSize(kit::NotchBuddyLayout::width, kit::NotchBuddyLayout::height);
}

// Where the view comes to rest once its entrance animations are over, with no swing or bob.
QRegion stillShape(const BuddyRender& render, const QSize& size) {
    ui::HangingBuddy hanging;
    hanging.buddy = render.buddy;
    hanging.customText = QString::fromStdString(render.emoji);
    hanging.mood = render.mood;
    hanging.propMood = render.mood;
    // Progress values are given their end value, 1, or 0 where there is nothing to bring in,
    // because no animation runs here to move them.
    hanging.propProgress = render.mood == kit::BuddyMood::idle ? 0 : 1;
    hanging.nudge = render.nudge;
    hanging.signProgress = render.nudge ? 1 : 0;
    hanging.tieX = render.anchorX;
    hanging.hop = render.alert ? -7 : 0;
    hanging.alert = render.alert ? 1 : 0;
    hanging.tilt = render.mood == kit::BuddyMood::tired ? 9 : 0;

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        ui::HangingBuddy::Cache cache;
        hanging.paint(painter, QSizeF(size), 1, cache);
    }
    // Pixels at least half covered: fainter ones, such as the character's soft shadow, would show
    // as black without compositing.
    const auto inked = [](QRgb pixel) { return qAlpha(pixel) >= 128; };
    QRegion region;
    // Each row is cut into runs of solid pixels, and each run adds one rectangle a pixel high.
    // Alphas 0, 200, 255, 90 in row 5 give start 1 and stop at x = 3, so the rectangle is at (1,
    // 5), 2 wide.
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width();) {
            if (!inked(line[x])) {
                ++x;
                continue;
            }
            const int start = x;
            // Leaves x on the first faint pixel or at the row's end, so the outer loop goes on
            // from there without a step of its own.
            while (x < image.width() && inked(line[x])) {
                ++x;
            }
            region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

// A ring one pixel wide just inside the frame: for 132 by 132 the inner 130 by 130 is taken out.
QRegion outline(const QSize& size) {
    const QRect frame(QPoint(), size);
    return QRegion(frame).subtracted(frame.adjusted(1, 1, -1, -1));
}

} // namespace

X11BuddyWindow::X11BuddyWindow(QQmlEngine& engine, const kit::ReduceMotionSetting& reduceMotion,
                               bool outlined)
    : m_reduceMotion(reduceMotion), m_outlined(outlined) {
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
             Qt::WindowTransparentForInput);
    QSurfaceFormat format = this->format();
    format.setAlphaBufferSize(8);
    setFormat(format);
    setColor(Qt::transparent);
    resize(kit::NotchBuddyLayout::width, kit::NotchBuddyLayout::height);
    new X11DesktopPart(*this);
    create();

    QQmlComponent component(&engine);
    component.setData(rootView, QUrl(QStringLiteral("qrc:/VumoNotch/X11BuddyWindow.qml")));
    // Null when the QML has errors. The code that uses m_root allows for that, so the window then
    // exists but stays empty.
    m_root = component.createWithInitialProperties({{"outlined", m_outlined}});
    // Hidden until first ordered front, so still until then.
    setViewActive(false);
    if (!fillWindowWith(*this, m_root)) {
        qCWarning(notchLog, "the buddy's view did not load: %s", qPrintable(component.errorString()));
    }
    // Gives the window its shapes before it is first shown, without waiting for a render or a
    // resize.
    applyShapes();
}

X11BuddyWindow::~X11BuddyWindow() {
    // The content item is only the visual parent and does not own the view, so it is deleted here,
    // while the window underneath still exists.
    delete m_root;
}

void X11BuddyWindow::setFrame(const kit::Rect& frame) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) {
        return;
    }
    // Rounded outwards to whole pixels, so a fractional frame is never cut at an edge.
    setGeometry(platform::ScreenCoordinates(QRectF(primary->geometry())).toQt(frame).toAlignedRect());
}

void X11BuddyWindow::setLevelBelow(const NotchPanelWindow& notch) {
    // A bare pointer that orderFront() reads at each call: the notch's window must still exist
    // then.
    m_below = notch.qtWindow();
}

void X11BuddyWindow::orderFront() {
    // Read before show() changes it. Without a visible notch to go under, the window is raised
    // only when it comes up, so repeated calls don't restack it.
    const bool wasVisible = isVisible();
    setViewActive(true);
    show();
    if (m_below != nullptr && m_below->isVisible()) {
        X11WindowTraits::stackBelow(*this, *m_below);
    } else if (!wasVisible) {
        X11WindowTraits::raiseBelowHelpTip(*this);
    }
}

void X11BuddyWindow::orderOut() {
    // Asked once a second while the buddy is off: a hidden window costs nothing to keep hidden.
    if (!isVisible() && !m_viewActive) {
        // Both have to be off: a hidden window whose view is still active goes on to be switched
        // off.
        return;
    }
    hide();
    setViewActive(false);
}

void X11BuddyWindow::setViewActive(bool active) {
    m_viewActive = active;
    auto* root = qobject_cast<QQuickItem*>(m_root);
    // Without a loaded scene there is no view to tell, but m_viewActive is recorded all the same,
    // as orderOut() relies on it.
    if (QObject* view = root != nullptr ? root->property("view").value<QObject*>() : nullptr) {
        view->setProperty("active", active);
    }
}

void X11BuddyWindow::render(const BuddyRender& render) {
    // Stored before anything else because applyShapes(), at the end, places the drawing by this
    // size and cuts by m_stillShape.
    m_drawingSize = drawingSize(render);
    // Without compositing every frame of a swing would need a new shape; the buddy holds still.
    const bool composited = X11WindowTraits::compositingManagerRunning();
    m_stillShape = composited ? QRegion() : stillShape(render, m_drawingSize);
    auto* root = qobject_cast<QQuickItem*>(m_root);
    QObject* view = root != nullptr ? root->property("view").value<QObject*>() : nullptr;
    if (view != nullptr) {
        // First, since the view's reactions to the other values read it.
        view->setProperty("reduceMotion", m_reduceMotion.reduceMotion() || !composited);
        view->setProperty("width", m_drawingSize.width());
        view->setProperty("height", m_drawingSize.height());
        view->setProperty("buddy", QString::fromUtf8(kit::rawValue(render.buddy)));
        view->setProperty("customText", QString::fromStdString(render.emoji));
        view->setProperty("mood", QString::fromUtf8(kit::rawValue(render.mood)));
        view->setProperty("anchorX", render.anchorX);
        view->setProperty("alert", render.alert);
        // Stays an invalid variant when there is no nudge, and is set even so, to replace the one
        // from an earlier render.
        QVariant nudge;
        if (render.nudge) {
            nudge = QVariantMap{{"symbol", QString::fromStdString(render.nudge->symbol)},
                                {"text", QString::fromStdString(render.nudge->text)},
                                {"duration", render.nudge->duration}};
        }
        view->setProperty("nudge", nudge);
    }
    applyShapes();
}

QRegion X11BuddyWindow::drawnRegion() const {
    // The same centring as in the QML scene, so that the cut falls on the drawing: a window 200
    // wide with a drawing 132 wide gives an offset of 34.
    const QPoint offset((width() - m_drawingSize.width()) / 2, (height() - m_drawingSize.height()) / 2);
    QRegion region = m_stillShape;
    if (m_outlined) {
        region += outline(m_drawingSize);
    }
    return region.translated(offset);
}

void X11BuddyWindow::resizeEvent(QResizeEvent* event) {
    QQuickWindow::resizeEvent(event);
    // The drawing is centred, so its place in the window shifts with the size and an old cut would
    // miss it.
    applyShapes();
}

void X11BuddyWindow::applyShapes() {
    // An empty region, not an absent one: no pixel of the window takes the pointer, with or
    // without compositing.
    X11WindowTraits::setInputShape(*this, QRegion());
    if (X11WindowTraits::compositingManagerRunning()) {
        // No region at all leaves the window uncut, so half-transparent edges and moving parts
        // stay visible.
        X11WindowTraits::setBoundingShape(*this, std::nullopt);
    } else {
        X11WindowTraits::setBoundingShape(*this, drawnRegion());
    }
}

} // namespace vumo::app
