/*
 * Keeps a table of notches, one view model, panel and host per chosen screen, and reconciles it
 * whenever the screens change. A rebuild compares the eligible screens with the table by display
 * identifier: vanished entries are announced and erased, known ones are moved, new ones are built
 * and appended. Outside clicks, Escape and Ctrl+V are matched against that table and end as events
 * sent to the models or as pastes through the drop router. Drag callbacks from a panel's window
 * reach its model and the router through weak pointers, so a late callback finds nothing instead
 * of a destroyed object.
 */
#include "VumoNotch/core/surface/NotchWindowController.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/core/surface/DecimalText.h"
#include "VumoNotch/core/surface/NotchDisplayHost.h"
#include "VumoNotch/core/surface/NotchDragArming.h"
#include "VumoNotch/core/surface/NotchDropRouter.h"
#include "VumoNotch/core/surface/NotchPanelFactory.h"
#include "VumoNotch/support/Logging.h"
#include "VumoPlatform/input/GlobalClickMonitor.h"
#include "VumoPlatform/pasteboard/GeneralPasteboard.h"
#include "VumoPlatform/screens/ScreenSource.h"
#include "VumoServices/geometry/ScreenGeometryResolver.h"
#include "VumoServices/pipelines/DropOptions.h"
#include "VumoServices/pipelines/PipelineRunner.h"
#include "VumoServices/tray/TrayStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <QtGlobal>

#include <algorithm>
#include <optional>

