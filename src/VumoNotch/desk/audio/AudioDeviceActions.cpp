#include "VumoNotch/desk/audio/AudioDeviceActions.h"

#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoServices/audio/AudioService.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace vumo::app {

void AudioDeviceActions::selectAudioDevice(const services::AudioOutputDevice& device) {
    // The list is read back whether or not the switch took: once, on the server's answer or, when
    // none comes, after a while, so the check mark shows what the server made of the request.
    struct Reread {
        bool done = false;
        platform::Scheduler::TimerId fallback = 0;
    };
    auto reread = std::make_shared<Reread>();
    platform::Scheduler& scheduler = m_desk.model().scheduler();
    const auto refresh = [hub = QPointer<RudaHub>(&m_desk.hub()), reread, &scheduler] {
        if (!hub || reread->done) {
            return;
        }
        reread->done = true;
        scheduler.cancel(reread->fallback);
        hub->refreshAudioDevices();
    };

    services::AudioService* audio = m_desk.hub().audio();
    // The answer comes on the audio thread, perhaps after these actions are gone; the refresh checks
    // its hub on the main thread.
    const bool sent = audio && audio->setDefaultOutput(device.id, [refresh](bool) {
        platform::postTo(QCoreApplication::instance(), refresh);
    });
    if (!sent) {
        refresh();
        return;
    }
    if (!reread->done) {
        reread->fallback = scheduler.scheduleOnce(audioAnswerWait, refresh);
    }
}

} // namespace vumo::app
