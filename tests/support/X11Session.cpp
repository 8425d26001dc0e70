/*
 * Drives an X server for tests by running desktop tools as child processes and reading what they
 * print. The constructor brings up the window manager before the compositor, and long-lived
 * helpers go through start(), which hands them to m_helpers until the destructor stops them.
 * Windows are found through xdotool searches. The recorders are xev processes whose output is
 * gathered in a buffer and parsed anew on each query, and pointer paths are made of single xdotool
 * moves with pauses, so that a test can wait for the application between steps.
 */
#include "support/X11Session.h"

#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include "VumoNotch/window/X11WindowTraits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace vumo::test {

namespace {

// One workspace and a window that takes the focus when clicked or shown, as desktops have it; nothing
// follows the pointer. Windows move by a drag with the Super key, as GNOME and Plasma have it: openbox's
// own Alt binding would take every Alt+press before the application sees it.
constexpr const char* minimalConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Frame">
      <mousebind button="W-Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
  </mouse>
  <applications>
  </applications>
</openbox_config>
)";

// The recorders stand for the user's windows below the notch and the background it is seen on:
// undecorated, where the test put them, and kept below.
constexpr const char* recorderRules = R"(
    <application title="click-recorder"><decor>no</decor><layer>below</layer></application>
    <application title="key-recorder"><decor>no</decor><layer>below</layer></application>
)";

} // namespace

X11Session::X11Session(Desktop desktop, Bindings bindings) : m_desktop(desktop) {
    if (desktop != Desktop::bareServer) {
        startWindowManager(bindings);
    }
    if (desktop == Desktop::windowManagerAndCompositor) {
        EXPECT_TRUE(startCompositor()) << "xcompmgr did not take the screen";
    }
}

QString X11Session::openboxConfig(Bindings bindings) {
    QByteArray text = minimalConfig;
    if (bindings == Bindings::asShipped) {
        QFile shipped(QStringLiteral("/etc/xdg/openbox/rc.xml"));
        EXPECT_TRUE(shipped.open(QIODevice::ReadOnly)) << "no /etc/xdg/openbox/rc.xml";
        text = shipped.readAll();
    }
    const qsizetype rules = text.indexOf("<applications>");
    EXPECT_GE(rules, 0) << "no <applications> in openbox's configuration";
    // The rules go right behind the opening tag, ahead of those the file already has. sizeof
    // counts the terminating null, hence the -1: the tag's 14 characters give 15 - 1 = 14.
    text.insert(rules + qsizetype(sizeof "<applications>") - 1, recorderRules);
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's configuration.
    const QString config =
        QDir(qEnvironmentVariable("VUMO_TEST_RUNTIME", QDir::tempPath()))
            .filePath(QStringLiteral("openbox-%1.xml").arg(QCoreApplication::applicationPid()));
    QFile file(config);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << config.toStdString();
    file.write(text);
    return config;
}

void X11Session::startWindowManager(Bindings bindings) {
    if (m_desktop == Desktop::otherWindowManager) {
        // Its settings come from xfconfd on the session bus; without one it would start a bus of its own.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            << "xfwm4 needs the session bus";
        start("/usr/bin/xfwm4", {"--compositor=off", "--sm-client-disable"});
    } else {
        start("/usr/bin/openbox", {"--sm-disable", "--config-file", openboxConfig(bindings)});
    }
    // A window manager that follows the EWMH standard sets this root property to a window of its
    // own; xprop prints "window id" only once the property is there.
    EXPECT_TRUE(waitUntil([] {
        return runTool(QStringLiteral("/usr/bin/xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"})
            .output.contains(QStringLiteral("window id"));
    })) << "the window manager did not take the screen";
    // A window manager owns the screen a moment before it handles the windows asking to be shown, and one
    // that asks then stays hidden: a probe window shown through it says it is ready.
    QProcess* probe = start("/usr/bin/xev", {"-name", "window-manager-probe", "-geometry", "1x1+0+0"});
    shownWindow(QStringLiteral("window-manager-probe"));
    // The probe must not linger among the windows a test sees. Its process object stays in
    // m_helpers, where stopping it again does nothing.
    probe->terminate();
    probe->waitForFinished(2000);
}

// Takes the first id when several windows match. On a timeout the test fails and the returned id
// is empty, but the caller carries on.
QString X11Session::shownWindow(const QString& name) {
    QString id;
    const bool shown = waitUntil([&] {
        id = runTool(QStringLiteral("/usr/bin/xdotool"), {"search", "--onlyvisible", "--name", name})
                 .output.section('\n', 0, 0)
                 .trimmed();
        // This search leaves out --onlyvisible, since the window it is after is not mapped yet;
        // "%@" passes every match on to windowmap.
        if (id.isEmpty()) {
            // Asked again, for a window whose first request the window manager missed.
            runTool(QStringLiteral("/usr/bin/xdotool"), {"search", "--name", name, "windowmap", "%@"});
        }
        return !id.isEmpty();
    });
    EXPECT_TRUE(shown) << name.toStdString() << " was never shown";
    return id;
}

