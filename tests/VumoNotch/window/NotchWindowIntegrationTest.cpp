#include "VumoNotch/desk/fake/FakeServiceBackends.h"
#include "support/QmlScene.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"
#include "support/X11Stacking.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/desk/tray/PreviewPanel.h"
#include "VumoNotch/desk/tray/TrayShelfEnvironment.h"
#include "VumoNotch/views/HelpTipWindow.h"
#include "VumoNotch/window/X11NotchPanelFactory.h"
#include "VumoNotch/window/X11NotchWindow.h"
#include "VumoNotch/window/X11WindowTraits.h"
#include "VumoPlatform/defaults/linux/JsonPreferencesDomain.h"
#include "VumoPlatform/haptics/linux/NoHapticFeedback.h"
#include "VumoPlatform/input/linux/X11GlobalClickMonitor.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/screens/linux/QtScreenSource.h"
#include "VumoPlatform/support/QtBytes.h"
#include "VumoServices/profile/BuildProfile.h"
#include "VumoServices/tray/TrayIndex.h"
#include "VumoUI/activity/ActivityMetrics.h"
#include "VumoUI/text/FontTextMeasurer.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

namespace vumo::app {
namespace {

using kit::NotchEvent;
using test::waitUntil;
using test::X11Session;

// Changes settle within 0.2 s, so that screenshots need not wait for springs.
bool isBlack(QRgb p) {
    return qRed(p) < 24 && qGreen(p) < 24 && qBlue(p) < 24;
}
bool isWhite(QRgb p) {
    return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245;
}
// Stone tones of the pill's bars and level fill.
bool isLight(QRgb p) {
    return qRed(p) > 0xB0 && qGreen(p) > 0xB0 && qBlue(p) > 0xA0;
}
// The level bar's track.
bool isTrack(QRgb p) {
    return std::abs(qRed(p) - 0x2E) < 12 && std::abs(qGreen(p) - 0x2A) < 12 && std::abs(qBlue(p) - 0x27) < 12;
}
bool isRed(QRgb p) {
    return qRed(p) > 0xD0 && qGreen(p) < 0x40 && qBlue(p) < 0x40;
}

using test::findItem;

kit::ImageData redPicture() {
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return platform::toImageData(bytes);
}

kit::ActivityPayload payload(kit::ActivityKind kind, kit::ActivityGlyph leading,
                             kit::ActivityTrailing trailing) {
    return kit::ActivityPayload(kit::Uuid::random(), kind, kit::ActivityPriority::interrupt, std::nullopt,
                                std::move(leading), std::nullopt, std::nullopt, std::move(trailing), 30,
                                std::nullopt, kit::Date());
}

// The application's notch surface on the test's X server: the real controller, window layer, screens
// and settings file; a white window that records clicks covers the screen below the notch. The
// parameter says whether a compositing manager runs.
class NotchWindows : public testing::TestWithParam<bool>, public FakeServiceBackends {
protected:
    void SetUp() override {
        session.startClickRecorder(0, 0, 1512, 982);
        if (GetParam()) {
            ASSERT_TRUE(session.startCompositor());
        }
    }

    void TearDown() override {
        controller.reset();
        factory.reset();
    }

    // Starts the surface with the given defaults file (none: every setting at its default) and, when
    // given, the Tray shelf's views.
    void start(const QByteArray& defaultsFile = {},
               std::optional<TrayShelfEnvironment> shelf = std::nullopt) {
        controller.reset();
        factory.reset();
        const QString path = platform::JsonPreferencesDomain::standardFilePath();
        if (!defaultsFile.isEmpty()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(defaultsFile);
        }
        domain = std::make_unique<platform::JsonPreferencesDomain>(path);
        settings = std::make_unique<kit::SettingsStore>(*domain);
        hub = std::make_unique<RudaHub>(hubEnvironment(*settings, clock, scheduler, dataFolder.path()));
        factory = std::make_unique<X11NotchPanelFactory>(clock, reduceMotion, artworkCache);
        RudaScreenEnvironment ruda{
            .actions = {notifications, clock, *hub}, .widgetKinds = {}, .trayShelf = {}, .mediaCard = {}};
        if (shelf) {
            shelf->hub = hub.get();
            ruda.trayShelf = *shelf;
        }
        factory->setRudaScreens(std::move(ruda));
        const NotchModelEnvironment context{
            *settings, clock, scheduler, haptics, metrics, profile, &hub->pipelineRunner()};
        controller = std::make_unique<NotchWindowController>(
            context,
            NotchDropEnvironment{hub->trayStore(), hub->pipelineRunner(), pasteboard, dataFolder.path()},
            screens, *factory, clicks, [] { return std::string(); });
        ASSERT_EQ(controller->displays().size(), 1u);
        ASSERT_TRUE(waitUntil([&] { return window(0)->isExposed(); }));
    }

