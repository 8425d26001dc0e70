#pragma once

#include "VumoKit/support/Date.h"
#include "VumoKit/support/DevelopmentSwitches.h"
#include "VumoKit/support/Signal.h"
#include "VumoNotch/core/backdrop/GlowPictureCache.h"
#include "VumoNotch/core/buddy/BuddyPanels.h"
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoPlatform/screens/ScreenFacts.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vumo::platform {
class DiagnosticsLog;
class DragMonitor;
class DragPasteboardWatch;
class GlobalClickMonitor;
class Pasteboard;
class ScreenSource;
} // namespace vumo::platform
namespace vumo::services {
class PipelineRunner;
class TrayStore;
struct TrayItem;
} // namespace vumo::services

namespace vumo::app {

class BuddyDirector;
class BuddyPanelFactory;
class MenuBarVisibility;
class NotchDropRouter;
class NotchPanelFactory;

// What the drop road and the paste key reach besides the models; each must outlive the controller.
struct NotchDropEnvironment {
    // Where dropped and pasted files go.
    services::TrayStore& tray;
    // The file actions the drop lanes stand for.
    services::PipelineRunner& pipelines;
    // The desktop's clipboard as the Tray pastes it.
    const platform::Pasteboard& clipboard;
    // The application's data folder; the file actions write into its Pipelines folder.
    QString dataFolder;
};

// Puts the notch on screen: one panel and one view model per screen the user's screen policy
// chooses, keyed by display identifier and kept in the order they were made. Screen changes come in
// bursts; they are collected into one rebuild a quarter second after the last. A rebuild makes
// objects only for screens that appear, moves the others in place without touching their state, and
// releases those that are gone. It also closes open notches on a click elsewhere and on Escape,
// arms the panels while a file drag may be heading for them and routes what is dropped. Main thread
// only; one per process.
class NotchWindowController final : public QObject {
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
    // Four lines per display, in table order: size, notch, origin, menu bar and scale.
    std::string geometryReport() const;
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
    // before its first event: the application wires its media-command and effect handlers here, so
    // that screens attached later get them too.
    void setModelConfiguration(std::function<void(NotchViewModel&)> configure);

    // Builds the menu that a right mouse-down on any notch pops up; without one, no menu shows.
    void setContextMenuProvider(NotchMenuProvider provider) { contextMenuProvider = std::move(provider); }

    // The buddies under the notches. Their windows come from `factory`; `menuBar` says which screens
    // show their top bar. Both must outlive the controller. Until they are attached, none shows.
    void attachBuddies(BuddyPanelFactory& factory, const MenuBarVisibility& menuBar);
    // Where the buddies' mood and sign come from, and a refresh on every change it reports; none
    // (the start) means idle, no sign. It must outlive the controller or be replaced first.
    void setBuddyDirector(BuddyDirector* director);
    // Places, redraws, shows or hides the buddy of every display.
    void refreshBuddies();
    bool buddyVisible(const NotchViewModel& model) const;
    BuddyPanelWindow* buddyWindow(std::uint32_t displayID) const;
    // Closed, or showing ambient now-playing media, on every display: the buddy may hold up a sign.
    bool everyNotchRests() const;
    // A file drag is armed over the notches; the buddies stay out of its way meanwhile.
    bool dragArmed() const { return m_dragArmed; }

    // File drags onto the notch and the paste key.
    // Arming brings the panels down to where drags reach them and widens them to a drop canvas.
    static constexpr double armingDistance = 260;   // below the main screen's top edge
    static constexpr double armedCanvasExtra = 560; // wider than the notch
    static constexpr double armedCanvasHeight = 190;
    static constexpr double restingDropHeight = 120;
    // Where the drag steps, the armed state and the monitors are traced; none traces nothing.
    void setDiagnosticsLog(const platform::DiagnosticsLog* log) { m_diagnostics = log; }
    // The drag selection and pointer state the poll reads; its change count now is the one later
    // polls compare with, so only drags that start after this arm. None stops the poll.
    void setDragPasteboardWatch(platform::DragPasteboardWatch* watch);
    // Watches drags and mouse-ups in other applications from startDragMonitors() on; none watches
    // nothing. Must outlive the controller or be replaced first.
    void setDragMonitor(platform::DragMonitor* monitor) { m_dragMonitor = monitor; }
    // A drag in another application near the main screen's top arms the panels; a mouse-up disarms
    // them. Replaces the monitors installed before.
    void startDragMonitors();
    void stopDragMonitors();
    // A new drag while the left button is down arms the panels; the button up again disarms them.
    void pollDragPasteboard();
    // While the Tray's own outgoing drag runs, no notch takes a drag.
    void setSourcingDrag(bool sourcing);
    // Ctrl+V typed into `keyWindow`, or into a window that is no notch (none): the open notch adds
    // the clipboard's files, picture or text to the Tray and shows it. Returns whether the key was
    // used, which is never the case outside a notch, with no notch open, with a text field holding
    // the keyboard, or with nothing the Tray takes on the clipboard.
    bool handlePaste(const NotchPanelWindow* keyWindow);
    // Where file actions write their results; made when missing.
    QString pipelineOutputDirectory() const;
    // Told of the items every drop, and every file action's results, added to the Tray.
    std::function<void(const std::vector<services::TrayItem>& added)> onFilesDropped;

protected:
    // Escape pressed in any window of the application goes to handleEscape(); it is consumed only
    // when it was used.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Display {
        std::uint32_t id;
        std::unique_ptr<NotchViewModel> model;
        std::unique_ptr<NotchPanel> panel; // goes first: its views read the model
    };

    void addDisplay(std::uint32_t id, const services::NotchGeometry& geometry);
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
    NotchMenuProvider contextMenuProvider;
    GlowPictureCache glowCache;
    std::vector<Display> table; // declared after glowCache, so the backdrops go before it
    platform::Scheduler::TimerId rebuildTimer = 0;

    // After the table: a buddy window is stacked below its notch window, so it goes first.
    std::unique_ptr<BuddyPanels> m_buddies;
    BuddyDirector* m_buddyDirector = nullptr;
    kit::Subscription m_buddyDirectorWatch;
    bool m_dragArmed = false;

    // File drags onto the notch and the paste key.
    NotchDragHandlers dragHandlers(NotchViewModel& model);
    void setDragArmed(bool armed);
    void diagnose(const QString& line) const;
    const platform::DiagnosticsLog* m_diagnostics = nullptr;
    platform::DragPasteboardWatch* m_dragWatch = nullptr;
    platform::DragMonitor* m_dragMonitor = nullptr;
    bool m_dragMonitorsInstalled = false;
    long m_lastDragChangeCount = 0;
    // Where dropped files go.
    std::unique_ptr<NotchDropRouter> m_dropRouter;
};

} // namespace vumo::app
