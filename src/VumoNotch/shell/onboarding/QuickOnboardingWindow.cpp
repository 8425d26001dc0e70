/*
 * Hosts the onboarding page in a QQuickView with its own QML engine. The constructor prepares the
 * engine and page object first, then the view, and loads the QML last, when everything it reads is
 * in place. The view uses both the engine and the page, so it must be destroyed before either.
 * Closing from code merely hides the view, which keeps its loaded page for the next show.
 */
#include "VumoNotch/shell/onboarding/QuickOnboardingWindow.h"

#include "VumoNotch/support/Logging.h"
#include "VumoNotch/views/NotchViews.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

#include <utility>

namespace vumo::app {

// Tells the user's closing (the window manager's close button) from the application's own hiding.
class QuickOnboardingWindow::View final : public QQuickView {
public:
    View(QQmlEngine* engine, std::function<void()> closedByUser)
        : QQuickView(engine, nullptr), m_closedByUser(std::move(closedByUser)) {}

protected:
    bool event(QEvent* event) override {
        // A close event that arrives while the window is hidden is not reported. The callback must
        // not destroy this view, because the base class still handles the event afterwards.
        if (event->type() == QEvent::Close && isVisible()) {
            m_closedByUser();
        }
        return QQuickView::event(event);
    }

private:
    std::function<void()> m_closedByUser;
};

QuickOnboardingWindow::QuickOnboardingWindow(OnboardingModel& model, OnboardingPage::Actions actions,
                                             Environment environment)
    : m_engine(std::make_unique<QQmlEngine>()),
      m_page(std::make_unique<OnboardingPage>(model, std::move(actions))) {
    installNotchViews(*m_engine, environment.clock, environment.reduceMotion, environment.artworkCache);
    // onClosedByUser is looked up at the moment of closing, so the owner can set or clear it after
    // construction.
    m_view = std::make_unique<View>(m_engine.get(), [this] {
        if (onClosedByUser) {
            onClosedByUser();
        }
    });
    // CustomizeWindowHint turns off the default decorations, so only the title bar and close
    // button are asked for, without minimise or maximise.
    m_view->setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (environment.prepareWindow) {
        environment.prepareWindow(*m_view);
    }
    m_view->setTitle(QString());
    m_view->setColor(Qt::black);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setMinimumSize(size);
    m_view->setMaximumSize(size);
    m_view->resize(size);
    // Must come before setSource, which creates the root item with these properties.
    m_view->setInitialProperties({{"page", QVariant::fromValue(static_cast<QObject*>(m_page.get()))}});
    m_view->setSource(QUrl(QStringLiteral("qrc:/VumoNotch/OnboardingView.qml")));
    if (m_view->status() != QQuickView::Ready) {
        for (const QQmlError& error : m_view->errors()) {
            qCWarning(notchLog, "onboarding page: %s", qPrintable(error.toString()));
        }
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On an available area of 1920 × 1080 at the origin, the window's top left corner lands at
        // 610, 230. Without a primary screen no position is set.
        QRect frame({}, size);
        frame.moveCenter(screen->availableGeometry().center());
        m_view->setPosition(frame.topLeft());
    }
}

QuickOnboardingWindow::~QuickOnboardingWindow() {
    // The page's items go before the page they read.
    m_view.reset();
}

QQuickView& QuickOnboardingWindow::view() {
    return *m_view;
}

void QuickOnboardingWindow::bringForward() {
    m_view->show();
    // Asking for activation is what has an X11 window manager raise a window that is already shown.
    m_view->requestActivate();
}

void QuickOnboardingWindow::close() {
    m_view->hide();
}

OnboardingWindowFactory QuickOnboardingWindow::factory(Environment environment,
                                                       std::function<bool(Permission)> canOpenSettings,
                                                       std::function<void(Permission)> openSettings) {
    return [environment, canOpenSettings = std::move(canOpenSettings),
            openSettings = std::move(openSettings)](OnboardingModel& model, std::function<void()> finish) {
        // The two settings callbacks are copied, not moved, so the same factory can build further
        // windows.
        return std::make_unique<QuickOnboardingWindow>(
            model, OnboardingPage::Actions{std::move(finish), canOpenSettings, openSettings}, environment);
    };
}

} // namespace vumo::app
