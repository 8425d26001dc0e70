/*
 * Builds the shared core by giving the log, the notification centre and the buddy's director the
 * callbacks through which they reach the saved preferences, the main thread's queue and the
 * environment.
 */
#include "VumoNotch/shell/AppCore.h"

#include "VumoNotch/window/X11WindowTraits.h"
#include "VumoPlatform/files/ApplicationSupport.h"
#include "VumoPlatform/runtime/MainThread.h"

#include <QCoreApplication>

namespace vumo::app {

AppCore::AppCore(const kit::DevelopmentSwitches& switches)
    : switches(switches), log([this] {
          // The lambda may read `defaults` because the header declares it before `log`. `this->`
          // picks the member over the constructor's parameter of the same name. Without the trace
          // switch, a missing flag or one that is not a bool counts as no.
          if (this->switches.trace) {
              return true;
          }
          const auto flag = defaults.value("diagnosticsOptIn");
          const bool* on = flag ? flag->get<bool>() : nullptr;
          return on != nullptr && *on;
      }),
      dataFolder(platform::applicationSupportFolder(QStringLiteral("Vumo"))),
      notifications([](std::function<void()> notice) {
          platform::postTo(QCoreApplication::instance(), std::move(notice));
      }),
      buddyDirector(settings, clock, [](const char* name) {
          // Tells a variable set to empty text, which gives an empty string, from one that is not
          // set, which gives nullopt.
          return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name).toStdString()) : std::nullopt;
      }) {}

void AppCore::prepareOwnWindow(QWindow& window) {
    X11WindowTraits::preferDarkDecoration(window);
}

} // namespace vumo::app
