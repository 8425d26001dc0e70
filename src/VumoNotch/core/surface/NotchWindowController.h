#pragma once

#include "VumoKit/support/Date.h"
#include "VumoKit/support/DevelopmentSwitches.h"
#include "VumoNotch/core/backdrop/GlowPictureCache.h"
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchSurfaces.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoPlatform/screens/ScreenFacts.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vumo::platform {
class GeneralPasteboard;
class GlobalClickMonitor;
class ScreenSource;
} // namespace vumo::platform
namespace vumo::services {
class PipelineRunner;
class TrayStore;
struct TrayItem;
} // namespace vumo::services

namespace vumo::app {

class NotchDisplayHost;
class NotchDragArming;
class NotchApplicationHost;
class NotchDropRouter;
class NotchPanelFactory;

// What the drop road and the paste key reach besides the models; each must outlive the controller.
struct NotchDropEnvironment {
    // Where dropped and pasted files go.
    services::TrayStore& tray;
    // The file actions the drop lanes stand for.
    services::PipelineRunner& pipelines;
    // The desktop's clipboard as the Tray pastes it.
    platform::GeneralPasteboard& clipboard;
    // The application's data folder; the file actions write into its Pipelines folder.
    QString dataFolder;
};

// Puts the notch on screen: one panel and one view model per screen the user's screen policy
// chooses, keyed by display identifier and kept in the order they were made. Screen changes come in
// bursts; they are collected into one rebuild a quarter second after the last. A rebuild makes
// objects only for screens that appear, moves the others in place without touching their state, and
// releases those that are gone. It also closes open notches on a click elsewhere and on Escape,
// takes the paste key and routes what is dropped. Arming the panels for a file drag and the buddies
// below the notches are the work of NotchDragArming and NotchBuddies, which see the notches through
// NotchSurfaces and the change signals below. Main thread only; one per process.
class NotchWindowController final : public QObject, public NotchSurfaces {
    Q_OBJECT
public:
    static constexpr kit::TimeInterval rebuildDelay = 0.25;

    // `machineModel` names the machine, for screens that report a camera housing. Everything given
    // must outlive the controller. Builds the first panels before it returns, then watches clicks
    // elsewhere and the application's Escape key for as long as it lives.
    NotchWindowController(const NotchModelEnvironment& context, const NotchDropEnvironment& drops,
                          platform::ScreenSource& screens, NotchPanelFactory& factory,
                          platform::GlobalClickMonitor& clicks, std::function<std::string()> machineModel,
                          const kit::DevelopmentSwitches& switches = {}, QObject* parent = nullptr);
    ~NotchWindowController() override;

    // Reconciles panels and models with the eligible screens at once.
    void rebuild();
    // A rebuild `rebuildDelay` from now, replacing one still pending.
    void scheduleRebuild();
    // The screens that get a notch, in the platform's order.
    std::vector<platform::ScreenFacts> eligibleScreens() const;
    // The model of the screen under the pointer, else the first model, else none.
    NotchViewModel* activeModel() const;
    void relayoutWidgets();

    // A mouse-down outside this application: every open notch that the pointer is not over closes.
    void handleOutsideClick();
    // Escape typed into `keyWindow`, or into a window that is no notch (none). In a notch, a focused
    // text field gives up the keyboard; otherwise every open notch closes. Returns whether the key
    // was used, which is never the case outside a notch or when no notch is open.
    bool handleEscape(const NotchPanelWindow* keyWindow);

    // Display identifiers in the order their notches were made.
    std::vector<std::uint32_t> displays() const;
    NotchViewModel* model(std::uint32_t displayID) const;
    NotchPanel* panel(std::uint32_t displayID) const;

