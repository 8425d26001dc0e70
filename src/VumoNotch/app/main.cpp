#include "VumoNotch/shell/AppDelegate.h"
#include "VumoNotch/shell/TerminationSignals.h"
#include "VumoNotch/support/Logging.h"
#include "VumoUI/symbols/SymbolCatalogue.h"

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

int main(int argc, char* argv[]) {
    vumo::app::AppDelegate::prepareProcess();
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // The notch's windows, key grabs and shapes are X11's; under Wayland they run through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    // The notch is small and mostly still: the software scene graph draws it with a third of the
    // memory and half the start-up time of a GL context, and it is what the tests render with.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    // A window asks for its next frame through a timer Qt starts at 5 ms by default, a second wake-up
    // for every frame; at 0 the frame comes in the same turn of the event loop.
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) {
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    }
    // The widgets application, for the notch's pop-up menus.
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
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