X11Session::~X11Session() {
    for (auto& helper : m_helpers) {
        helper->terminate();
        // Each helper gets two seconds to end by itself before it is killed; the wait after the
        // kill lets QProcess collect it before its object is destroyed.
        if (!helper->waitForFinished(2000)) {
            helper->kill();
            helper->waitForFinished(2000);
        }
    }
}

QString X11Session::run(const QString& program, const QStringList& arguments) {
    return runToolOrFail(program, arguments);
}

std::map<QString, QRect> X11Session::visibleWindows(const QStringList& criteria) {
    std::map<QString, QRect> result;
    // A search without a match makes xdotool exit with an error code. That is an ordinary answer
    // here, so runTool is used rather than run(), which would fail the test.
    const QString ids =
        runTool(QStringLiteral("/usr/bin/xdotool"),
                QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + criteria)
            .output;
    // Matches the shell-style lines of getwindowgeometry: X=-20, Y=40, WIDTH=300 and HEIGHT=50
    // become QRect(-20, 40, 300, 50). The sign is needed for windows that reach past the left or
    // top edge.
    static const QRegularExpression field(QStringLiteral(R"((X|Y|WIDTH|HEIGHT)=(-?\d+))"));
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
        const ToolResult geometry =
            runTool(QStringLiteral("/usr/bin/xdotool"), {"getwindowgeometry", "--shell", id});
        if (!geometry.succeeded()) {
            continue;
        }
        std::map<QString, int> values;
        for (auto it = field.globalMatch(geometry.output); it.hasNext();) {
            const auto match = it.next();
            values[match.captured(1)] = match.captured(2).toInt();
        }
        result[id] = QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
    }
    return result;
}

std::vector<int> X11Session::windowCentres(const QString& windowClass) {
    std::vector<int> result;
    for (const auto& [id, frame] : visibleWindows({QStringLiteral("--class"), windowClass})) {
        // Whole pixels, rounded down: a window at x 100 that is 301 wide has its centre at 100 +
        // 150 = 250.
        result.push_back(frame.x() + frame.width() / 2);
    }
    // The map is ordered by the text of the window ids, which says nothing about position.
    std::sort(result.begin(), result.end());
    return result;
}

void X11Session::moveMouse(int x, int y) {
    run("/usr/bin/xdotool", {"mousemove", QString::number(x), QString::number(y)});
}

void X11Session::click(int x, int y) {
    run("/usr/bin/xdotool", {"mousemove", QString::number(x), QString::number(y), "click", "1"});
}

