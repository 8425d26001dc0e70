#include "VumoNotch/views/HelpTipWindow.h"

#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoUI/tokens/Typography.h"
#include "VumoUI/tokens/Vumo.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSinglePointEvent>

#include <algorithm>
#include <cmath>

namespace vumo::app {

namespace {

namespace tokens = ui::Vumo;

constexpr ui::FontToken tipFont{11, QFont::Normal};
constexpr double padX = 8;
constexpr double padY = 5;
constexpr double radius = 6;
// Longer texts wrap rather than run across the screen.
constexpr double widestText = 320;

HelpTipWindow* g_current = nullptr;

// Where the pointer was last seen over a window with help tips. Shared by every tooltip window, as the
// move that starts a hover comes before any tip asks.
class PointerWatch : public QObject {
public:
    static PointerWatch& instance() {
        static auto* watch = new PointerWatch;
        return *watch;
    }

    QPoint position() const { return m_known ? m_position : QCursor::pos(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            m_position = static_cast<QSinglePointEvent*>(event)->globalPosition().toPoint();
            m_known = true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPoint m_position;
    bool m_known = false;
};

// Over the windows shown since; only a window system stacks windows (the tests' offscreen one does
// not, and says so for every raise).
void raiseOverOthers(QWindow& window) {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        window.raise();
    }
}

} // namespace

// The tip's dark rounded box, its hairline outline and the text.
class HelpTipBox : public QQuickPaintedItem {
public:
    explicit HelpTipBox(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

    void setText(const QString& text) {
        m_text = text;
        const QFontMetricsF metrics(ui::fontFor(tipFont));
        const QRectF bounds =
            metrics.boundingRect(QRectF(0, 0, widestText, 10000), Qt::TextWordWrap | Qt::AlignLeft, text);
        setSize({std::ceil(bounds.width() + 2 * padX), std::ceil(bounds.height() + 2 * padY)});
        update();
    }

    void paint(QPainter* painter) override {
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(0, 0, width(), height()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setPen(QPen(tokens::Ink::x600.toQColor(), 1));
        painter->setBrush(tokens::Ink::x850.toQColor());
        painter->drawRoundedRect(box, radius, radius);
        painter->setFont(ui::fontFor(tipFont));
        painter->setPen(tokens::Stone::x100.toQColor());
        painter->drawText(QRectF(padX, padY, width() - 2 * padX, height() - 2 * padY),
                          Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    QString m_text;
};

HelpTipWindow::HelpTipWindow(platform::Scheduler& scheduler) : m_scheduler(scheduler), m_previous(g_current) {
    if (m_previous != nullptr) {
        m_previous->hide();
        m_previous->m_owner = nullptr;
    }
    g_current = this;
}

HelpTipWindow::~HelpTipWindow() {
    m_scheduler.cancel(m_rest);
    if (g_current == this) {
        g_current = m_previous;
    }
}

HelpTipWindow& HelpTipWindow::shared() {
    if (g_current == nullptr) {
        // Lives as long as the process; a window torn down after the application would outlive its
        // platform connection.
        static auto* timers = new platform::QtScheduler;
        static auto* fallback = new HelpTipWindow(*timers);
        Q_UNUSED(fallback);
    }
    return *g_current;
}

void HelpTipWindow::watch(QWindow* window) {
    // Installing again only moves the filter to the front.
    if (window != nullptr) {
        window->installEventFilter(&PointerWatch::instance());
    }
}

void HelpTipWindow::request(const QObject* owner, const QString& text, QWindow* hovered) {
    watch(hovered);
    m_hovered = hovered;
    if (owner == m_owner) {
        if (text != m_text) {
            m_text = text;
            if (isShowing()) {
                m_box->setText(text);
                place();
            }
        }
        return;
    }
    hide();
    m_owner = owner;
    m_text = text;
    m_rest = m_scheduler.scheduleOnce(restSeconds, [this] {
        m_rest = 0;
        open();
    });
}

void HelpTipWindow::withdraw(const QObject* owner) {
    if (owner != nullptr && owner == m_owner) {
        hide();
        m_owner = nullptr;
    }
}

QQuickWindow* HelpTipWindow::window() const {
    return m_window.get();
}

bool HelpTipWindow::isShowing() const {
    return m_window != nullptr && m_window->isVisible();
}

void HelpTipWindow::open() {
    if (m_owner == nullptr || m_text.isEmpty()) {
        return;
    }
    ensureWindow();
    m_box->setText(m_text);
    m_pointer = PointerWatch::instance().position();
    place();
    m_window->show();
    // Mapping leaves a window where it was in the stack; the notch windows have been raised since.
    raiseOverOthers(*m_window);
}

void HelpTipWindow::raiseShowing() {
    if (g_current != nullptr && g_current->isShowing()) {
        raiseOverOthers(*g_current->m_window);
    }
}

void HelpTipWindow::place() {
    const QSize size = m_box->size().toSize();
    QScreen* screen = QGuiApplication::screenAt(m_pointer);
    if (screen == nullptr) {
        screen = m_hovered != nullptr ? m_hovered->screen() : QGuiApplication::primaryScreen();
    }
    QPoint corner = m_pointer + pointerOffset;
    if (screen != nullptr) {
        const QRect area = screen->geometry();
        // Past the bottom edge the tip goes above the pointer instead.
        if (corner.y() + size.height() > area.bottom() + 1) {
            corner.setY(m_pointer.y() - size.height() - 4);
        }
        corner.setX(
            std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        corner.setY(
            std::clamp(corner.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
        m_window->setScreen(screen);
    }
    m_window->setGeometry(QRect(corner, size));
}

void HelpTipWindow::hide() {
    m_scheduler.cancel(m_rest);
    m_rest = 0;
    if (m_window != nullptr) {
        m_window->hide();
    }
}

void HelpTipWindow::ensureWindow() {
    if (m_window != nullptr) {
        return;
    }
    m_window = std::make_unique<QQuickWindow>();
    m_window->setObjectName(QStringLiteral("helpTip"));
    m_window->setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                       Qt::WindowTransparentForInput);
    QSurfaceFormat format = m_window->format();
    format.setAlphaBufferSize(8);
    m_window->setFormat(format);
    m_window->setColor(Qt::transparent);
    m_box = new HelpTipBox(m_window->contentItem());
}

} // namespace vumo::app
