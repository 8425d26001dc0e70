/*
 * Supplies the switch block with what it needs on this desktop and owns those parts. The
 * constructor builds the cloud probe from the bottom up, server, database, then probe, and only
 * then the block that points at it. Calls from the launch are passed straight to the block, which
 * calls back into the host when the weather demonstration needs its backdrop window.
 */
#include "VumoNotch/shell/DevelopmentSwitchHost.h"

#include "VumoNotch/shell/DevelopmentSwitchBlock.h"
#include "VumoPlatform/cloud/linux/PostgresCloudDatabase.h"
#include "VumoPlatform/cloud/linux/PostgresRecordServer.h"
#include "VumoPlatform/cloud/linux/UnconfiguredCloudDatabase.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/screens/ScreenCoordinates.h"
#include "VumoPlatform/support/Xcb.h"
#include "VumoServices/cloudprobe/CloudKitProbe.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

namespace vumo::app {

namespace {

// The stage joins every workspace, as the notch does, but stays at the normal level.
void showOnAllWorkspaces(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    // Without an X11 connection, as on Wayland, the window simply stays on the current workspace.
    if (!c) {
        return;
    }
    const auto atom = [c](const char* name) { return platform::xcb::atom(c, name); };
    // Asking for the id makes Qt create the native window, so the properties can be set before it
    // is first shown.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t sticky = atom("_NET_WM_STATE_STICKY");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &sticky);
    // In the window manager hints this value means every desktop instead of one desktop's index.
    const std::uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    // Requests wait in the connection's buffer until it is flushed.
    xcb_flush(c);
}

} // namespace

DevelopmentSwitchHost::DevelopmentSwitchHost(const kit::DevelopmentSwitches& switches,
                                             Environment environment) {
    if (switches.cloudDatabaseProbe) {
        const QString address = environment.cloudDatabaseURL.trimmed();
        if (address.isEmpty()) {
            // The probe still gets a database when no address is set, so it can run without a
            // server. An address of only spaces counts as none.
            m_probeDatabase = std::make_unique<platform::UnconfiguredCloudDatabase>();
        } else {
            m_probeServer = std::make_unique<platform::PostgresRecordServer>(
                address, environment.containerID, environment.applicationName, environment.secrets,
                &environment.scheduler);
            // The database keeps working through the server, so the server is made first and, by
            // member order, destroyed after it.
            m_probeDatabase = std::make_unique<platform::PostgresCloudDatabase>(*m_probeServer);
        }
        m_cloudProbe = std::make_unique<services::CloudKitProbe>(environment.containerID.toStdString(),
                                                                 *m_probeDatabase, environment.clock);
    }
    // The probe pointer is null when its switch is off, and the block then skips the probe. The
    // log is captured by address because the environment is a parameter that ends with this
    // constructor, while the log it refers to lives on.
    m_block = std::make_unique<DevelopmentSwitchBlock>(
        switches, DevelopmentSwitchBlock::Environment{
                      environment.controller,
                      environment.hub,
                      environment.screens,
                      environment.scheduler,
                      [log = &environment.log](const QString& line) { log->write(line); },
                      environment.profile,
                      environment.idleTime,
                      m_cloudProbe.get(),
                      [this](const platform::ScreenFacts& screen) {
                          // The screen's frame is converted relative to the primary screen, so
                          // without one there is no stage.
                          const QScreen* primary = QGuiApplication::primaryScreen();
                          if (primary) {
                              stage(platform::ScreenCoordinates(primary->geometry()).toQt(screen.frame));
                          }
                      },
                      [](const QUrl& url) { QDesktopServices::openUrl(url); },
                      environment.coordinator,
                      environment.surface,
                      environment.clock,
                      environment.openSettings,
                  });
}

// Defined here because the unique pointers need the complete types, which the header only
// declares.
DevelopmentSwitchHost::~DevelopmentSwitchHost() = default;

void DevelopmentSwitchHost::apply() {
    m_block->apply();
}

void DevelopmentSwitchHost::seedTrayAfterStoreOpened() {
    m_block->seedTrayAfterStoreOpened();
}

// A borderless window over the whole screen in the demonstration's near-black, shown without taking
// the keyboard from the window the user works in.
void DevelopmentSwitchHost::stage(const QRectF& frame) {
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(11, 10, 9));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    // Rounds outwards, so edges at 0.4 and 99.6 become 0 and 100 and no strip of the screen stays
    // uncovered.
    window->setGeometry(frame.toAlignedRect());
    showOnAllWorkspaces(*window);
    window->show();
    window->raise();
    // The host keeps the window alive; a second call would replace the old stage only after the
    // new one is up.
    m_demoStage = std::move(window);
}

} // namespace vumo::app