void X11Session::dragThrough(QPoint from, const std::vector<QPoint>& stops,
                             const std::function<bool()>& started, const std::function<bool()>& onward) {
    // No mouseup follows here or in moveThrough, so the caller has to release the button.
    run("/usr/bin/xdotool",
        {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
    moveThrough(from, stops, started, onward);
}

void X11Session::moveThrough(QPoint from, const std::vector<QPoint>& stops,
                             const std::function<bool()>& started, const std::function<bool()>& onward) {
    constexpr int steps = 12;
    int made = 0;
    QPoint at = from;
    for (const QPoint& stop : stops) {
        // Compares addresses, not coordinates, so a later stop at the same point as the first
        // still gets its wait. The first leg has none, as no stop has been reached yet.
        if (onward && &stop != &stops.front()) {
            EXPECT_TRUE(waitUntil(onward)) << "nothing answered at " << at.x() << "," << at.y();
        }
        for (int i = 1; i <= steps; ++i) {
            // Multiplying before dividing keeps rounding from adding up and lands the last step
            // exactly on the stop: from 100 to 150, step 1 gives 100 + 50 / 12 = 104 and step 12
            // gives 150.
            moveMouse(at.x() + (stop.x() - at.x()) * i / steps, at.y() + (stop.y() - at.y()) * i / steps);
            QThread::msleep(60);
            // The count runs on across the stops, so this wait happens once, on the second step of
            // the first leg.
            if (++made == 2 && started) {
                EXPECT_TRUE(waitUntil(started)) << "the drag did not start";
            }
        }
        at = stop;
    }
    // The pointer rests slightly off the last stop: (400, 20) ends at (402, 21), which must still
    // lie on the target. With no stops, the nudge starts from `from`.
    moveMouse(at.x() + 2, at.y() + 1);
    QThread::msleep(300);
}

bool X11Session::startCompositor() {
    m_compositor = start("/usr/bin/xcompmgr", {});
    return waitUntil([] { return app::X11WindowTraits::compositingManagerRunning(); });
}

// False as well when this session has no compositor of its own running.
bool X11Session::stopCompositor() {
    if (m_compositor == nullptr) {
        return false;
    }
    m_compositor->terminate();
    m_compositor->waitForFinished(5000);
    // Only the borrowed pointer is cleared, since m_helpers owns the process; startCompositor can
    // then start a new one.
    m_compositor = nullptr;
    return waitUntil([] { return !app::X11WindowTraits::compositingManagerRunning(); });
}

void X11Session::startClickRecorder(int x, int y, int width, int height) {
    // Line-buffered, so that every event shows as soon as xev prints it.
    m_recorder =
        start("/usr/bin/stdbuf", {"-oL", "/usr/bin/xev", "-name", "click-recorder", "-event", "button",
                                  "-geometry", QString("%1x%2+%3+%4").arg(width).arg(height).arg(x).arg(y)});
    shownWindow(QStringLiteral("click-recorder"));
}

QStringList X11Session::recordedClicks() {
    if (m_recorder == nullptr) {
        return {};
    }
    // Reading empties QProcess's buffer, so the text is kept and parsed whole each time; an event
    // split between two reads is then still found. New output arrives only while the event loop
    // runs, so poll this through waitUntil.
    m_recorderOutput += QString::fromUtf8(m_recorder->readAllStandardOutput());
    QStringList clicks;
    // xev prints the position on the event's second line, first relative to the window and then as
    // "root:(640,12)"; the latter is taken and gives "640,12".
    static const QRegularExpression press(R"(ButtonPress event.*\n.*root:\((-?\d+),(-?\d+)\))");
    for (auto match = press.globalMatch(m_recorderOutput); match.hasNext();) {
        const auto m = match.next();
        clicks << m.captured(1) + "," + m.captured(2);
    }
    return clicks;
}

void X11Session::startKeyRecorder(int x, int y, int width, int height) {
    m_keyRecorder =
        start("/usr/bin/stdbuf", {"-oL", "/usr/bin/xev", "-name", "key-recorder", "-event", "keyboard",
                                  "-geometry", QString("%1x%2+%3+%4").arg(width).arg(height).arg(x).arg(y)});
    m_keyRecorderId = shownWindow(QStringLiteral("key-recorder"));
    // --sync waits until the focus has really moved, so that keys sent right afterwards reach the
    // recorder.
    run("/usr/bin/xdotool", {"windowfocus", "--sync", m_keyRecorderId});
}

QStringList X11Session::recordedKeys() {
    if (m_keyRecorder == nullptr) {
        return {};
    }
    m_keyRecorderOutput += QString::fromUtf8(m_keyRecorder->readAllStandardOutput());
    QStringList keys;
    // The key symbol stands on the event's third line: "(keysym 0x61, a)" gives "a". KeyRelease
    // events do not match, so a key counts once per press.
    static const QRegularExpression press(R"(KeyPress event.*\n.*\n.*keysym 0x[0-9a-f]+, ([^)]+)\))");
    for (auto match = press.globalMatch(m_keyRecorderOutput); match.hasNext();) {
        keys << match.next().captured(1);
    }
    return keys;
}

bool X11Session::keyRecorderHasFocus() {
    return !m_keyRecorderId.isEmpty() &&
           run("/usr/bin/xdotool", {"getwindowfocus"}).trimmed() == m_keyRecorderId;
}

bool X11Session::keyboardIn(const QStringList& criteria, const std::function<bool(const QRect&)>& placed) {
    // Focus and windows are read by separate calls, so the answer may mix two moments while
    // windows change. The ids are compared as text, in the form xdotool prints them.
    const QString focus = run("/usr/bin/xdotool", {"getwindowfocus"}).trimmed();
    const auto windows = visibleWindows(criteria);
    const auto found = windows.find(focus);
    return found != windows.end() && (!placed || placed(found->second));
}

QImage X11Session::screenshot(const QString& shotName) {
    const QDir shots(qEnvironmentVariable("VUMO_BUILD_DIR", QDir::currentPath()) + "/x11-shots");
    shots.mkpath(".");
    // A parameterised test's name holds a slash.
    const QString name = QString(shotName).replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString file = shots.filePath(name + ".png");
    // Tests running side by side may take shots of the same name: each writes and reads its own
    // file, which then replaces the shared one whole.
    const QString own =
        shots.filePath(name + "." + QString::number(QCoreApplication::applicationPid()) + ".png");
    run("/usr/bin/import", {"-window", "root", own});
    // Read from this process's own file before the rename, so the image cannot be another test's
    // shot.
    QImage image(own);
    EXPECT_FALSE(image.isNull()) << "no screenshot " << own.toStdString();
    ::rename(QFile::encodeName(own).constData(), QFile::encodeName(file).constData());
    // Gives callers one 32-bit pixel layout, whatever format the PNG was stored in.
    return image.convertToFormat(QImage::Format_RGB32);
}

QProcess* X11Session::start(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(program, arguments);
    EXPECT_TRUE(process->waitForStarted(5000)) << program.toStdString();
    m_helpers.push_back(std::move(process));
    // The vector may move its unique_ptrs as it grows, but not the processes they own, so this
    // pointer stays valid for as long as the session lives.
    return m_helpers.back().get();
}

} // namespace vumo::test