    NotchViewModel& model(std::size_t index = 0) {
        return *controller->model(controller->displays().at(index));
    }
    X11NotchWindow* window(std::size_t index) {
        return dynamic_cast<X11NotchWindow*>(&controller->panel(controller->displays().at(index))->window());
    }

    // Takes screenshots until the probe holds for one, for up to five seconds; the last one stays in
    // x11-shots/<name>-<variant>.png.
    bool screenshotShows(const QString& name, const std::function<bool(const QImage&)>& probe) {
        const QString file = name + (GetParam() ? "-composited" : "-plain");
        return waitUntil([&] { return probe(session.screenshot(file)); });
    }

    // Where the notch hangs: its centre line and its size in the current state.
    double centreX() { return model().geometry().notchCenterX(); }
    // The first notch's view of that object name once it shows; null when it never does.
    QQuickItem* shownItem(const QString& name) {
        QQuickItem* item = nullptr;
        waitUntil([&] {
            item = findItem(window(0)->contentItem(), name);
            return item != nullptr && item->isVisible();
        });
        return item != nullptr && item->isVisible() ? item : nullptr;
    }
    kit::Size content() { return model().contentSize(model().state()); }

    X11Session session;
    kit::SystemClock clock;
    platform::QtScheduler scheduler;
    platform::NoHapticFeedback haptics;
    ui::FontTextMeasurer measurer;
    ui::ActivityMetrics metrics{measurer};
    services::BuildProfile profile{false};
    kit::FixedReduceMotion reduceMotion{true};
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    platform::QtScreenSource screens{QDBusConnection::systemBus()};
    platform::X11GlobalClickMonitor clicks;
    QTemporaryDir dataFolder;
    std::unique_ptr<platform::JsonPreferencesDomain> domain;
    std::unique_ptr<kit::SettingsStore> settings;
    std::unique_ptr<RudaHub> hub;
    std::unique_ptr<X11NotchPanelFactory> factory;
    std::unique_ptr<NotchWindowController> controller;
};

TEST_P(NotchWindows, OnePanelPerScreenCentredAtTheTop) {
    start();
    const QRect frame = window(0)->geometry();
    EXPECT_EQ(frame.y(), 0);
    EXPECT_NEAR(frame.x() + frame.width() / 2.0, 756, 1);
    EXPECT_NEAR(centreX(), 756, 0.5);
    // Unmanaged, as a panel of the desktop: above the managed windows and on every workspace, with no
    // frame and no binding of the window manager's; no focus while closed.
    const QString id = QString::number(window(0)->winId());
    const QString info = session.run("/usr/bin/xwininfo", {"-id", id});
    EXPECT_TRUE(info.contains("Override Redirect State: yes")) << info.toStdString();
    const QString hints = session.run("/usr/bin/xprop", {"-id", id, "WM_HINTS"});
    EXPECT_TRUE(hints.contains("accepts input or input focus: False")) << hints.toStdString();

    const kit::Size closed = content();
    const int x = 756;
    const int w = static_cast<int>(closed.width);
    const int h = static_cast<int>(closed.height);
    EXPECT_TRUE(screenshotShows("closed-notch", [&](const QImage& shot) {
        return isBlack(shot.pixel(x, h / 2)) && isBlack(shot.pixel(x - w / 2 + 2, h / 2)) &&
               isBlack(shot.pixel(x + w / 2 - 3, h / 2)) &&
               // Inside the window but outside the outline: below it, and beside its body.
               isWhite(shot.pixel(x, h + 3)) && isWhite(shot.pixel(x - w / 2 - 4, h - 1));
    }));

    // A second monitor on the right half of the screen gets its own notch after the debounce.
    session.run("/usr/bin/xrandr", {"--setmonitor", "second", "756/200x982/260+756+0", "none"});
    ASSERT_TRUE(waitUntil([&] { return controller->displays().size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return window(1)->isExposed(); }));
    const QRect second = window(1)->geometry();
    EXPECT_EQ(second.y(), 0);
    EXPECT_NEAR(second.x() + second.width() / 2.0, 756 + 378, 1);
    EXPECT_EQ(window(0)->geometry(), frame);
}

TEST_P(NotchWindows, HoverGrowsTheClosedNotchClickOpensTheDrawerEscapeAndOutsideClicksClose) {
    start();
    const kit::Size closed = content();
    const int h = static_cast<int>(closed.height);
    session.moveMouse(756, h / 2);
    ASSERT_TRUE(waitUntil([&] { return model().isHovering(); }));
    EXPECT_EQ(content(), (kit::Size{closed.width + 14, closed.height + 6}));
    EXPECT_TRUE(screenshotShows("closed-notch-hovered", [&](const QImage& shot) {
        return isBlack(shot.pixel(756, h + 3)) &&
               isBlack(shot.pixel(756 + static_cast<int>(closed.width / 2) + 4, 2));
    }));

    session.click(756, h / 2);
    ASSERT_TRUE(waitUntil([&] { return model().state().isOpen(); }));
    const kit::Size open = content();
    const int w = static_cast<int>(open.width);
    const int oh = static_cast<int>(open.height);
    // The drawer's outline without its body yet: black from edge to edge, white (or the glow) below.
    EXPECT_TRUE(screenshotShows("open-drawer", [&](const QImage& shot) {
        const bool outline =
            isBlack(shot.pixel(756, oh - 3)) && isBlack(shot.pixel(756 - w / 2 + 3, oh / 2)) &&
            isBlack(shot.pixel(756 + w / 2 - 4, oh / 2)) && !isBlack(shot.pixel(756, oh + 2));
        // The glow darkens what lies just below the outline only where transparency works.
        const QRgb below = shot.pixel(756, oh + 8);
        return outline && (GetParam() ? !isWhite(below) && !isBlack(below) : isWhite(below));
    }));

    // Escape closes the open drawer, which holds the keyboard since it was clicked open.
    EXPECT_TRUE(waitUntil([&] { return window(0)->isActive(); }));
    session.run("/usr/bin/xdotool", {"key", "Escape"});
    ASSERT_TRUE(waitUntil([&] { return !model().state().isOpen(); }));

    // Clicked again once the window has shrunk back, it opens again (a press and release on either
    // side of the shrink, which moves the window under the pointer, make no click); a click
    // elsewhere, which lands in the window below, closes it too.
    ASSERT_TRUE(
        waitUntil([&] { return window(0)->width() == static_cast<int>(model().currentCanvasSize().width); }));
    session.click(756, h / 2);
    ASSERT_TRUE(waitUntil([&] { return model().state().isOpen(); }));
    session.click(200, 700);
    EXPECT_TRUE(waitUntil([&] { return model().state() == kit::NotchState::closed(); }));
    EXPECT_TRUE(waitUntil([&] { return session.recordedClicks().contains("200,700"); }));
}

// The notch's menu over the open drawer: the drawer re-stacks itself as the pointer moves, and the
// menu must stay above it to be seen and chosen.
TEST_P(NotchWindows, TheMenuOverTheOpenDrawerStaysOnTopAndActs) {
    start();
    controller->setContextMenuProvider([this]() -> std::optional<NotchMenu> {
        return NotchMenu{
            NotchMenuEntry::item("Close Desk", [this] { model().send(NotchEvent::forceClose()); })};
    });
    session.click(756, 4);
    ASSERT_TRUE(waitUntil([&] { return model().state().isOpen(); }));
    const int y = static_cast<int>(content().height) / 2;
    ASSERT_TRUE(screenshotShows("drawer-before-menu", [&](const QImage& shot) {
        return isBlack(shot.pixel(756, y)) && isBlack(shot.pixel(800, y + 12));
    }));
    session.run("/usr/bin/xdotool", {"mousemove", "756", QString::number(y), "click", "3"});
    // The menu opens at the pointer, light over the black drawer, which stays open around it.
    EXPECT_TRUE(screenshotShows("drawer-menu", [&](const QImage& shot) {
        return isBlack(shot.pixel(656, y)) && !isBlack(shot.pixel(800, y + 12));
    }));
    session.click(800, y + 12);
    EXPECT_TRUE(waitUntil([&] { return !model().state().isOpen(); }));
}

// A right click on a Tray chip opens the chip's own menu in place of the notch's.
TEST_P(NotchWindows, ARightClickOnATrayChipOpensTheChipsMenu) {
    struct RecordingPreview final : PreviewPanel {
        void show(const QList<QUrl>& urls, int) override { shown << urls; }
        QList<QUrl> shown;
    };
    RecordingPreview preview;
    const QString trayFolder = dataFolder.filePath(QStringLiteral("Tray"));
    services::TrayItem item;
    item.id = kit::Uuid::random();
    item.displayName = QStringLiteral("kept.txt");
    item.storedPath =
        trayFolder + QLatin1Char('/') + QString::fromStdString(item.id.toString()) + "/kept.txt";
    item.utTypeIdentifier = QStringLiteral("text/plain");
    QDir().mkpath(QFileInfo(item.storedPath).path());
    QFile kept(item.storedPath);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("kept");
    kept.close();
    ASSERT_TRUE(services::TrayIndex(trayFolder).save({item}));

    TrayShelfEnvironment environment;
    environment.preview = &preview;
    start({}, environment);
    controller->setContextMenuProvider([this]() -> std::optional<NotchMenu> {
        return NotchMenu{
            NotchMenuEntry::item("Close Desk", [this] { model().send(NotchEvent::forceClose()); })};
    });
    session.click(756, 4);
    ASSERT_TRUE(waitUntil([&] { return model().state().isOpen(); }));
    model().send(NotchEvent::selectTab(kit::RudaTab::tray));
    QQuickItem* const chip = shownItem(QStringLiteral("trayChip-kept.txt"));
    ASSERT_TRUE(chip);
    // The drawer has finished opening: the chip is drawn where the scene has it, in the same place in
    // two screenshots running, and it is black between the chip and the drop placeholder. A drawer
    // not drawn yet is black there too, and a right click on it would reach the notch's own menu.
    QPoint at;
    std::optional<QPoint> drawnAt;
    ASSERT_TRUE(screenshotShows("tray-chip-before-menu", [&](const QImage& shot) {
        const std::optional<QPoint> before = drawnAt;
        at = window(0)->mapToGlobal(chip->mapToScene({chip->width() / 2, 30}).toPoint());
        const QPoint top = window(0)->mapToGlobal(chip->mapToScene({chip->width() / 2, 6}).toPoint());
        const QRgb ground = shot.pixel(top);
        drawnAt = std::abs(qRed(ground) - 0x22) <= 3 && std::abs(qGreen(ground) - 0x1F) <= 3 &&
                          std::abs(qBlue(ground) - 0x1D) <= 3
                      ? std::optional(at)
                      : std::nullopt;
        return drawnAt && drawnAt == before && isBlack(shot.pixel(at.x() + 44, at.y() + 12));
    }));
    session.run("/usr/bin/xdotool",
                {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "3"});
    ASSERT_TRUE(screenshotShows("tray-chip-menu", [&](const QImage& shot) {
        return !isBlack(shot.pixel(at.x() + 44, at.y() + 12));
    }));
    // Its first entry previews the chip's file; the notch's own menu never came.
    session.click(at.x() + 44, at.y() + 12);
    ASSERT_TRUE(waitUntil([&] { return !preview.shown.isEmpty(); }));
    EXPECT_EQ(preview.shown, QList<QUrl>{QUrl::fromLocalFile(item.storedPath)});
    EXPECT_TRUE(model().state().isOpen());
}

// Whether X stacks `upper` above `lower`, or the window manager's frames around them.
bool stackedAbove(WId upper, WId lower) {
    const std::optional<int> upperAt = test::stackingPlace(upper);
    const std::optional<int> lowerAt = test::stackingPlace(lower);
    return upperAt && lowerAt && *upperAt < *lowerAt;
}

// A help tip over the open drawer is seen: on top when it opens after the drawer raised itself, and
// back on top when the drawer raises itself while it shows.
TEST_P(NotchWindows, AHelpTipStaysAboveTheOpenDrawer) {
    start();
    session.click(756, 4);
    ASSERT_TRUE(waitUntil([&] { return model().state().isOpen(); }));
    QQuickItem* const button = shownItem(QStringLiteral("settingsButton"));
    ASSERT_TRUE(button);
    // The drawer has finished opening: the button is where the scene has it in two screenshots running.
    QPoint centre;
    std::optional<QPoint> seen;
    ASSERT_TRUE(screenshotShows("help-tip-drawer", [&](const QImage&) {
        const std::optional<QPoint> before = seen;
        seen =
            window(0)->mapToGlobal(button->mapToScene({button->width() / 2, button->height() / 2}).toPoint());
        centre = *seen;
        return seen == before;
    }));
    HelpTipWindow& tips = HelpTipWindow::shared();
    const auto hoverTheButton = [&] {
        session.moveMouse(centre.x() - 2, centre.y());
        session.moveMouse(centre.x(), centre.y());
        return waitUntil([&] { return tips.isShowing(); });
    };
    ASSERT_TRUE(hoverTheButton());
    const WId drawer = window(0)->winId();
    EXPECT_TRUE(waitUntil([&] { return stackedAbove(tips.window()->winId(), drawer); }));

    session.moveMouse(centre.x(), 500);
    ASSERT_TRUE(waitUntil([&] { return model().state().isOpen() && !tips.isShowing(); }));
    // As the drawer does whenever its outline changes. A window manager keeps its frames below
    // unmanaged windows such as the tip, so the tip is also put at the bottom: it must come back on top
    // by itself when it opens.
    window(0)->orderFront();
    tips.window()->lower();
    ASSERT_TRUE(waitUntil([&] { return stackedAbove(drawer, tips.window()->winId()); }));
    ASSERT_TRUE(hoverTheButton());
    EXPECT_TRUE(waitUntil([&] { return stackedAbove(tips.window()->winId(), drawer); }));

    window(0)->orderFront();
    EXPECT_TRUE(waitUntil([&] { return stackedAbove(tips.window()->winId(), drawer); }));
    const QRect tip = tips.window()->geometry();
    EXPECT_TRUE(screenshotShows("help-tip-over-drawer", [&](const QImage& shot) {
        // The tip's light text on its dark box, where the drawer alone is black.
        int light = 0;
        for (int y = tip.top(); y <= tip.bottom(); ++y) {
            for (int x = tip.left(); x <= tip.right(); ++x) {
                light += isLight(shot.pixel(x, y)) ? 1 : 0;
            }
        }
        return light > 10;
    }));
}

TEST_P(NotchWindows, WithExpandOnHoverTheDrawerFollowsThePointer) {
    start(R"({"expandOnHover": true, "preventCloseOnMouseLeave": false})");
    const int h = static_cast<int>(content().height);
    bool opened = false;
    QObject::connect(&model(), &NotchViewModel::stateChanged,
                     [&] { opened = opened || model().state().isOpen(); });
    session.moveMouse(756, h / 2);
    ASSERT_TRUE(waitUntil([&] { return opened; }));
    session.moveMouse(300, 600);
    EXPECT_TRUE(waitUntil([&] { return model().state() == kit::NotchState::closed(); }));
}

// A press dragged across a drawer that hover opened (a slider, a list swept) never closes it: the
// views drop their hover while another item holds the pointer.
TEST_P(NotchWindows, PointerWorkInsideTheOpenDrawerKeepsItOpen) {
    start(R"({"expandOnHover": true, "preventCloseOnMouseLeave": false})");
    session.moveMouse(756, static_cast<int>(content().height) / 2);
    ASSERT_TRUE(waitUntil([&] { return model().state().isOpen(); }));
    // Until the opening has ended.
    waitUntil([] { return false; }, 1000);
    int changes = 0;
    QObject::connect(&model(), &NotchViewModel::stateChanged, [&] { ++changes; });
    // One xdotool run, while the notch goes on handling what it does, as under a user's hand.
    const auto drive = [](const QStringList& arguments) {
        QProcess xdotool;
        xdotool.start("/usr/bin/xdotool", arguments);
        EXPECT_TRUE(waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }));
    };
    const QString y = QString::number(static_cast<int>(content().height) / 2);
    QStringList sweep{"mousemove", "600", y, "mousedown", "1"};
    for (int x = 620; x <= 900; x += 40) {
        sweep << "sleep"
              << "0.05"
              << "mousemove" << QString::number(x) << y;
    }
    drive(sweep << "sleep"
                << "0.05"
                << "mouseup"
                << "1");
    EXPECT_FALSE(waitUntil([&] { return changes != 0; }, 1500)) << "the drawer changed under pointer work";
    EXPECT_TRUE(model().state().isOpen());
}

