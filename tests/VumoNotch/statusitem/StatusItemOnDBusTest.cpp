// The VumoNotch executable's status item as a desktop panel sees it: the item registers with the
// session's StatusNotifierWatcher whenever one is there (before launch, after it, after a restart),
// and its menu is read and chosen from over dbusmenu. What a choice did is read from the screen, the
// settings file and the process's exit. A panel's X system tray (trayer) embeds the icon instead, and
// it stays there when Ctrl+H hides the application's windows.
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include "VumoPlatform/support/Xcb.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstring>

#include <map>
#include <memory>
#include <optional>
#include <vector>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

const QString dbusMenu = QStringLiteral("com.canonical.dbusmenu");

// One entry of the exported menu and its submenu.
struct MenuNode {
    int id = 0;
    QVariantMap properties;
    std::vector<MenuNode> children;

    QString label() const { return properties.value("label").toString(); }
    bool isSeparator() const { return properties.value("type").toString() == "separator"; }
    // The entry's labels in order, "-" for a separator.
    QStringList labels() const {
        QStringList result;
        for (const MenuNode& child : children) {
            result << (child.isSeparator() ? QStringLiteral("-") : child.label());
        }
        return result;
    }
    const MenuNode* find(const QString& wanted) const {
        for (const MenuNode& child : children) {
            if (child.label() == wanted) {
                return &child;
            }
            if (const MenuNode* inner = child.find(wanted)) {
                return inner;
            }
        }
        return nullptr;
    }
};

