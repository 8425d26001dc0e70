#pragma once

#include "VumoNotch/desk/fake/FakeServiceBackends.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/core/surface/fake/RecordingBackdropWindow.h"
#include "VumoNotch/core/surface/fake/RecordingModelHost.h"
#include "VumoNotch/core/surface/fake/RecordingPanelWindow.h"
#include "VumoPlatform/haptics/fake/RecordingHapticFeedback.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoServices/profile/BuildProfile.h"
#include "VumoUI/activity/ActivityMetrics.h"
#include "VumoUI/text/fake/FixedWidthTextMeasurer.h"

#include "support/ByteSafeTemporaryDir.h"

#include <QSignalBlocker>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vumo::app {

// A 1512 × 982 point main screen with a 200 × 32 point camera notch in its middle.
inline services::NotchGeometry notchedScreen() {
    services::NotchGeometry g;
    g.displayID = 1;
    g.screenFrame = {{0, 0}, {1512, 982}};
    g.hasHardwareNotch = true;
    g.notchSize = {200, 32};
    g.notchOrigin = {656, 950};
    g.menuBarHeight = 32;
    g.backingScale = 2;
    g.maximumFramesPerSecond = 120;
    return g;
}

// Fixed-width text that counts how often it is measured.
struct CountingTextMeasurer final : ui::TextMeasurer {
    double width(std::string_view text, double size, QFont::Weight weight) const override {
        ++calls;
        return fixed.width(text, size, weight);
    }
    ui::FixedWidthTextMeasurer fixed;
    mutable int calls = 0;
};

// What the notch surface's models share, with the manual clock and scheduler.
// The Desk's hub, made on first use, runs over the doubles and keeps its files in `dataFolder`.
struct NotchSurfaceFixture : ::testing::Test, FakeServiceBackends {
    NotchSurfaceFixture() : scheduler(clock), metrics(measurer), profile(false) {}

    NotchModelEnvironment context() { return {settings, clock, scheduler, haptics, metrics, profile}; }
    // As the application's models have it: the drag lanes offer the hub's file actions.
    NotchModelEnvironment hubContext() {
        return {settings, clock, scheduler, haptics, metrics, profile, &hub().pipelineRunner()};
    }

    RudaHub& hub() {
        if (!m_hub) {
            m_hub = std::make_unique<RudaHub>(hubEnvironment(settings, clock, scheduler, dataFolder.path()));
        }
        return *m_hub;
    }
    // The drop road and the paste key over the hub's Tray and file actions.
    NotchDropEnvironment drops() {
        return {hub().trayStore(), hub().pipelineRunner(), pasteboard, dataFolder.path()};
    }
    // The user's quick-launch list becomes `apps`, told to the widgets once.
    void setQuickApps(const std::vector<services::QuickApp>& apps) {
        services::QuickAppsService& service = hub().quickAppsService();
        {
            const QSignalBlocker quiet(&hub());
            for (const services::QuickApp& app : std::vector<services::QuickApp>(service.apps())) {
                service.remove(app);
            }
            for (const services::QuickApp& app : apps) {
                service.add(app);
            }
        }
        hub().refreshQuickApps();
    }
    // What each screen's Desk actions reach.
    RudaActionsEnvironment rudaEnvironment() { return {notifications, clock, hub()}; }

    // A model with a panel over recording windows, as the window controller builds them.
    std::unique_ptr<NotchViewModel> makeModel(services::NotchGeometry geometry = notchedScreen()) {
        auto model = std::make_unique<NotchViewModel>(geometry, context());
        auto w = std::make_unique<RecordingPanelWindow>();
        auto g = std::make_unique<RecordingBackdropWindow>();
        window = w.get();
        glow = g.get();
        panel = std::make_unique<NotchPanel>(std::move(w),
                                             std::make_unique<NotchBackdrop>(std::move(g), glowCache));
        panel->setScreen(BackdropScreen{geometry.screenFrame, geometry.backingScale});
        model->setPanel(panel.get());
        panel->place(model->currentCanvasSize(), geometry.screenFrame, geometry.notchCenterX());
        return model;
    }

    kit::InMemoryPreferencesDomain defaults;
    kit::SettingsStore settings{defaults};
    kit::ManualClock clock;
    platform::ManualScheduler scheduler;
    platform::RecordingHapticFeedback haptics;
    CountingTextMeasurer measurer;
    ui::ActivityMetrics metrics;
    services::BuildProfile profile;
    GlowPictureCache glowCache;
    // What a model made here hands on, once the test gives it this host.
    RecordingModelHost host;
    test::ByteSafeTemporaryDir dataFolder;
    std::unique_ptr<RudaHub> m_hub; // after the folder it keeps its files in
    std::unique_ptr<NotchPanel> panel;
    RecordingPanelWindow* window = nullptr;
    RecordingBackdropWindow* glow = nullptr;
};

} // namespace vumo::app