// Growing re-centres the window under a pointer that stays where it is; the notch must go on seeing
// it over the outline instead of a hover that ended. Each row rests the pointer on one spot of the
// notch, waits for the state hover leads to, then holds the pointer still for a second.
TEST_P(NotchWindows, APointerRestingOnTheNotchChangesItOnce) {
    struct Row {
        const char* name;
        QByteArray defaults;
        bool chargingPill;
        // From the left end of the notch's outline as first drawn.
        int pointerInset;
        kit::NotchState::Tag settled;
    };
    const Row rows[] = {
        {"drawer opened by hover", R"({"expandOnHover": true, "preventCloseOnMouseLeave": false})", false, 0,
         kit::NotchState::Tag::open},
        {"left end of a charging pill", "{}", true, 6, kit::NotchState::Tag::activityExpanded},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        session.moveMouse(300, 600);
        start(row.defaults);
        if (row.chargingPill) {
            model().send(NotchEvent::activityArrived(kit::ActivityPayload(
                kit::Uuid::random(), kit::ActivityKind::battery, kit::ActivityPriority::queued, std::nullopt,
                kit::glyph::SymbolTinted{"bolt.fill", kit::TintName::sage}, "Charging", "3 hr remaining",
                kit::trailing::Percent{0.42}, 30, std::nullopt, kit::Date())));
        }
        const kit::Size drawn = content();
        const int x = static_cast<int>(centreX() - drawn.width / 2) +
                      (row.pointerInset > 0 ? row.pointerInset : drawn.width / 2);
        int changes = 0;
        QObject::connect(&model(), &NotchViewModel::stateChanged, [&] { ++changes; });
        session.moveMouse(x, static_cast<int>(drawn.height / 2));
        ASSERT_TRUE(waitUntil([&] { return model().state().tag() == row.settled; }));
        ASSERT_TRUE(waitUntil(
            [&] { return window(0)->width() == static_cast<int>(model().currentCanvasSize().width); }));
        const int settledChanges = changes;
        EXPECT_FALSE(waitUntil([&] { return changes != settledChanges; }, 1000))
            << "the state changed under a still pointer";
        EXPECT_EQ(model().state().tag(), row.settled);
        controller.reset();
        factory.reset();
    }
}

