/*
 * Hosts the preview's QML scene in a window that is built on first use and kept when hidden. The
 * preview object holds what is shown and gets this object as its surface, to show, hide and
 * measure the window. Keys and close events go the other way, from the window to the preview.
 */
#include "VumoNotch/window/PreviewWindow.h"

#include "VumoNotch/desk/tray/TrayPreview.h"
#include "VumoNotch/support/Logging.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

#include <utility>

namespace vumo::app {

// Takes the preview's keys before the view does; a close lets go of what the window showed.
class PreviewWindow::View final : public QQuickView {
public:
    View(QQmlEngine* engine, TrayPreview& preview) : QQuickView(engine, nullptr), m_preview(preview) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Keypad keys carry a modifier flag of their own; without dropping it they would never
        // count as unmodified. Real combinations, such as with Shift or Ctrl, go straight to the
        // QML view.
        const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier && m_preview.handleKey(event->key())) {
            event->accept();
            return;
        }
        QQuickView::keyPressEvent(event);
    }

    bool event(QEvent* event) override {
        // The close is let through, since the application's own quit closes windows the same way;
        // showing again makes the window anew.
        if (event->type() == QEvent::Close) {
            m_preview.close();
        }
        return QQuickView::event(event);
    }

private:
    TrayPreview& m_preview;
};

// The cast to the surface is made here because that base is private, so make_unique could not do
// the conversion itself.
PreviewWindow::PreviewWindow(Environment environment)
    : m_engine(environment.engine),
      m_preview(std::make_unique<TrayPreview>(static_cast<PreviewSurface&>(*this), environment.worker,
                                              openPdfWithCodecModule)) {}

PreviewWindow::~PreviewWindow() {
    // The view's items go before the preview they read.
    m_view.reset();
}

void PreviewWindow::show(const QList<QUrl>& urls, int startIndex) {
    m_preview->show(urls, startIndex);
}

QQuickView& PreviewWindow::view() {
    if (m_view) {
        return *m_view;
    }
    m_view = std::make_unique<View>(&m_engine, *m_preview);
    m_view->setColor(QColor(0x0B, 0x0A, 0x09));
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(size);
    // Initial properties are applied while the root object is created, so they must be set before
    // setSource() loads it.
    m_view->setInitialProperties({{"preview", QVariant::fromValue(static_cast<QObject*>(m_preview.get()))}});
    m_view->setSource(QUrl(QStringLiteral("qrc:/VumoDesk/TrayPreview.qml")));
    if (m_view->status() != QQuickView::Ready) {
        for (const QQmlError& error : m_view->errors()) {
            qCWarning(notchLog, "preview window: %s", qPrintable(error.toString()));
        }
    }
    m_view->setTitle(m_preview->title());
    // The signal covers later changes only, hence the title set just above. With the view as
    // context, the connection ends when the window is destroyed.
    QObject::connect(m_preview.get(), &TrayPreview::currentChanged, m_view.get(),
                     [this] { m_view->setTitle(m_preview->title()); });
    return *m_view;
}

bool PreviewWindow::isShown() const {
    return m_view && m_view->isVisible();
}

void PreviewWindow::bringForward() {
    view();
    // Placed once, so later shows keep the position the user left. On a screen with 1920 × 1080
    // available from (0, 0), the 720 × 540 window lands at (600, 270).
    if (!m_placed) {
        m_placed = true;
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (screen == nullptr) {
            screen = QGuiApplication::primaryScreen();
        }
        if (screen != nullptr) {
            QRect frame({}, m_view->size());
            frame.moveCenter(screen->availableGeometry().center());
            m_view->setScreen(screen);
            m_view->setPosition(frame.topLeft());
        }
    }
    m_view->show();
    m_view->raise();
    m_view->requestActivate();
}

void PreviewWindow::hide() {
    if (m_view) {
        m_view->hide();
    }
}

// The size is in device pixels: 720 × 540 at a ratio of 2 gives 1440 × 1080. Before the window
// exists, the ratio comes from the screen under the pointer, or is 1 when there is none.
QSize PreviewWindow::pictureBox() const {
    if (m_view) {
        return m_view->size() * m_view->devicePixelRatio();
    }
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    return size * (screen != nullptr ? screen->devicePixelRatio() : 1.0);
}

} // namespace vumo::app
