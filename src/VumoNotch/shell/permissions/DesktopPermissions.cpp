/*
 * Wires the permission objects together over the backends it is given and maps a permission to its
 * settings page.
 */
#include "VumoNotch/shell/permissions/DesktopPermissions.h"

#include <QCoreApplication>

namespace vumo::app {

// Members are built in declaration order: m_cameraHelper must stay above m_camera and
// m_mirrorCameras, which copy it while being built.
DesktopPermissions::DesktopPermissions(Backends backends)
    : m_cameraHelper(cameraHelperPath(QCoreApplication::applicationDirPath())),
      m_bluetoothProbe(backends.bluetooth, backends.scheduler),
      m_prompt(m_reasons, m_alerts, m_pages, backends.scheduler),
      m_states({backends.eventTap, backends.screenCapture, backends.bluetooth, backends.calendars, m_camera},
               m_bluetoothProbe, m_prompt, backends.scheduler) {}

bool DesktopPermissions::canOpenSettings(Permission permission) const {
    return m_pages.canOpen(QString::fromUtf8(describe(permission).paneAnchor));
}

void DesktopPermissions::openSettings(Permission permission) {
    m_pages.open(QString::fromUtf8(describe(permission).paneAnchor));
}

} // namespace vumo::app