// A drawer opened by hover leaves the keyboard with the window the user types in, until a field of it
// asks for the keyboard or a click lands in it; one opened by a click takes the keyboard. A drawer
// holding the keyboard closes on Escape and gives the keyboard back to the user's window. While the
// user's window has the keyboard, hover-opened or activated again after a click, Escape is that
// window's, and the drawer closes on a click outside it.
TEST_P(NotchWindows, TheDrawerTakesTheKeyboardWhenClickedOpenOrTypedInAndGivesItBack) {
    struct Row {
        const char* name;
        QByteArray defaults;
        bool byClick;
        bool asksForTheKeyboard;
        bool clickedInside;
        // The user's window is activated again after opening, as Alt+Tab does.
        bool userWindowActivated;
        // Typed after closing; each row types its own letters.
        QString typed;
    };
    const Row rows[] = {
        {"opened by a click", "{}", true, false, false, false, "abc"},
        {"opened by hover", R"({"expandOnHover": true})", false, false, false, false, "def"},
        {"opened by hover, then a field asks", R"({"expandOnHover": true})", false, true, false, false,
         "ghi"},
        {"opened by hover, then clicked inside", R"({"expandOnHover": true})", false, false, true, false,
         "jkl"},
        {"opened by a click, then the user's window activated", "{}", true, false, false, true, "mno"},
    };
    session.startKeyRecorder(100, 300, 300, 200);
    const QString recorder =
        session.run("/usr/bin/xdotool", {"search", "--name", "key-recorder"}).section('\n', 0, 0).trimmed();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        session.moveMouse(300, 600);
        start(row.defaults);
        ASSERT_TRUE(session.keyRecorderHasFocus());
        const qsizetype escapesBefore = session.recordedKeys().count("Escape");
        const int h = static_cast<int>(content().height);
        if (row.byClick) {
            session.click(756, h / 2);
        } else {
            session.moveMouse(756, h / 2);
        }
        ASSERT_TRUE(waitUntil([&] { return model().state().isOpen(); }));
        if (row.asksForTheKeyboard) {
            EXPECT_TRUE(session.keyRecorderHasFocus());
            model().panel()->requestKeyboardFocus(true);
        }
        if (row.clickedInside) {
            EXPECT_TRUE(session.keyRecorderHasFocus());
            session.click(756 - 200, h / 2 + 40);
        }
        const bool holds = row.byClick || row.asksForTheKeyboard || row.clickedInside;
        if (holds) {
            ASSERT_TRUE(waitUntil([&] { return window(0)->isActive(); }));
        } else {
            EXPECT_TRUE(session.keyRecorderHasFocus());
        }
        if (row.userWindowActivated) {
            session.run("/usr/bin/xdotool", {"windowactivate", "--sync", recorder});
            ASSERT_TRUE(waitUntil([&] { return session.keyRecorderHasFocus(); }));
        }
        session.run("/usr/bin/xdotool", {"key", "Escape"});
        if (holds && !row.userWindowActivated) {
            ASSERT_TRUE(waitUntil([&] { return model().state() == kit::NotchState::closed(); }));
            // The Escape that closed the drawer was the notch's alone.
            EXPECT_EQ(session.recordedKeys().count("Escape"), escapesBefore);
        } else {
            EXPECT_TRUE(waitUntil([&] {
                return session.recordedKeys().count("Escape") == escapesBefore + 1;
            })) << session.recordedKeys().join(' ').toStdString();
            EXPECT_TRUE(model().state().isOpen());
            session.click(250, 400);
            ASSERT_TRUE(waitUntil([&] { return model().state() == kit::NotchState::closed(); }));
        }
        session.run("/usr/bin/xdotool", {"type", "--delay", "20", row.typed});
        EXPECT_TRUE(waitUntil([&] { return session.recordedKeys().join("").endsWith(row.typed); }))
            << session.recordedKeys().join(' ').toStdString();
        EXPECT_TRUE(session.keyRecorderHasFocus());
        controller.reset();
        factory.reset();
    }
}