    // Runs `configure` on every current model now and on every later model right after it is made,
    // before its first event, so that screens attached later are wired as the first ones were.
    void setModelConfiguration(std::function<void(NotchViewModel&)> configure);
    // Where every model's transport commands and effects go, now and later, and whether sharing is
    // offered; none (the start) drops them and offers no sharing. The host must outlive the
    // controller or be unset first. The controller itself follows each notch's drawn size.
    void setApplicationHost(NotchApplicationHost* host) { m_applicationHost = host; }
    NotchApplicationHost* applicationHost() const { return m_applicationHost; }
    // The developer's switch: the display's notch ignores the pointer leaving it from now on.
    void pinHover(std::uint32_t displayID);

    // Builds the menu that a right mouse-down on any notch pops up; without one, no menu shows.
    void setContextMenuProvider(NotchMenuProvider provider) { contextMenuProvider = std::move(provider); }

    // The notches in table order, and the platform's first screen.
    std::vector<Surface> surfaces() const override;
    std::optional<kit::Rect> mainScreenFrame() const override;

    // File drops onto the notch and the paste key.
    // Where a drop reads the Alt key and the notch windows trace their drag steps; none (the start):
    // no Alt, no trace. Held weakly.
    void setDragArming(const NotchDragArming* arming);
    // Ctrl+V typed into `keyWindow`, or into a window that is no notch (none): the open notch pastes
    // through its drop road, as its Tray's paste button does. Returns whether the key was used,
    // which is never the case outside a notch, with no notch open or with a text field holding the
    // keyboard.
    bool handlePaste(const NotchPanelWindow* keyWindow);
    // Where file actions write their results; made when missing.
    QString pipelineOutputDirectory() const;
    // Told of the items every drop, and every file action's results, added to the Tray.
    std::function<void(const std::vector<services::TrayItem>& added)> onFilesDropped;

signals:
    // Display `displayID`'s notch is leaving: its panel is ordered out, and it and its model are let
    // go once the handlers return.
    void aboutToRemoveDisplay(std::uint32_t displayID);
    // After every rebuild: notches may have come, gone or moved.
    void displaysChanged();
    // Display `displayID`'s notch may have changed its drawn size.
    void drawnSizeChanged(std::uint32_t displayID);

protected:
    // Escape pressed in any window of the application goes to handleEscape(); it is consumed only
    // when it was used.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class NotchDisplayHost;
    struct Display {
        std::uint32_t id;
        std::unique_ptr<NotchDisplayHost> host; // goes last: the model calls it
        std::unique_ptr<NotchViewModel> model;
        std::unique_ptr<NotchPanel> panel; // goes first: its views read the model
    };

    void addDisplay(std::uint32_t id, const services::NotchGeometry& geometry);
    // The panel's clickable area follows the drawn notch, and the change is told.
    void followDrawnSize(std::uint32_t id, NotchViewModel& model, NotchPanel& panel);
    // The Tray's paste button, by the same road as Ctrl+V.
    void pasteIntoTray(NotchViewModel& model);
    Display* find(std::uint32_t id);
    const Display* find(std::uint32_t id) const;

    NotchModelEnvironment context;
    platform::ScreenSource& screenSource;
    NotchPanelFactory& factory;
    platform::GlobalClickMonitor& clicks;
    std::function<std::string()> machineModel;
    // trace: state changes and weather failures to stderr; demo: outside clicks ignored
    kit::DevelopmentSwitches m_switches;
    NotchDropEnvironment m_drops;
    std::function<void(NotchViewModel&)> configureModel;
    NotchApplicationHost* m_applicationHost = nullptr;
    NotchMenuProvider contextMenuProvider;
    GlowPictureCache glowCache;
    std::vector<Display> table; // declared after glowCache, so the backdrops go before it
    platform::Scheduler::TimerId rebuildTimer = 0;

    NotchDragHandlers dragHandlers(NotchViewModel& model);
    QPointer<const NotchDragArming> m_dragArming;
    // Where dropped files go.
    std::unique_ptr<NotchDropRouter> m_dropRouter;
};

} // namespace vumo::app
