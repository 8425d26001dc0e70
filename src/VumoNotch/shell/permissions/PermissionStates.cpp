/*
 * Translates what each system source reports into one PermissionState, and turns each kind of
 * request into a callback with a plain yes or no. Requests that may raise a prompt go through
 * PermissionPrompt::withActivation(), which delays them until the application has come forward;
 * calendar and camera requests skip that and post their answers instead. Nothing is cached, so
 * state() and stateRows() read the sources again at each call.
 */
#include "VumoNotch/shell/permissions/PermissionStates.h"

#include "VumoNotch/core/permissions/BluetoothPermission.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoServices/calendar/CalendarAccess.h"

namespace vumo::app {

namespace {

PermissionState inputMonitoringState(platform::InputMonitoringAccess access) {
    switch (access) {
    case platform::InputMonitoringAccess::granted:
        return PermissionState::granted;
    case platform::InputMonitoringAccess::denied:
        return PermissionState::denied;
    case platform::InputMonitoringAccess::unknown:
        // Not yet known is what an undecided system answers.
        return PermissionState::notDetermined;
    }
    return PermissionState::unknown;
}

PermissionState calendarState(services::CalendarAccess access) {
    switch (access) {
    case services::CalendarAccess::granted:
        return PermissionState::granted;
    case services::CalendarAccess::notDetermined:
        return PermissionState::notDetermined;
    // Write-only access does not let events be read, so it counts as denied here.
    case services::CalendarAccess::restricted:
    case services::CalendarAccess::denied:
    case services::CalendarAccess::writeOnly:
        return PermissionState::denied;
    }
    return PermissionState::unknown;
}

PermissionState cameraState(CameraAccess::Status status) {
    switch (status) {
    case CameraAccess::Status::authorized:
        return PermissionState::granted;
    case CameraAccess::Status::denied:
        return PermissionState::denied;
    case CameraAccess::Status::noCamera:
        // A missing camera says nothing about permission, so it reads as unknown rather than
        // denied.
        return PermissionState::unknown;
    }
    // Reached only by a value outside the three enumerators. With no default label, a compiler can
    // warn when a new status is added but not handled above.
    return PermissionState::unknown;
}

} // namespace

PermissionStates::PermissionStates(Sources sources, BluetoothPermissionProbe& bluetoothProbe,
                                   PermissionPrompt& prompt, platform::Scheduler& scheduler)
    : m_sources(sources), m_bluetoothProbe(bluetoothProbe), m_prompt(prompt), m_scheduler(scheduler) {}

PermissionState PermissionStates::state(Permission permission) const {
    switch (permission) {
    case Permission::inputMonitoring:
        return inputMonitoringState(m_sources.eventTap.inputMonitoring());
    case Permission::accessibility:
        // The source answers just yes or no, so a refusal cannot be told from never having been
        // asked; both read as notDetermined. Screen recording below works the same way.
        return m_sources.eventTap.hasAccessibility() ? PermissionState::granted
                                                     : PermissionState::notDetermined;
    case Permission::screenRecording:
        return m_sources.screenCapture.hasScreenRecordingAccess() ? PermissionState::granted
                                                                  : PermissionState::notDetermined;
    case Permission::bluetooth:
        return bluetoothPermissionState(m_sources.bluetooth.authorization());
    case Permission::calendar:
        // Two steps: the store's own status is first reduced to a CalendarAccess, then to a
        // PermissionState.
        return calendarState(services::calendarAccess(m_sources.calendars.authorizationStatus()));
    // With HelperCameraAccess this starts a process and waits for it, so the caller, stateRows()
    // included, blocks for that run.
    case Permission::camera:
        return cameraState(m_sources.camera.status());
    }
    return PermissionState::unknown;
}

void PermissionStates::request(Permission permission, std::function<void(bool granted)> completion) {
    // Every answer comes back through here, so none reaches a caller that has gone with us.
    auto answer = platform::weakCallback(
        this, [completion = std::move(completion)](PermissionStates*, bool granted) { completion(granted); });
    switch (permission) {
    case Permission::inputMonitoring:
        // Two delays add up here: the request goes out after 0.15 s and its result is read 1.0 s
        // later, so the answer comes about 1.15 s after this call.
        m_prompt.withActivation(platform::weakCallback(this, [answer](PermissionStates* self) {
            self->m_sources.eventTap.requestInputMonitoring();
            self->m_scheduler.scheduleOnce(inputMonitoringAnswerDelay,
                                           platform::weakCallback(self, [answer](PermissionStates* states) {
                                               // Only granted counts as yes; access still unknown
                                               // after the wait is answered as false.
                                               answer(states->m_sources.eventTap.inputMonitoring() ==
                                                      platform::InputMonitoringAccess::granted);
                                           }));
        }));
        return;
    case Permission::accessibility:
        // The body runs from a timer, so even a result that is known at once reaches the caller
        // after request() has returned.
        m_prompt.withActivation(platform::weakCallback(this, [answer](PermissionStates* self) {
            answer(self->m_sources.eventTap.requestAccessibility());
        }));
        return;
    case Permission::screenRecording:
        // Nothing on Linux asks for it: the answer is whether it is there already.
        m_prompt.withActivation(platform::weakCallback(this, [answer](PermissionStates* self) {
            answer(self->m_sources.screenCapture.hasScreenRecordingAccess());
        }));
        return;
    case Permission::bluetooth:
        // The probe starts once the activation delay is over, so its 2.0 s fallback puts the
        // latest answer about 2.15 s after this call.
        m_prompt.withActivation(platform::weakCallback(
            this, [answer](PermissionStates* self) { self->m_bluetoothProbe.request(answer); }));
        return;
    case Permission::calendar:
        // The store may answer at once; the caller still hears back only after this call.
        m_sources.calendars.requestFullAccess(platform::weakCallback(
            this, [answer](PermissionStates* self, bool granted, const std::optional<QString>&) {
                platform::postTo(self, [answer, granted] { answer(granted); });
            }));
        return;
    // The status read itself is posted, not just the answer, so request() returns before the
    // camera is checked.
    case Permission::camera:
        // Linux raises no camera prompt; the answer is whether the camera opens now.
        platform::postTo(
            this, [this, answer] { answer(m_sources.camera.status() == CameraAccess::Status::authorized); });
        return;
    }
}

std::vector<std::pair<std::string, std::string>> PermissionStates::stateRows() const {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Permission permission : kit::allCases<Permission>()) {
        // Each row owns its strings, so the result stays valid after this object is gone.
        rows.emplace_back(std::string(describe(permission).title),
                          std::string(kit::rawValue(state(permission))));
    }
    return rows;
}

} // namespace vumo::app