TEST_P(NotchWindows, WheelOverTheNotchSwipesIt) {
    start();
    const int h = static_cast<int>(content().height);
    session.moveMouse(756, h / 2);
    ASSERT_TRUE(waitUntil([&] { return model().isHovering(); }));
    // Steps of the wheel away from the user pull the notch open; towards the user they close it.
    session.run("/usr/bin/xdotool", {"click", "--repeat", "3", "--delay", "40", "4"});
    ASSERT_TRUE(waitUntil([&] { return model().state().isOpen(); }));
    // One swipe at a time: the wheel turns on until the recogniser's pause after the last one is over.
    EXPECT_TRUE(waitUntil([&] {
        session.run("/usr/bin/xdotool", {"click", "--repeat", "2", "--delay", "40", "5"});
        return model().state() == kit::NotchState::closed();
    }));
}

TEST_P(NotchWindows, ClickOutsideTheOutlineReachesTheWindowBelow) {
    start();
    const kit::Size closed = content();
    const QRect frame = window(0)->geometry();
    // Inside the window's rectangle, beside the outline's rounded bottom corner.
    const QPoint corner(frame.x() + 3, static_cast<int>(closed.height) + 3);
    ASSERT_TRUE(frame.contains(corner));
    session.click(corner.x(), corner.y());
    EXPECT_TRUE(waitUntil(
        [&] { return session.recordedClicks().contains(QString("%1,%2").arg(corner.x()).arg(corner.y())); }));
    EXPECT_EQ(model().state(), kit::NotchState::closed());
}

