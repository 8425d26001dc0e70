/*
 * Funnels Qt's screen signals and the machine's wake into one handler, and reads the screens
 * afresh on each call instead of caching them. A handler that calls screens() therefore gets what
 * Qt reports at that moment.
 */
#include "VumoPlatform/screens/linux/QtScreenSource.h"

#include "VumoDBus/SignalConnection.h"
#include "VumoPlatform/idle/linux/LogindWakeWatch.h"
#include "VumoPlatform/screens/ScreenCoordinates.h"
#include "VumoPlatform/screens/linux/ScreenFactsReader.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <utility>

namespace vumo::platform {

QtScreenSource::QtScreenSource(QDBusConnection systemBus, QObject* parent) : QObject(parent) {
    // Screens already present emit no screenAdded, so they are watched here.
    for (QScreen* screen : QGuiApplication::screens()) {
        watch(screen);
    }
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        changed();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &QtScreenSource::changed);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &QtScreenSource::changed);
    attach(std::move(systemBus));
}

QtScreenSource::~QtScreenSource() = default;

void QtScreenSource::attach(QDBusConnection systemBus) {
    // Assigning the new watch destroys the one held before, so a later bus replaces the earlier
    // one.
    m_wake = watchWake(std::move(systemBus), [this] { changed(); });
}

std::vector<ScreenFacts> QtScreenSource::screens() const {
    std::vector<ScreenFacts> facts;
    // Qt lists the primary screen first.
    for (const QScreen* screen : QGuiApplication::screens()) {
        facts.push_back(ScreenFactsReader::read(*screen));
    }
    return facts;
}

kit::Point QtScreenSource::pointerLocation() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) {
        return {};
    }
    // With a 1920x1080 primary screen at (0, 0), a pointer at Qt's (100, 200) becomes (100, 880).
    return ScreenCoordinates(primary->geometry()).fromQt(QPointF(QCursor::pos()));
}

void QtScreenSource::watch(QScreen* screen) {
    // One rearrangement can emit several of these signals, and each calls the handler separately.
    connect(screen, &QScreen::geometryChanged, this, &QtScreenSource::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &QtScreenSource::changed);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &QtScreenSource::changed);
    connect(screen, &QScreen::refreshRateChanged, this, &QtScreenSource::changed);
}

void QtScreenSource::changed() {
    if (m_handler) {
        m_handler();
    }
}

} // namespace vumo::platform