namespace vumo::app {

namespace {

std::string rectText(const kit::Rect& rect) {
    // Appended piece by piece: GCC 12 warns falsely about overlapping copies in a chain of string +.
    std::string text = "(";
    text += decimalText(rect.origin.x);
    text += ", ";
    text += decimalText(rect.origin.y);
    text += ", ";
    text += decimalText(rect.size.width);
    text += ", ";
    text += decimalText(rect.size.height);
    text += ")";
    return text;
}

BackdropScreen backdropScreen(const services::NotchGeometry& geometry) {
    return {geometry.screenFrame, geometry.backingScale};
}

// The view width passed is the canvas's own width, so centring adds no margin: (w - w) / 2 = 0.
// The rectangle goes stale when the drawn size changes, hence the repeat call in
// followDrawnSize().
void updateInteractiveRect(NotchViewModel& model, NotchPanel& panel) {
    panel.window().setInteractiveRect(model.interactiveRect(model.currentCanvasSize().width));
}

} // namespace

NotchWindowController::NotchWindowController(const NotchModelEnvironment& context,
                                             const NotchDropEnvironment& drops,
                                             platform::ScreenSource& screens, NotchPanelFactory& factory,
                                             platform::GlobalClickMonitor& clicks,
                                             std::function<std::string()> machineModel,
                                             const kit::DevelopmentSwitches& switches, QObject* parent)
    : QObject(parent), context(context), screenSource(screens), factory(factory), clicks(clicks),
      machineModel(std::move(machineModel)), m_switches(switches), m_drops(drops) {
    // The callbacks read m_dragArming and onFilesDropped when they run, not now, so both may be
    // set or replaced after construction. Until an arming object is set, the Alt key counts as up.
    m_dropRouter = std::make_unique<NotchDropRouter>(NotchDropRouter::Environment{
        .settings = context.settings,
        .tray = drops.tray,
        .pipelines = drops.pipelines,
        .clipboard = drops.clipboard,
        .altKeyDown = [this] { return m_dragArming && m_dragArming->altKeyDown(); },
        .outputFolder = [this] { return pipelineOutputDirectory(); },
        .filesAdded =
            [this](const std::vector<services::TrayItem>& added) {
                if (onFilesDropped) {
                    onFilesDropped(added);
                }
            },
    });
    // Screen changes take the delayed road through scheduleRebuild(), while the first build below
    // is direct so that the table is filled when the constructor returns.
    screenSource.setChangeHandler([guard = QPointer<NotchWindowController>(this)] {
        if (guard) {
            guard->scheduleRebuild();
        }
    });
    rebuild();
    clicks.start([guard = QPointer<NotchWindowController>(this)] {
        if (guard) {
            guard->handleOutsideClick();
        }
    });
    QCoreApplication::instance()->installEventFilter(this);
}

// Silences the outside sources before any member goes. A QPointer to this object is cleared only
// in the QObject destructor, after the members are destroyed, so the guards in the callbacks would
// not stop a call arriving in between.
NotchWindowController::~NotchWindowController() {
    QCoreApplication::instance()->removeEventFilter(this);
    clicks.stop();
    screenSource.setChangeHandler({});
    context.scheduler.cancel(rebuildTimer);
}

// Installed on the application object, so it sees events meant for other objects before they do.
// The cheap tests on type and key therefore come first, and the table is searched last. Returning
// true swallows the key; false lets it travel on.
bool NotchWindowController::eventFilter(QObject* watched, QEvent* event) {
    // Seen once, where the key reaches a window, before any item of its views.
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+V alone; Caps Lock and the keypad do not count as modifiers.
    const Qt::KeyboardModifiers chord =
        key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    // An exact comparison rather than a test for the Ctrl bit: Ctrl+Shift+V leaves two bits in the
    // chord and is not taken as a paste. Escape is accepted below with any modifiers.
    const bool paste = key->key() == Qt::Key_V && chord == Qt::ControlModifier;
    if (!paste && key->key() != Qt::Key_Escape) {
        return false;
    }
    const auto* window = qobject_cast<const QWindow*>(watched);
    if (!window) {
        return false;
    }
    // Stays null when the key went to a window that is no notch; both handlers then decline it.
    const NotchPanelWindow* keyWindow = nullptr;
    for (const auto& display : table) {
        if (display.panel->window().qtWindow() == window) {
            keyWindow = &display.panel->window();
        }
    }
    return paste ? handlePaste(keyWindow) : handleEscape(keyWindow);
}

// Each call pushes the rebuild back by the full delay. Changes at 0, 0.1 and 0.2 s give one
// rebuild at about 0.45 s.
void NotchWindowController::scheduleRebuild() {
    context.scheduler.cancel(rebuildTimer);
    rebuildTimer =
        context.scheduler.scheduleOnce(rebuildDelay, [guard = QPointer<NotchWindowController>(this)] {
            if (guard) {
                // Cleared before rebuilding, so that if something reached from rebuild() schedules
                // another one, its new identifier is not wiped and can still be cancelled.
                guard->rebuildTimer = 0;
                guard->rebuild();
            }
        });
}

std::vector<platform::ScreenFacts> NotchWindowController::eligibleScreens() const {
    std::vector<platform::ScreenFacts> screens = screenSource.screens();
    const auto notched = [](const platform::ScreenFacts& screen) { return screen.safeAreaTopInset > 0; };
    switch (context.settings.showOn()) {
    case kit::ScreenPolicy::primaryOnly:
        // The minimum keeps an empty list empty; a plain resize to 1 would invent a default
        // screen. This policy takes the first screen whether or not it has a top inset.
        screens.resize(std::min<std::size_t>(screens.size(), 1));
        return screens;
    case kit::ScreenPolicy::allScreens:
        if (context.settings.handlerEnabled()) {
            return screens;
        }
        // With the handler switched off, a screen without a top inset gets no notch, so this
        // policy falls through to the same filter as notchedOnly.
        break;
    case kit::ScreenPolicy::notchedOnly:
        break;
    }
    std::erase_if(screens, [&](const auto& screen) { return !notched(screen); });
    return screens;
}

// Removal comes first, then moving and adding, then one closing signal. Models of screens that
// stay are kept, so an open drawer is not closed by being rebuilt.
void NotchWindowController::rebuild() {
    std::vector<platform::ScreenFacts> screens = eligibleScreens();
    // The identifier is the table's key, and 0 counts as no identifier; activeModel() relies on
    // that too.
    std::erase_if(screens, [](const auto& screen) { return screen.displayID == 0; });

    const auto goes = [&](const Display& display) {
        return std::none_of(screens.begin(), screens.end(),
                            [&](const auto& screen) { return screen.displayID == display.id; });
    };
    // Told while the table is whole, before anything of the display is let go.
    for (const Display& display : table) {
        if (goes(display)) {
            display.panel->orderOut();
            emit aboutToRemoveDisplay(display.id);
        }
    }
    // Uses the same test as the loop above, so the entries erased are those just announced.
    // Pointers to their models and panels are dead from here on.
    std::erase_if(table, goes);

    const kit::SettingsStore& settings = context.settings;
    for (const auto& screen : screens) {
        const services::NotchGeometry geometry = services::ScreenGeometryResolver::geometry(
            screen, settings.notchWidthAdjust(), settings.notchHeightAdjust(),
            {settings.handlerWidth(), settings.handlerHeight()}, machineModel);
        Display* display = find(screen.displayID);
        if (!display) {
            // Appended at the end, so the table follows the order of making, which can differ from
            // the platform's screen order.
            addDisplay(screen.displayID, geometry);
            continue;
        }
        display->model->setGeometry(geometry);
        NotchPanel& panel = *display->panel;
        panel.setDrawnCanvas(panel.currentCanvas());
        panel.setScreen(backdropScreen(geometry));
        // The canvas size is carried over; only its place is worked out anew, from the new screen
        // frame and notch centre.
        panel.setFrame(
            NotchPanel::frameFor(panel.currentCanvas(), geometry.screenFrame, geometry.notchCenterX()));
        panel.syncBackdrop();
    }
    // Sent even when nothing changed, and also during construction. A listener connected later has
    // to read the present notches through surfaces() first.
    emit displaysChanged();
}

// Builds from the inside out: the window is made from the model, the model then learns its panel,
// and the host ties both to this controller. The entry joins the table last, so find() does not
// know the display until it is fully set up.
void NotchWindowController::addDisplay(std::uint32_t id, const services::NotchGeometry& geometry) {
    auto model = std::make_unique<NotchViewModel>(geometry, context);
    auto panel = std::make_unique<NotchPanel>(
        factory.makePanelWindow(*model),
        std::make_unique<NotchBackdrop>(factory.makeBackdropWindow(), glowCache));
    model->setPanel(panel.get());
    auto host = std::make_unique<NotchDisplayHost>(*this, id, *model, *panel);
    model->setHost(host.get());

    updateInteractiveRect(*model, *panel);
    panel->window().setDragHandlers(dragHandlers(*model));
    panel->window().setDropRect({{0, 0}, {900, NotchDragArming::restingDropHeight}});
    // The controller outlives its panels, and the provider is read only when a menu is asked for.
    panel->window().setContextMenuProvider([this]() -> std::optional<NotchMenu> {
        return contextMenuProvider ? contextMenuProvider() : std::nullopt;
    });
    model->recomputeLayout();
    // Still empty during the constructor's own rebuild; setModelConfiguration() catches up on the
    // models made by then.
    if (configureModel) {
        configureModel(*model);
    }

    panel->setBackdropEnabled(context.settings.progressiveBlur());
    panel->setScreen(backdropScreen(geometry));
    panel->place(model->currentCanvasSize(), geometry.screenFrame, geometry.notchCenterX());
    panel->orderFront();
    // Moving the owners, or a later growth of the table, leaves the objects at their heap
    // addresses, so the references handed out above stay good.
    table.push_back({id, std::move(host), std::move(model), std::move(panel)});
}

// The first screen containing the pointer decides. If it has no notch, for instance because the
// policy leaves it out, the search stops and the oldest notch in the table answers instead.
NotchViewModel* NotchWindowController::activeModel() const {
    const kit::Point pointer = screenSource.pointerLocation();
    for (const auto& screen : screenSource.screens()) {
        if (screen.frame.contains(pointer)) {
            if (const Display* display = find(screen.displayID); display && screen.displayID != 0) {
                return display->model.get();
            }
            break;
        }
    }
    return table.empty() ? nullptr : table.front().model.get();
}

// The clickable area is updated before the signal, so listeners already find it matching the drawn
// notch.
void NotchWindowController::followDrawnSize(std::uint32_t id, NotchViewModel& model, NotchPanel& panel) {
    updateInteractiveRect(model, panel);
    if (m_switches.trace) {
        const kit::Rect rect = model.interactiveRect(model.currentCanvasSize().width);
        qCDebug(notchLog, "state %s  interactiveRect %s", qPrintable(model.stateName()),
                rectText(rect).c_str());
    }
    emit drawnSizeChanged(id);
}

void NotchWindowController::pasteIntoTray(NotchViewModel& model) {
    m_dropRouter->paste(model);
}

void NotchWindowController::pinHover(std::uint32_t displayID) {
    if (Display* display = find(displayID)) {
        display->host->pinHover();
    }
}

// Replacing the function runs the new one on models the former may have configured already. An
// empty function ends the wiring of later models but undoes nothing on present ones.
void NotchWindowController::setModelConfiguration(std::function<void(NotchViewModel&)> configure) {
    configureModel = std::move(configure);
    if (configureModel) {
        for (auto& display : table) {
            configureModel(*display.model);
        }
    }
}

void NotchWindowController::relayoutWidgets() {
    for (auto& display : table) {
        display.model->recomputeLayout();
    }
}

void NotchWindowController::handleOutsideClick() {
    if (m_switches.demo) {
        return;
    }
    const kit::Point pointer = screenSource.pointerLocation();
    for (auto& display : table) {
        if (!display.model->state().isOpen()) {
            continue;
        }
        NotchPanel* panel = display.model->panel();
        // A click beside the drawn outline, though inside the window's frame, went to the window below.
        if (panel && panel->window().takesPointerAt(pointer)) {
            continue;
        }
        display.model->send(kit::NotchEvent::forceClose());
    }
}

// The key window only proves that the key was typed in a notch; the effect reaches every open one.
// With a text field focused, the first Escape releases the field and a second closes the drawer.
bool NotchWindowController::handleEscape(const NotchPanelWindow* keyWindow) {
    const bool inNotch = keyWindow && std::any_of(table.begin(), table.end(), [&](const Display& display) {
                             return &display.panel->window() == keyWindow;
                         });
    if (!inNotch) {
        return false;
    }
    bool handled = false;
    for (auto& display : table) {
        if (!display.model->state().isOpen()) {
            continue;
        }
        handled = true;
        NotchPanel* panel = display.model->panel();
        if (panel && panel->window().hasTextFocus()) {
            panel->window().clearTextFocus();
        } else {
            display.model->send(kit::NotchEvent::forceClose());
        }
    }
    return handled;
}

std::vector<std::uint32_t> NotchWindowController::displays() const {
    std::vector<std::uint32_t> ids;
    for (const auto& display : table) {
        ids.push_back(display.id);
    }
    return ids;
}

NotchViewModel* NotchWindowController::model(std::uint32_t displayID) const {
    const Display* display = find(displayID);
    return display ? display->model.get() : nullptr;
}

NotchPanel* NotchWindowController::panel(std::uint32_t displayID) const {
    const Display* display = find(displayID);
    return display ? display->panel.get() : nullptr;
}

// The pointer leads into the vector, so adding or erasing an entry invalidates it. Look the
// display up again after a rebuild instead of keeping it.
NotchWindowController::Display* NotchWindowController::find(std::uint32_t id) {
    const auto found =
        std::find_if(table.begin(), table.end(), [id](const Display& d) { return d.id == id; });
    return found == table.end() ? nullptr : &*found;
}

const NotchWindowController::Display* NotchWindowController::find(std::uint32_t id) const {
    const auto found =
        std::find_if(table.begin(), table.end(), [id](const Display& d) { return d.id == id; });
    return found == table.end() ? nullptr : &*found;
}

// Models are QObjects and cannot be copied, so the entries refer to the controller's own objects.
// Do not keep the list past aboutToRemoveDisplay().
std::vector<NotchSurfaces::Surface> NotchWindowController::surfaces() const {
    std::vector<Surface> list;
    list.reserve(table.size());
    for (const auto& display : table) {
        list.push_back({display.id, *display.model, *display.panel});
    }
    return list;
}

// Asks the platform's full list, not the eligible screens, so the frame may belong to a screen
// without a notch.
std::optional<kit::Rect> NotchWindowController::mainScreenFrame() const {
    const std::vector<platform::ScreenFacts> screens = screenSource.screens();
    return screens.empty() ? std::nullopt : std::optional(screens.front().frame);
}

void NotchWindowController::setDragArming(const NotchDragArming* arming) {
    m_dragArming = arming;
}

NotchDragHandlers NotchWindowController::dragHandlers(NotchViewModel& model) {
    const auto guard = QPointer<NotchWindowController>(this);
    const auto weakModel = QPointer<NotchViewModel>(&model);
    const auto leave = [weakModel] {
        if (weakModel) {
            // The files and lanes go before the event, so the state change already sees an empty
            // drag. Entering mirrors this: beginDrag() fills them before dragEntered is sent.
            weakModel->clearDrag();
            weakModel->send(kit::NotchEvent::dragExited());
        }
    };
    NotchDragHandlers handlers;
    handlers.diagnostic = [guard](const QString& line) {
        if (guard && guard->m_dragArming) {
            guard->m_dragArming->diagnose(line);
        }
    };
    handlers.entered = [weakModel](const QList<QUrl>& urls) {
        if (weakModel) {
            weakModel->beginDrag(urls);
            weakModel->send(kit::NotchEvent::dragEntered());
        }
    };
    handlers.exited = leave;
    handlers.ended = [guard, weakModel, leave] {
        // Acts only while the notch still shows the drop target, so an end that follows an exit
        // does not send a second dragExited.
        if (!guard || !weakModel || weakModel->state().tag() != kit::NotchState::Tag::dropTarget) {
            return;
        }
        // A drop still being brought into the Tray announces its own outcome.
        if (guard->m_dropRouter->isBringingIn(*weakModel)) {
            return;
        }
        leave();
    };
    handlers.undelivered = [guard, weakModel](const QStringList& names, bool nothingElse) {
        if (guard && weakModel) {
            guard->m_dropRouter->undelivered(*weakModel, names, nothingElse);
        }
    };
    handlers.unanswered = [guard, weakModel] {
        if (guard && weakModel) {
            guard->m_dropRouter->unanswered(*weakModel);
        }
    };
    handlers.refused = [guard] {
        if (guard) {
            guard->m_dropRouter->refusedWhileBringingIn();
        }
    };
    handlers.moved = [weakModel](kit::Point point) {
        if (!weakModel) {
            return;
        }
        // The notch is drawn centred in its window.
        const double width = weakModel->contentSize(weakModel->state()).width;
        const NotchPanel* panel = weakModel->panel();
        const double viewWidth = panel ? panel->frame().width() : width;
        // Turns a window position into one within the content by taking off the left margin. In a
        // window 900 wide with content 300 wide the margin is 300, so x = 450 becomes 150, the
        // middle. Without a panel the margin is 0.
        weakModel->setHoveredLane(weakModel->lane(point.x - (viewWidth - width) / 2, width));
    };
    handlers.drop = [guard, weakModel](const QList<QUrl>& urls, kit::Point point,
                                       std::function<void()> released, std::function<void(bool)> answer) {
        // Both callbacks are still honoured when the notch is gone, so the window is not left
        // waiting. `released` may be empty; `answer` is called unchecked and must be set.
        if (!guard || !weakModel) {
            if (released) {
                released();
            }
            answer(false);
            return;
        }
        guard->m_dropRouter->route(*weakModel, urls, point, std::move(released), std::move(answer));
    };
    return handlers;
}

QString NotchWindowController::pipelineOutputDirectory() const {
    const QString folder = m_drops.dataFolder + QStringLiteral("/Pipelines");
    // A folder that cannot be made shows up as the run's failure to write.
    QDir().mkpath(folder);
    return folder;
}

// Picks the first open notch in table order, which need not be the one whose window received the
// key. Returning false leaves the key to whatever has the focus.
bool NotchWindowController::handlePaste(const NotchPanelWindow* keyWindow) {
    const bool inNotch = keyWindow && std::any_of(table.begin(), table.end(), [&](const Display& display) {
                             return &display.panel->window() == keyWindow;
                         });
    if (!inNotch) {
        return false;
    }
    const auto open = std::find_if(table.begin(), table.end(),
                                   [](const Display& display) { return display.model->state().isOpen(); });
    if (open == table.end()) {
        return false;
    }
    NotchViewModel& model = *open->model;
    // A focused text field takes the paste itself.
    if (NotchPanel* panel = model.panel(); panel && panel->window().hasTextFocus()) {
        return false;
    }
    // Whether the clipboard holds anything the Tray takes is known only once its owner answered.
    m_dropRouter->paste(model);
    return true;
}

} // namespace vumo::app
