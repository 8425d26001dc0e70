#include "VumoNotch/settings/SettingsWindow.h"

#include "VumoKit/settings/PreferencesDomain.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/settings/SettingsContext.h"
#include "VumoNotch/settings/SettingsViews.h"
#include "VumoNotch/settings/WindowFrame.h"
#include "VumoNotch/support/Logging.h"
#include "VumoNotch/views/EngineMemory.h"
#include "VumoPlatform/runtime/ProcessHeap.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTimer>

#include <vector>

namespace vumo::app {

namespace {

// The area a window may use on each screen.
std::vector<QRect> usableAreas() {
    std::vector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.push_back(screen->availableGeometry());
    }
    return areas;
}

} // namespace

SettingsWindow::SettingsWindow(Environment environment, SettingsPane first, QObject* parent)
    : QObject(parent), m_env(std::move(environment)),
      m_navigation(std::make_shared<SettingsNavigation>(m_env.context.profile(), first)),
      m_facts(m_env.context) {
    installSettingsViews(m_env.engine);
    m_openShortcuts = m_env.notifications.observe<SettingsNavigation>(
        RudaNotifications::openShortcuts, m_navigation,
        [](SettingsNavigation& navigation) { navigation.select(SettingsPane::shortcuts); });
    m_openQuickApps = m_env.notifications.observe<SettingsNavigation>(
        RudaNotifications::openQuickApps, m_navigation,
        [](SettingsNavigation& navigation) { navigation.select(SettingsPane::quickApps); });
    // A newly shown pane reads the system's facts afresh.
    connect(m_navigation.get(), &SettingsNavigation::selectionChanged, &m_facts, &PaneFacts::refresh);
}

SettingsWindow::~SettingsWindow() {
    if (m_view) {
        saveFrame();
    }
}

void SettingsWindow::open() {
    if (!m_view) {
        m_opening.start();
        build();
    }
    m_facts.refresh();
    m_view->show();
    m_view->raise();
    // Asking for activation is what has an X11 window manager raise a window that is already shown.
    m_view->requestActivate();
}

void SettingsWindow::close() {
    if (!m_view) {
        return;
    }
    saveFrame();
    m_view->hide();
    // The scene goes once control is back in the event loop: close() may run inside its own key
    // handler. What its views leave in the engine goes after it, once the view's own children (its
    // component among them) have gone too.
    QQmlEngine& engine = m_env.engine;
    connect(m_view.get(), &QObject::destroyed, &engine,
            [&engine] { QTimer::singleShot(0, &engine, [&engine] { releaseEngineMemory(engine); }); });
    m_view.release()->deleteLater();
    m_bindings.release()->deleteLater();
}

void SettingsWindow::build() {
    m_bindings = std::make_unique<SettingsBindings>(m_env.context.settings());
    m_view = std::make_unique<QQuickView>(&m_env.engine, nullptr);
    m_view->setTitle(QString::fromUtf8(title.data(), qsizetype(title.size())));
    m_view->setColor(QColor(0x0B, 0x0A, 0x09));
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setMinimumSize(minimumSize);

    m_view->setGeometry(WindowFrame::restored(m_env.defaults.value(frameKey), usableAreas(), homeScreen(),
                                              contentSize, minimumSize, m_decoration));
    if (m_env.decorate) {
        m_view->create();
        m_env.decorate(*m_view);
    }
    m_view->installEventFilter(this);

    m_view->setInitialProperties({{"navigation", QVariant::fromValue<QObject*>(m_navigation.get())},
                                  {"facts", QVariant::fromValue<QObject*>(&m_facts)},
                                  {"settings", QVariant::fromValue<QObject*>(m_bindings.get())}});
    m_view->setSource(QUrl(QStringLiteral("qrc:/VumoSettingsViews/SettingsRootView.qml")));
    if (m_view->status() != QQuickView::Ready) {
        for (const QQmlError& error : m_view->errors()) {
            qCWarning(notchLog, "settings window: %s", qPrintable(error.toString()));
        }
    }
    if (QQuickItem* root = m_view->rootObject()) {
        connect(root, SIGNAL(closeRequested()), this, SLOT(close()));
    }
    connect(
        m_view.get(), &QQuickWindow::frameSwapped, this,
        [this] {
            if (m_env.trace) {
                qCDebug(notchLog, "settings window: first frame %.1f ms after opening",
                        m_opening.nsecsElapsed() / 1e6);
            }
            // After the frame is on screen, so the trim does not delay it.
            QTimer::singleShot(0, this, [] { platform::releaseFreeHeap(); });
        },
        Qt::SingleShotConnection);
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view.get()) {
        if (event->type() == QEvent::Close) {
            // The window manager's close button: hide and let the scene go, like Ctrl+W.
            event->ignore();
            close();
            return true;
        }
        if (event->type() == QEvent::Expose) {
            fitDecoration();
        }
        if (event->type() == QEvent::WindowActivate) {
            m_facts.refresh();
        }
    }
    return QObject::eventFilter(watched, event);
}

void SettingsWindow::saveFrame() {
    m_env.defaults.setValue(frameKey, WindowFrame::stored(m_view->geometry()));
}

// The window manager states its decoration only once it has framed the window, after the window was
// placed: the first opening of a launch, placed without it, is fitted again with it.
void SettingsWindow::fitDecoration() {
    const QMargins decoration = m_view->frameMargins();
    if (decoration == m_decoration) {
        return;
    }
    m_decoration = decoration;
    const QRect fitted = WindowFrame::restored(WindowFrame::stored(m_view->geometry()), usableAreas(),
                                               homeScreen(), contentSize, minimumSize, m_decoration);
    if (fitted != m_view->geometry()) {
        m_view->setGeometry(fitted);
    }
}

QRect SettingsWindow::homeScreen() const {
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect({}, contentSize);
}

} // namespace vumo::app
