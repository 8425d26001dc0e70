// The drag selection as other clients take it on a real X server, and the pointer as xdotool moves it.
#include "VumoPlatform/input/linux/XFixesDragPasteboardWatch.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using vumo::platform::XFixesDragPasteboardWatch;
using vumo::test::waitUntil;

namespace {

int openFiles() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// Another client on the display, taking the drag selection as a file manager does when a drag starts.
struct OtherClient {
    OtherClient() : c(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
        const char* name = "XdndSelection";
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
        selection = reply->atom;
        std::free(reply);
    }
    ~OtherClient() { xcb_disconnect(c); }
    void takeSelection() {
        xcb_set_selection_owner(c, window, selection, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    xcb_connection_t* c;
    xcb_window_t window = 0;
    xcb_atom_t selection = 0;
};

} // namespace

TEST(DragPasteboardWatchOnX11, CountsEveryTakingOfTheDragSelectionOnQtsOwnConnection) {
    // Nothing of its own to poll: the notices come with Qt's events.
    const int filesBefore = openFiles();
    XFixesDragPasteboardWatch watch;
    ASSERT_TRUE(watch.isWatching());
    EXPECT_EQ(openFiles(), filesBefore);

    const long start = watch.changeCount();
    OtherClient other;
    other.takeSelection();
    ASSERT_TRUE(waitUntil([&] { return watch.changeCount() == start + 1; }));
    // The same owner taking it again is a new drag.
    other.takeSelection();
    ASSERT_TRUE(waitUntil([&] { return watch.changeCount() == start + 2; }));

    EXPECT_FALSE(watch.leftButtonDown());
    vumo::test::runToolOrFail("/usr/bin/xdotool", {"mousemove", "50", "50", "mousedown", "1"});
    EXPECT_TRUE(watch.leftButtonDown());
    vumo::test::runToolOrFail("/usr/bin/xdotool", {"mouseup", "1"});
    EXPECT_FALSE(watch.leftButtonDown());
}