// Whether a compositing manager runs is followed through the server's notices of its selection:
// asking makes no request of the server, and a compositor that starts or stops is heard of at once.
TEST(CompositorWatch, FollowsTheCompositingManagerWithoutAskingTheServer) {
    X11Session session;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* c = x11->connection();
    EXPECT_FALSE(X11WindowTraits::compositingManagerRunning());
    QObject listener;
    int changes = 0;
    X11WindowTraits::onCompositingChanged(&listener, [&] { ++changes; });

    // The sequence numbers of two requests around the questions: none went between them.
    const xcb_get_input_focus_cookie_t before = xcb_get_input_focus(c);
    for (int i = 0; i < 10; ++i) {
        X11WindowTraits::compositingManagerRunning();
    }
    const xcb_get_input_focus_cookie_t after = xcb_get_input_focus(c);
    xcb_discard_reply(c, before.sequence);
    xcb_discard_reply(c, after.sequence);
    EXPECT_EQ(after.sequence, before.sequence + 1);

    ASSERT_TRUE(session.startCompositor());
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(session.stopCompositor());
    EXPECT_EQ(changes, 2);
}

// A pill that came and went leaves freed heap behind, as the drawer does: the notch hands memory back a
// moment after each change of view, but never while the drawer is open.
TEST_P(NotchWindows, MemoryGoesBackAfterAPillAndAfterTheDrawerNeverWhileItIsOpen) {
    start();
    int released = 0;
    QObject::connect(window(0), &X11NotchWindow::memoryReleased, [&] { ++released; });
    waitUntil([&] { return released > 0; }, 3000); // whatever the start-up left

    released = 0;
    model().send(NotchEvent::activityArrived(payload(
        kit::ActivityKind::sound, kit::glyph::Symbol{"speaker.wave.2.fill"}, kit::trailing::Bar{0.5})));
    EXPECT_TRUE(waitUntil([&] { return released > 0; }, 5000));

    model().send(NotchEvent::click());
    ASSERT_TRUE(model().state().isOpen());
    released = 0;
    EXPECT_FALSE(waitUntil([&] { return released > 0; }, 3000));
    model().send(NotchEvent::forceClose());
    ASSERT_FALSE(model().state().isOpen());
    EXPECT_TRUE(waitUntil([&] { return released > 0; }, 5000));
}

