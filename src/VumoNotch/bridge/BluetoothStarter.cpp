/*
 * Starts the Bluetooth service once after a delay, then restarts or stops it as its authorisation
 * changes. The delayed start sets m_tried, and until then authorisation changes are ignored, so
 * the two paths don't compete. Every start result passes through setStatus, which tells observers
 * only about real changes.
 */
#include "VumoNotch/bridge/BluetoothStarter.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/RawEnum.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/support/QtText.h"

#include <utility>

namespace vumo::app {

using platform::toQString;

BluetoothStarter::BluetoothStarter(services::BluetoothService& bluetooth, const kit::SettingsStore& settings,
                                   platform::Scheduler& scheduler, const platform::DiagnosticsLog& log,
                                   bool skip, QObject* parent)
    : QObject(parent), m_bluetooth(bluetooth), m_settings(settings), m_scheduler(scheduler), m_log(log),
      m_skip(skip) {}

void BluetoothStarter::start() {
    m_authorization = m_bluetooth.observeAuthorization(
        platform::weakCallback(this, [](BluetoothStarter* starter) { starter->followAuthorization(); }));
    startWhenIdle();
}

void BluetoothStarter::stop() {
    m_authorization.reset();
    if (m_timer != 0) {
        m_scheduler.cancel(m_timer);
        m_timer = 0;
    }
}

void BluetoothStarter::startWhenIdle() {
    if (!m_settings.activitiesEnabled()) {
        return;
    }
    // With the skip switch on, no timer is set and m_tried stays false, so later authorisation
    // changes start nothing either.
    if (m_skip) {
        trace(QStringLiteral("bluetooth start skipped (VUMO_NO_BT)"));
        return;
    }
    m_timer = m_scheduler.scheduleOnce(
        startDelay, platform::weakCallback(this, [](BluetoothStarter* starter) {
            // Cleared first, as the timer has fired and stop() must not cancel an id that is no
            // longer pending.
            starter->m_timer = 0;
            starter->m_tried = true;
            starter->setStatus(starter->m_bluetooth.start());
            starter->trace(
                QStringLiteral("bluetooth start \u2192 %1").arg(toQString(kit::rawValue(starter->m_status))));
        }));
}

void BluetoothStarter::followAuthorization() {
    using StartResult = services::BluetoothService::StartResult;
    // Before the delayed start, or when the starter was not to start Bluetooth at all, nothing starts here.
    if (!m_tried) {
        return;
    }
    const bool allowed = m_bluetooth.authorization() == platform::BluetoothAuthorization::allowedAlways;
    // Nothing to do when access and status agree: allowed and started, or not allowed and not
    // started. Allowed with needsPermission goes on to start; lost access while started goes on to
    // stop.
    if (allowed == (m_status == StartResult::started)) {
        return;
    }
    if (!allowed) {
        m_bluetooth.stop();
    }
    // Also runs after a stop, so that the status becomes what the service answers without access.
    setStatus(m_bluetooth.start());
    trace(QStringLiteral("bluetooth %1 \u2192 %2")
              .arg(allowed ? QStringLiteral("appeared") : QStringLiteral("went away"),
                   toQString(kit::rawValue(m_status))));
}

void BluetoothStarter::setStatus(services::BluetoothService::StartResult status) {
    // The new status is stored before the signal goes out, so an observer calling status() sees
    // it.
    if (std::exchange(m_status, status) != status) {
        m_statusChanged.send();
    }
}

void BluetoothStarter::requestPermission() {
    m_bluetooth.requestPermission(platform::weakCallback(this, [](BluetoothStarter* starter, bool granted) {
        if (granted) {
            starter->setStatus(starter->m_bluetooth.start());
        }
    }));
}

void BluetoothStarter::trace(const QString& message) const {
    m_log.write(message);
}

} // namespace vumo::app
