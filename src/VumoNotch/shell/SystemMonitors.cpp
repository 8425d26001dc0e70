#include "VumoNotch/shell/SystemMonitors.h"

#include "VumoNotch/shell/AppCore.h"
#include "VumoPlatform/dbus/SystemBusLink.h"
#include "VumoPlatform/idle/linux/LogindWakeWatch.h"

#include <QCoreApplication>

namespace vumo::app {

namespace {

// The helper's blocking self-test stays off the way to the first panel; a broken helper shows up as
// a source that restarts and then gives up.
std::unique_ptr<services::MediaRemoteSource> makeMediaSource(AppCore& core, platform::SerialQueue& queue) {
    const QString helper = services::MediaRemoteSource::helperPath(QCoreApplication::applicationDirPath());
    return services::MediaRemoteSource::init(helper, {core.scheduler, queue, core.clock, core.log});
}

} // namespace

SystemMonitors::SystemMonitors(AppCore& core)
    : powerSource(systemBus, core.scheduler), brightness(backlight, brightnessQueue, core.scheduler),
      keyboardBacklight(keyboardHardware, keyboardQueue, core.scheduler),
      eventTap(tapSystem, core.scheduler, monotonic), doNotDisturb(core.scheduler),
      bluetooth(bluetoothStack, core.scheduler), calendar(eventStore, core.clock, core.scheduler),
      // A keep-awake asked for before a bus silent at launch answers waits for it.
      sleepAssertions(systemBus, !platform::SystemBusLink::leftOutAddress().isEmpty()),
      lockNotifications(systemBus, session, core.scheduler),
      idle(sleepAssertions, lockNotifications, core.scheduler, core.clock),
      media(makeMediaSource(core, mediaQueue)),
      mirrored(accessibility, screenCapture, core.scheduler,
               std::make_unique<platform::ThreadSerialQueue>(
                   services::MirroredActivityService::captureQueueLabel)),
      // First of all the application becomes an accessory; it turns regular only while a prompt,
      // onboarding or the diagnostics export needs it.
      permissions(
          DesktopPermissions::Backends{eventTap, screenCapture, bluetoothStack, eventStore, core.scheduler}),
      wakeWatch(platform::watchWake(systemBus, [&core] { core.buddyDirector.wake(core.clock.now()); })) {}

ActivityBridge::Services SystemMonitors::bridgeServices(platform::FrontmostApplication* frontmost) {
    return ActivityBridge::Services{.audio = audio,
                                    .battery = battery,
                                    .brightness = brightness,
                                    .keyboardBacklight = keyboardBacklight,
                                    .eventTap = eventTap,
                                    .focus = focus,
                                    .bluetooth = bluetooth,
                                    .calendar = calendar,
                                    .idle = idle,
                                    .media = media.get(),
                                    .mirrored = &mirrored,
                                    .frontmost = frontmost};
}

} // namespace vumo::app