// Pills one after another, as while a volume key is held, never let the notch rest: the heap their views
// freed goes back all the same, a moment after the first of them.
TEST_P(NotchWindows, PillsThatKeepComingStillHandTheirFreedHeapBack) {
    start();
    int released = 0;
    QObject::connect(window(0), &X11NotchWindow::memoryReleased, [&] { ++released; });
    waitUntil([&] { return released > 0; }, 3000); // whatever the start-up left

    int heapReleases = 0;
    QObject::connect(window(0), &X11NotchWindow::freeHeapReleased, [&] { ++heapReleases; });
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 5000 && heapReleases == 0) {
        model().send(NotchEvent::activityArrived(payload(
            kit::ActivityKind::sound, kit::glyph::Symbol{"speaker.wave.2.fill"}, kit::trailing::Bar{0.5})));
        waitUntil([] { return false; }, 150);
        model().send(NotchEvent::activityTimedOut());
        waitUntil([] { return false; }, 150);
    }
    EXPECT_GT(heapReleases, 0) << "nothing went back while the pills kept coming";
}

TEST_P(NotchWindows, PillsDrawTheirAccessoriesWhereTheGeometryPutsThem) {
    start();
    model().send(NotchEvent::activityArrived(payload(
        kit::ActivityKind::sound, kit::glyph::Symbol{"speaker.wave.2.fill"}, kit::trailing::Bar{0.5})));
    ASSERT_EQ(model().state().tag(), kit::NotchState::Tag::activity);
    kit::Size size = content();
    const double padding = settings->contentPadding() + 6;
    int right = static_cast<int>(756 + (size.width + 12) / 2 - padding);
    int mid = static_cast<int>(size.height / 2);
    // The 92 pt track ends at the pill's right end; its left half is filled.
    EXPECT_TRUE(screenshotShows("sound-pill", [&](const QImage& shot) {
        return isLight(shot.pixel(right - 92 + 10, mid)) && isLight(shot.pixel(right - 50, mid)) &&
               isTrack(shot.pixel(right - 30, mid)) && isTrack(shot.pixel(right - 3, mid));
    }));

    model().send(NotchEvent::activityArrived(payload(
        kit::ActivityKind::nowPlaying, kit::glyph::Artwork{redPicture()}, kit::trailing::Waveform{true})));
    size = content();
    const int left = static_cast<int>(756 - (size.width + 12) / 2 + padding);
    right = static_cast<int>(756 + (size.width + 12) / 2 - padding);
    mid = static_cast<int>(size.height / 2);
    // The 22 pt art at the left end; the waveform's middle bar, at least 3 pt high, at the right.
    EXPECT_TRUE(screenshotShows("now-playing-pill", [&](const QImage& shot) {
        return isRed(shot.pixel(left + 11, mid)) && isLight(shot.pixel(right - 11, mid)) &&
               isBlack(shot.pixel(756, mid));
    }));
}

INSTANTIATE_TEST_SUITE_P(Compositing, NotchWindows, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithCompositor" : "WithoutCompositor";
                         });

} // namespace
} // namespace vumo::app
