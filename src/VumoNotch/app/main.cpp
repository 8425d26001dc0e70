#include "VumoNotch/shell/AppDelegate.h"
#include "VumoNotch/shell/TerminationSignals.h"
#include "VumoNotch/support/Logging.h"
#include "VumoPlatform/dbus/SystemBusLink.h"
#include "VumoUI/symbols/SymbolCatalogue.h"

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Qt takes a few of its settings from the environment alone. The notch sets them for itself and takes
// them out again once Qt has read them, so that what it starts (its helpers, and the applications and
// files the user opens from it) gets the environment the user started it with.
class OwnQtEnvironment {
public:
    // Sets `name` to `value` unless the user gave it a value.
    void set(const char* name, const char* value) {
        if (!qEnvironmentVariableIsEmpty(name)) {
            return;
        }
        qputenv(name, value);
        m_set.push_back(name);
    }

    void takeOut() {
        for (const char* name : std::exchange(m_set, {})) {
            qunsetenv(name);
        }
    }

private:
    std::vector<const char*> m_set;
};

} // namespace

int main(int argc, char* argv[]) {
    vumo::app::AppDelegate::prepareProcess();
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    OwnQtEnvironment qtEnvironment;
    // The notch's windows, key grabs and shapes are X11's; under Wayland they run through XWayland.
    qtEnvironment.set("QT_QPA_PLATFORM", "xcb");
    // The notch is small and mostly still: the software scene graph draws it with a third of the
    // memory and half the start-up time of a GL context, and it is what the tests render with.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    // A window asks for its next frame through a timer Qt starts at 5 ms by default, a second wake-up
    // for every frame; at 0 the frame comes in the same turn of the event loop.
    qtEnvironment.set("QT_QPA_UPDATE_IDLE_TIME", "0");
    // The playing bars redraw the same small area many times a second. Through shared memory, Qt
    // waits for the server to have read the area's last frame before it draws it again: a round trip,
    // and a wake-up of Qt's X reader thread, for every frame. Sent within its request, a small area
    // costs less; the drawer's large frames come only while it moves.
    qtEnvironment.set("QT_XCB_NO_MITSHM", "1");
    // A system bus that accepts connections and never answers would hold the first connection to it,
    // and Qt's D-Bus thread with it: such a bus is left out before any connection is made.
    if (vumo::platform::SystemBusLink::leaveOutIfSilent(std::chrono::seconds(2))) {
        qCWarning(vumo::app::notchLog, "the system bus does not answer; VumoNotch runs without it");
    }
    // The widgets application, for the notch's pop-up menus.
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    {
        // Qt reads the frame timer's setting at the first frame a window asks for: a window that is
        // never shown asks for one now, so that every setting has been read.
        QWindow pacing;
        pacing.create();
        pacing.requestUpdate();
    }
    qtEnvironment.takeOut();
    if (!vumo::ui::SymbolCatalogue::loadFont()) {
        qCWarning(vumo::app::notchLog, "symbol font missing: %s",
                  qPrintable(vumo::ui::SymbolCatalogue::fontFilePath()));
    }

    // Read once here; whoever honours a switch is handed its value.
    const auto switches =
        vumo::kit::DevelopmentSwitches::read([](const char* name) -> std::optional<std::string> {
            if (!qEnvironmentVariableIsSet(name)) {
                return std::nullopt;
            }
            return qgetenv(name).toStdString();
        });
    vumo::app::AppDelegate delegate(switches);
    if (const std::optional<int> status = delegate.claimInstance()) {
        return *status;
    }
    vumo::app::TerminationSignals termination([](int) { QCoreApplication::quit(); });
    delegate.applicationDidFinishLaunching();
    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    return status;
}