MenuNode readNode(const QDBusArgument& argument) {
    MenuNode node;
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        node.children.push_back(readNode(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    return node;
}

// A stand-in for the panel's watcher, run as its own process.
class Watcher {
public:
    explicit Watcher(const QStringList& options = {}) {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start("/usr/bin/python3", QStringList{qEnvironmentVariable("VUMO_SOURCE_DIR") +
                                                        "/tests/VumoNotch/statusitem/status-watcher.py"} +
                                                options);
    }
    ~Watcher() { stop(); }

    bool waitReady() {
        return waitUntil([&] { return output().contains("ready\n"); });
    }
    // The services of the items that registered so far.
    QStringList registered() {
        QStringList result;
        static const QRegularExpression line(R"(registered (\S+))");
        for (auto it = line.globalMatch(output()); it.hasNext();) {
            result << it.next().captured(1);
        }
        return result;
    }
    void stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }
    QString output() {
        m_output += QString::fromUtf8(m_process.readAll());
        return m_output;
    }

private:
    QProcess m_process;
    QString m_output;
};

class StatusItemOnDBus : public ::testing::Test {
protected:
    // Starts VumoNotch and waits until its notches are on screen.
    void launch() { ASSERT_TRUE(app.launch()); }

    QString output() { return app.output(); }
    int centre() { return app.centre(); }

    // How far down the black notch reaches at its centre, over the white background.
    int notchDepth(const QString& name) {
        const QImage shot = session.screenshot(name);
        int y = 0;
        while (y < shot.height() && qGray(shot.pixel(centre(), y)) < 0x30) {
            ++y;
        }
        return y;
    }

    QDBusMessage callMenu(const QString& item, const QString& method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(item, "/MenuBar", dbusMenu, method);
        call.setArguments(arguments);
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    }
    MenuNode layout(const QString& item) {
        const QDBusMessage reply = callMenu(item, "GetLayout", {0, -1, QStringList()});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        if (reply.arguments().size() < 2) {
            return {};
        }
        return readNode(reply.arguments().at(1).value<QDBusArgument>());
    }
    void click(const QString& item, const QString& label) {
        const MenuNode menu = layout(item);
        const MenuNode* entry = menu.find(label);
        ASSERT_NE(entry, nullptr) << label.toStdString();
        const QDBusMessage reply = callMenu(
            item, "Event", {entry->id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    // What the panel does before it shows the menu.
    void aboutToShow(const QString& item) {
        const QDBusMessage reply = callMenu(item, "AboutToShow", {0});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    static QJsonObject savedSettings() { return NotchApplication::savedSettings(); }

    bool quitsCleanly(const QString& item) {
        click(item, "Quit VumoNotch");
        QProcess& process = app.process();
        return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    X11Session session;
    NotchApplication app;
};

TEST_F(StatusItemOnDBus, ItsMenuListsTheCommandsAndEachChoiceActs) {
    // The white background the black notch stands out on, under the notch's windows.
    session.startClickRecorder(0, 0, 1512, 982);
    Watcher watcher;
    ASSERT_TRUE(watcher.waitReady()) << watcher.output().toStdString();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(waitUntil([&] { return !watcher.registered().isEmpty(); })) << output().toStdString();
    const QString item = watcher.registered().first();

    const MenuNode menu = layout(item);
    EXPECT_EQ(
        menu.labels(),
        (QStringList{"Permissions", "-", "Export Diagnostics\u2026", "Check for Updates\u2026", "Toggle Desk",
                     "-", "Welcome to VumoNotch\u2026", "Settings\u2026", "-", "Quit VumoNotch"}));
    ASSERT_NE(menu.find("Permissions"), nullptr);
    const MenuNode& permissions = *menu.find("Permissions");
    EXPECT_EQ(permissions.properties.value("children-display").toString(), "submenu");
    EXPECT_EQ(permissions.labels(),
              (QStringList{"Enable Bluetooth Access\u2026", "Enable Input Monitoring\u2026",
                           "Accessibility\u2026", "Input Monitoring\u2026", "Bluetooth Settings\u2026",
                           "File Access\u2026", "-", "Replace System HUDs"}));
    const MenuNode& hud = *permissions.find("Replace System HUDs");
    EXPECT_EQ(hud.properties.value("toggle-type").toString(), "checkmark");
    EXPECT_EQ(hud.properties.value("toggle-state").toInt(), 0);
    const auto keys =
        qdbus_cast<QList<QStringList>>(menu.find("Quit VumoNotch")->properties.value("shortcut"));
    EXPECT_EQ(keys, (QList<QStringList>{{"Control", "Q"}}));

    const int closedDepth = notchDepth("status-closed");
    EXPECT_LT(closedDepth, 60);
    click(item, "Toggle Desk");
    EXPECT_TRUE(waitUntil([&] { return notchDepth("status-desk") > closedDepth + 100; }));

    // Replacing the system's displays takes the volume keys at once: a key press steps the private
    // sound server's volume by 1/16 (20 % becomes 26 %); once given back, a press changes nothing
    // here, where no desktop would act on it.
    const auto volumePercent = [&] {
        static const QRegularExpression percent(R"((\d+)%)");
        return percent.match(session.run("/usr/bin/pactl", {"get-sink-volume", "@DEFAULT_SINK@"}))
            .captured(1)
            .toInt();
    };
    session.run("/usr/bin/pactl", {"set-sink-volume", "@DEFAULT_SINK@", "20%"});
    aboutToShow(item);
    click(item, "Replace System HUDs");
    EXPECT_TRUE(waitUntil([] { return savedSettings().value("suppressSystemHUD").toBool(); }))
        << QJsonDocument(savedSettings()).toJson().toStdString();
    aboutToShow(item);
    const MenuNode shown = layout(item);
    EXPECT_EQ(shown.find("Replace System HUDs")->properties.value("toggle-state").toInt(), 1);
    session.run("/usr/bin/xdotool", {"key", "XF86AudioRaiseVolume"});
    EXPECT_TRUE(waitUntil([&] { return volumePercent() == 26; })) << volumePercent();

    click(item, "Replace System HUDs");
    EXPECT_TRUE(waitUntil([] { return !savedSettings().value("suppressSystemHUD").toBool(); }));
    QThread::msleep(300);
    session.run("/usr/bin/xdotool", {"key", "XF86AudioRaiseVolume"});
    QThread::msleep(500);
    EXPECT_EQ(volumePercent(), 26) << "the key went on to the desktop";

    click(item, "Settings\u2026");
    EXPECT_TRUE(waitUntil([&] {
        return vumo::test::runTool("/usr/bin/xdotool",
                                   {"search", "--onlyvisible", "--name", "VumoNotch Settings"})
            .succeeded();
    })) << "Settings… opens the settings window";

    EXPECT_TRUE(quitsCleanly(item)) << output().toStdString();
}

// Onboarding, finished at an earlier launch, comes back from the status menu on its first step.
TEST_F(StatusItemOnDBus, WelcomeOpensOnboardingAgainOnItsFirstStep) {
    Watcher watcher;
    ASSERT_TRUE(watcher.waitReady()) << watcher.output().toStdString();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(waitUntil([&] { return !watcher.registered().isEmpty(); })) << output().toStdString();
    const auto onboarding = [&]() -> std::optional<QRect> {
        for (const auto& [id, frame] : session.visibleWindows({"--class", "VumoNotch"})) {
            if (frame.size() == QSize(700, 620)) {
                return frame;
            }
        }
        return std::nullopt;
    };
    ASSERT_FALSE(onboarding()) << "finished at an earlier launch";

    click(watcher.registered().first(), "Welcome to VumoNotch\u2026");
    std::optional<QRect> window;
    ASSERT_TRUE(waitUntil([&] { return (window = onboarding()).has_value(); })) << output().toStdString();
    // The first step's title, below the demo.
    const QRect title(window->topLeft() + QPoint(40, 280), QSize(620, 60));
    QString read;
    EXPECT_TRUE(waitUntil([&] {
        read = vumo::test::foldedText(vumo::test::ocrText(session.screenshot("status-welcome"), title));
        return read.contains("put to work");
    })) << read.toStdString();
}

TEST_F(StatusItemOnDBus, TheItemAppearsWhenAWatcherStartsAfterLaunchAndAgainAfterItRestarts) {
    ASSERT_NO_FATAL_FAILURE(launch());

    auto watcher = std::make_unique<Watcher>();
    ASSERT_TRUE(watcher->waitReady()) << watcher->output().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !watcher->registered().isEmpty(); })) << output().toStdString();
    const QString item = watcher->registered().first();

    watcher.reset();
    watcher = std::make_unique<Watcher>();
    ASSERT_TRUE(watcher->waitReady()) << watcher->output().toStdString();
    ASSERT_TRUE(waitUntil([&] { return watcher->registered() == QStringList{item}; }))
        << watcher->output().toStdString();
    EXPECT_EQ(layout(item).labels().last(), "Quit VumoNotch");

    EXPECT_TRUE(quitsCleanly(item)) << output().toStdString();
}

// A panel with an X system tray (no StatusNotifierWatcher) that starts after launch takes the
// selection; the item follows at once, without polling for it.
TEST_F(StatusItemOnDBus, TheItemAppearsWhenAnXSystemTrayStartsAfterLaunch) {
    ASSERT_NO_FATAL_FAILURE(launch());
    QThread::msleep(500);
    EXPECT_FALSE(output().contains("status item shown")) << output().toStdString();

    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* c = x11->connection();
    const xcb_window_t tray = xcb_generate_id(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, tray, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const auto selection = vumo::platform::xcb::Reply<xcb_intern_atom_reply_t>(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::strlen("_NET_SYSTEM_TRAY_S0"), "_NET_SYSTEM_TRAY_S0"), nullptr));
    ASSERT_TRUE(selection);
    xcb_set_selection_owner(c, tray, selection->atom, XCB_CURRENT_TIME);
    xcb_flush(c);
    EXPECT_TRUE(waitUntil([&] { return output().contains("status item shown"); }, 3000))
        << output().toStdString();
    xcb_destroy_window(c, tray);
    xcb_flush(c);
}

// An X system tray embeds the icon as a window of ours, one the window manager never sees. Ctrl+H in a
// window of ours (the settings here, as the Tray's preview or an updater's message) hides that window
// and leaves the icon in the tray.
TEST_F(StatusItemOnDBus, CtrlHLeavesTheIconInAnXSystemTray) {
    QProcess tray;
    auto trayEnvironment = QProcessEnvironment::systemEnvironment();
    // Otherwise GTK starts an accessibility bus that outlives the test.
    trayEnvironment.insert("NO_AT_BRIDGE", "1");
    trayEnvironment.insert("GTK_A11Y", "none");
    tray.setProcessEnvironment(trayEnvironment);
    tray.start("/usr/bin/trayer",
               {"--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "32",
                "--SetDockType", "true", "--transparent", "false", "--tint", "0x000000"});
    ASSERT_TRUE(tray.waitForStarted(5000));
    const auto trayFrame = [&]() -> std::optional<QRect> {
        const auto shown = session.visibleWindows({"--class", "trayer"});
        if (shown.empty()) {
            return std::nullopt;
        }
        return shown.begin()->second;
    };
    ASSERT_TRUE(waitUntil([&] { return trayFrame().has_value(); }));
    // The icon: a window of ours shown inside the tray.
    const auto iconInTray = [&] {
        const auto frame = trayFrame();
        for (const auto& [id, window] : session.visibleWindows({"--class", "VumoNotch"})) {
            if (frame && frame->contains(window)) {
                return true;
            }
        }
        return false;
    };

    QProcessEnvironment environment;
    environment.insert("VUMO_SETTINGS", "general");
    ASSERT_TRUE(app.launch({}, environment));
    ASSERT_TRUE(waitUntil([&] { return iconInTray(); })) << output().toStdString();
    std::map<QString, QRect> settings;
    ASSERT_TRUE(waitUntil([&] {
        settings = session.visibleWindows({"--name", "VumoNotch Settings"});
        return settings.size() == 1;
    }));
    const QRect frame = settings.begin()->second;
    session.click(frame.x() + 500, frame.y() + 400);
    session.run("/usr/bin/xdotool", {"key", "ctrl+h"});
    EXPECT_TRUE(waitUntil([&] {
        return session.visibleWindows({"--name", "VumoNotch Settings"}).empty();
    })) << "Ctrl+H hides the settings";
    QThread::msleep(500);
    EXPECT_TRUE(iconInTray()) << "the icon left the tray";

    tray.terminate();
    tray.waitForFinished(5000);
}

TEST_F(StatusItemOnDBus, AWatcherWithoutAHostGetsTheItemOnceAHostRegisters) {
    Watcher watcher(QStringList{"--no-host"});
    ASSERT_TRUE(watcher.waitReady()) << watcher.output().toStdString();
    ASSERT_NO_FATAL_FAILURE(launch());
    EXPECT_TRUE(watcher.registered().isEmpty());

    // What the panel's host does when it starts.
    QDBusMessage host =
        QDBusMessage::createMethodCall("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                       "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierHost");
    host << QStringLiteral("org.kde.StatusNotifierHost-1");
    ASSERT_EQ(QDBusConnection::sessionBus().call(host).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(waitUntil([&] { return watcher.registered().size() == 1; })) << output().toStdString();

    EXPECT_TRUE(quitsCleanly(watcher.registered().first())) << output().toStdString();
}

} // namespace
