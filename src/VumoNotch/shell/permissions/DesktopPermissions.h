#pragma once

#include "VumoNotch/shell/permissions/ActivationPolicy.h"
#include "VumoNotch/shell/permissions/ActivationReasons.h"
#include "VumoNotch/shell/permissions/AlertPresenter.h"
#include "VumoNotch/shell/permissions/BluetoothPermissionProbe.h"
#include "VumoNotch/shell/permissions/CameraAccess.h"
#include "VumoNotch/shell/permissions/DesktopMirrorCameras.h"
#include "VumoNotch/shell/permissions/PermissionPrompt.h"
#include "VumoNotch/shell/permissions/PermissionStates.h"
#include "VumoPlatform/workspace/linux/DesktopSettingsPages.h"

namespace vumo::app {

// The permissions, their prompts and the settings pages over this desktop, for the menus, onboarding
// and the diagnostics report. Created first at launch: the application is an accessory from then on
// until something needs it regular. Main thread.
class DesktopPermissions {
public:
    struct Backends {
        services::EventTapService& eventTap;
        platform::ScreenCapture& screenCapture;
        platform::BluetoothStack& bluetooth;
        platform::EventStore& calendars;
        platform::Scheduler& scheduler;
    };

    explicit DesktopPermissions(Backends backends);
    DesktopPermissions(const DesktopPermissions&) = delete;
    DesktopPermissions& operator=(const DesktopPermissions&) = delete;

    // Onboarding and the diagnostics export hold a reason here while their windows are up.
    ActivationReasons& activation() { return m_reasons; }
    PermissionPrompt& prompt() { return m_prompt; }
    PermissionStates& states() { return m_states; }
    platform::SettingsPages& settingsPages() { return m_pages; }
    // The Desk mirror's camera, behind the camera permission.
    MirrorCameras& mirrorCameras() { return m_mirrorCameras; }

    // The settings page that shows `permission`, where this desktop has one.
    bool canOpenSettings(Permission permission) const;
    void openSettings(Permission permission);

private:
    NoActivationPolicy m_policy;
    ActivationReasons m_reasons{m_policy};
    MessageBoxAlertPresenter m_alerts;
    platform::DesktopSettingsPages m_pages{platform::DesktopSettingsPages::currentSystem()};
    // The camera helper lands beside the application's executable.
    QString m_cameraHelper;
    HelperCameraAccess m_camera{m_cameraHelper};
    DesktopMirrorCameras m_mirrorCameras{m_camera, m_cameraHelper};
    BluetoothPermissionProbe m_bluetoothProbe;
    PermissionPrompt m_prompt;
    PermissionStates m_states;
};

} // namespace vumo::app
