#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vumo::test {

// The X server of an integration test: the desktop a user has, with a window manager that focuses on
// click (openbox, with the key and mouse bindings Debian ships) and, where asked, a compositing manager
// (xcompmgr); a window manager of another family (xfwm4, its own compositor off, its settings served on
// the test's session bus); or the bare server, for a test that guards something of its own there. It is
// driven through the desktop's own tools: pointer moves and clicks (xdotool), monitors (xrandr), a window
// that records the clicks it gets (xev), window properties (xprop) and screenshots (import). Helpers it
// starts are stopped when the session ends.
class X11Session {
public:
    enum class Desktop { bareServer, windowManager, windowManagerAndCompositor, otherWindowManager };
    // Openbox's configuration: as Debian ships it (four workspaces, Alt+F4 closes, Alt-drag moves, the
    // wheel on the desktop changes workspace, Super+D shows the desktop), or a minimal one (one
    // workspace, Super-drag moves, no keys) for a test whose steps the shipped bindings would take.
    // Either way the test's own recorder windows stay undecorated where the test puts them.
    enum class Bindings { asShipped, minimal };

    explicit X11Session(Desktop desktop = Desktop::windowManager, Bindings bindings = Bindings::asShipped);
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    // Runs a tool that must succeed (runToolOrFail); its standard output.
    QString run(const QString& program, const QStringList& arguments);

    // Every visible window that `xdotool search` finds with these criteria ("--class", "VumoNotch"),
    // by id, where the X server places it now. None found is an empty map; a window that closes
    // between the search and the reading of its place is left out.
    std::map<QString, QRect> visibleWindows(const QStringList& criteria);
    // The horizontal centre of every visible window of this X class, left to right, as the X server
    // places them now.
    std::vector<int> windowCentres(const QString& windowClass);
    void moveMouse(int x, int y);
    void click(int x, int y);
    // Presses the left button at `from` and moves it in small steps through each of `stops`, then
    // nudges it and rests there with the button still down. Once the second step is made it waits
    // until `started` says the source's drag has begun: a busy machine may start it late. At each stop
    // but the last it waits until `onward`, if given, holds before it moves on, as a user waits for
    // what they aim at to answer.
    void dragThrough(QPoint from, const std::vector<QPoint>& stops, const std::function<bool()>& started,
                     const std::function<bool()>& onward = {});
    // Moves the pointer on from `from` through `stops` the same way, the button as it is; `started`, if
    // given, is waited for after the second step, and `onward` at each stop but the last.
    void moveThrough(QPoint from, const std::vector<QPoint>& stops, const std::function<bool()>& started = {},
                     const std::function<bool()>& onward = {});

    // Starts xcompmgr and waits until it owns the compositing selection.
    bool startCompositor();
    // Stops the xcompmgr started here and waits until the compositing selection has no owner.
    bool stopCompositor();
    Desktop desktop() const { return m_desktop; }
    // A white window at the given rectangle that records the clicks it receives; over the whole
    // screen it is also the light background the black notch stands out on.
    void startClickRecorder(int x, int y, int width, int height);
    // The clicks the recorder got so far, as "x,y" on the screen.
    QStringList recordedClicks();
    // A window at the given rectangle that is given the keyboard focus and records the keys it
    // receives, the way a user's editor would.
    void startKeyRecorder(int x, int y, int width, int height);
    // The keys the key recorder got so far, by key symbol name ("a", "Escape").
    QStringList recordedKeys();
    // Whether the key recorder holds the keyboard focus.
    bool keyRecorderHasFocus();
    // Whether the window that holds the keyboard focus is a visible one that `xdotool search` finds
    // with these criteria, placed where `placed`, if given, accepts.
    bool keyboardIn(const QStringList& criteria, const std::function<bool(const QRect&)>& placed = {});

    // The root window now, saved as $VUMO_BUILD_DIR/x11-shots/<name>.png.
    QImage screenshot(const QString& name);

private:
    QProcess* start(const QString& program, const QStringList& arguments);
    // Starts the window manager and waits until it shows the windows that ask for it.
    void startWindowManager(Bindings bindings);
    // The configuration file openbox is started with.
    QString openboxConfig(Bindings bindings);
    // The id of the shown window of this name, once it is shown.
    QString shownWindow(const QString& name);

    Desktop m_desktop;
    std::vector<std::unique_ptr<QProcess>> m_helpers;
    QProcess* m_compositor = nullptr;
    QProcess* m_recorder = nullptr;
    QString m_recorderOutput;
    QProcess* m_keyRecorder = nullptr;
    QString m_keyRecorderId;
    QString m_keyRecorderOutput;
};

} // namespace vumo::test
