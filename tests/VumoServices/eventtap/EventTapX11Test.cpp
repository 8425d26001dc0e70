// The media-key tap on an Xvfb display, driven by xdotool.
#include "VumoPlatform/eventtap/linux/X11EventTapSystem.h"
#include "VumoPlatform/runtime/MonotonicClock.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoServices/eventtap/EventTapService.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace vumo::services;
using vumo::platform::X11EventTapSystem;
using vumo::test::runToolOrFail;
using vumo::test::waitUntil;
using Mode = EventTapService::Mode;
using Status = EventTapService::Status;

namespace {

constexpr xcb_keysym_t raiseVolume = 0x1008FF13;
constexpr xcb_keysym_t lowerVolume = 0x1008FF11;

// One call makes both a press and a release, which is why the tests wait for two events per key
// sent.
void key(const QString& keys) {
    runToolOrFail("xdotool", {"key", keys});
}

// Another X client on the same display: holds grabs, or owns the focused window.
class OtherClient {
public:
    // A connection of its own makes the X server treat this as a separate client from the tap, so
    // grabs of the two can conflict. The null display name means the one in DISPLAY.
    OtherClient() : connection(xcb_connect(nullptr, nullptr)) {
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        symbols = xcb_key_symbols_alloc(connection);
    }
    // Closing the connection also ends its grabs and destroys its window on the server, so neither
    // needs undoing by hand.
    ~OtherClient() {
        xcb_key_symbols_free(symbols);
        xcb_disconnect(connection);
    }

    // Picks the first of the keycodes that carry the keysym, or 0 when there is none. The lookup
    // uses the mapping requested at construction: after a remap, a new client is needed to see the
    // new keycodes.
    xcb_keycode_t keycode(xcb_keysym_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }

    // Grabs the key without modifiers. The keysym must be mapped, because keycode 0 would ask for
    // every key. The checked request waits for the server's verdict, so a refusal because another
    // client holds the same grab is known on return.
    bool grab(xcb_keysym_t keysym) {
        const auto cookie = xcb_grab_key_checked(connection, 1, root, 0, keycode(keysym), XCB_GRAB_MODE_ASYNC,
                                                 XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(connection, cookie);
        std::free(error);
        return error == nullptr;
    }

    // A mapped window holding the input focus; returns whether it got there.
    bool focusWindow() {
        window = xcb_generate_id(connection);
        const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_map_window(connection, window);
        xcb_flush(connection);
        bool mapped = false;
        // The server refuses focus for a window that is not viewable, so the map notice has to
        // arrive first. The mask drops the bit that marks events sent by another client.
        waitUntil([&] {
            while (auto* event = xcb_poll_for_event(connection)) {
                mapped = mapped || (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
                std::free(event);
            }
            return mapped;
        });
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        // The reply itself is thrown away. Waiting for it is what matters: requests are handled in
        // order, so the focus change has been processed by then and keys sent afterwards go to
        // this window.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        return mapped;
    }

    // Keycodes of the key presses the window has received so far.
    std::vector<xcb_keycode_t> keyPresses() {
        while (auto* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == XCB_KEY_PRESS) {
                presses.push_back(reinterpret_cast<xcb_key_press_event_t*>(event)->detail);
            }
            std::free(event);
        }
        return presses;
    }

private:
    xcb_connection_t* connection;
    xcb_window_t root = 0;
    xcb_window_t window = 0;
    xcb_key_symbols_t* symbols = nullptr;
    std::vector<xcb_keycode_t> presses;
};

// The handler records each event and answers with `consumes`, which a test flips to decline keys.
// The service is declared last: it is built from the members above it and destroyed before the
// list its handler writes to.
class EventTapOnX11 : public ::testing::Test {
protected:
    EventTapOnX11() {
        service.handler = [this](const MediaKeyEvent& event) {
            events.push_back(event);
            return consumes;
        };
    }

    // Returns once at least this many are in; a test that must rule out extra events compares the
    // list or its size as well.
    bool waitForEvents(std::size_t count) {
        return waitUntil([&] { return events.size() >= count; });
    }

    std::vector<MediaKeyEvent> events;
    bool consumes = true;
    X11EventTapSystem system;
    vumo::platform::QtScheduler scheduler;
    vumo::platform::MonotonicClock clock;
    EventTapService service{system, scheduler, clock};
};

} // namespace

TEST_F(EventTapOnX11, ListeningSeesEveryMediaKeyWithItsModifiers) {
    EXPECT_EQ(service.inputMonitoring(), EventTapService::InputMonitoring::granted);
    EXPECT_TRUE(service.hasAccessibility());
    ASSERT_EQ(service.start(Mode::listen), Status::running(Mode::listen));
    struct Case {
        const char* keys;
        MediaKey key;
        bool fine;
    };
    // Shift and alt together make a press fine, as in the second case; shift alone or alt alone
    // does not.
    const std::vector<Case> cases{
        {"XF86AudioRaiseVolume", MediaKey::soundUp, false},
        {"shift+alt+XF86AudioLowerVolume", MediaKey::soundDown, true},
        {"shift+XF86AudioMute", MediaKey::mute, false},
        {"alt+XF86MonBrightnessUp", MediaKey::brightnessUp, false},
        {"XF86KbdBrightnessDown", MediaKey::illuminationDown, false},
        {"XF86AudioPlay", MediaKey::play, false},
        {"XF86AudioNext", MediaKey::next, false},
        {"XF86AudioPrev", MediaKey::previous, false},
        {"XF86AudioForward", MediaKey::fast, false},
        {"XF86AudioRewind", MediaKey::rewind, false},
    };
    for (const auto& c : cases) {
        // Starting each case from an empty list makes the count of two mean this key's own press
        // and release.
        events.clear();
        key(c.keys);
        ASSERT_TRUE(waitForEvents(2)) << c.keys;
        // xdotool lets go of the modifiers before the key.
        EXPECT_EQ(events,
                  (std::vector<MediaKeyEvent>{{c.key, true, false, c.fine}, {c.key, false, false, false}}))
            << c.keys;
    }
}

TEST_F(EventTapOnX11, InterceptingTakesTheVolumeKeysOnceAndReplaysWhatTheHandlerDeclines) {
    OtherClient focused;
    ASSERT_TRUE(focused.focusWindow());
    ASSERT_EQ(service.start(Mode::intercept), Status::running(Mode::intercept));

    key("shift+alt+XF86AudioRaiseVolume");
    key("XF86AudioMute");
    ASSERT_TRUE(waitForEvents(4));
    EXPECT_EQ(events, (std::vector<MediaKeyEvent>{{MediaKey::soundUp, true, false, true},
                                                  {MediaKey::soundUp, false, false, false},
                                                  {MediaKey::mute, true, false, false},
                                                  {MediaKey::mute, false, false, false}}))
        << "a grabbed key arrives once, a listened key as before";

    consumes = false;
    key("XF86AudioLowerVolume");
    const auto lower = focused.keycode(lowerVolume);
    const auto mute = focused.keycode(0x1008FF12);
    const auto raise = focused.keycode(raiseVolume);
    // The modifiers sent along may reach the window too, so only the three volume keys are
    // compared. Raise stays in the filter on purpose: had the consumed press leaked through, it
    // would show up here.
    const auto mediaPresses = [&] {
        auto presses = focused.keyPresses();
        std::erase_if(presses,
                      [&](xcb_keycode_t code) { return code != lower && code != mute && code != raise; });
        return presses;
    };
    ASSERT_TRUE(waitUntil([&] { return mediaPresses().size() >= 2; }));
    EXPECT_EQ(mediaPresses(), (std::vector<xcb_keycode_t>{mute, lower}))
        << "the consumed key never reached the focused window, the declined one did";
    ASSERT_TRUE(waitForEvents(6));
    // Skips the four events of the first two keys; the wait for six before it guarantees that the
    // offset lies within the list.
    EXPECT_EQ(std::vector(events.begin() + 4, events.end()),
              (std::vector<MediaKeyEvent>{{MediaKey::soundDown, true, false, false},
                                          {MediaKey::soundDown, false, false, false}}))
        << "a declined key's release reaches the handler too";

    key("XF86AudioRaiseVolume");
    ASSERT_TRUE(waitForEvents(8)) << "the keyboard is not left frozen";
    // Six events before plus one press and one release: an exact count shows that the replayed key
    // was not reported a second time.
    EXPECT_EQ(events.size(), 8u);
}

TEST_F(EventTapOnX11, AKeyAnotherClientHoldsRefusesInterceptingAndReleasesEveryGrab) {
    OtherClient desktop;
    ASSERT_TRUE(desktop.grab(raiseVolume));
    std::vector<Status> statuses;
    service.onStatusChange = [&](const Status& status) { statuses.push_back(status); };
    EXPECT_EQ(service.start(Mode::intercept), Status::needsAccessibility());
    EXPECT_EQ(statuses, std::vector{Status::needsAccessibility()});

    // Lower volume was free when intercepting was refused over raise volume, so this grab fails if
    // the refused start kept any hold on it.
    OtherClient another;
    EXPECT_TRUE(another.grab(lowerVolume)) << "no grab of ours is left behind";
    // The callback writes to a local list, while the service belongs to the fixture and outlives
    // this body.
    service.onStatusChange = nullptr;
    // Listening takes no grab, so it starts although the other client still holds raise volume.
    EXPECT_EQ(service.start(Mode::listen), Status::running(Mode::listen));
}

// Drives the tap directly, without the service, so that nothing but the test enables it again.
TEST(X11EventTapSystemOnX11, AKeyboardMappingChangeDisablesAnInterceptingTapUntilItGrabsAgain) {
    X11EventTapSystem system;
    auto tap = system.createTap(false, [](auto, const auto&) { return true; });
    ASSERT_TRUE(tap && tap->isEnabled());
    runToolOrFail("xmodmap", {"-e", "keycode 123 = NoSymbol", "-e", "keycode 200 = XF86AudioRaiseVolume"});
    ASSERT_TRUE(waitUntil([&] { return !tap->isEnabled(); }));
    tap->setEnabled(true);
    EXPECT_TRUE(tap->isEnabled());
    // Created after the remap so that it resolves raise volume to 200. Its grab then fails only if
    // the tap, once enabled again, holds the new keycode.
    OtherClient other;
    ASSERT_EQ(other.keycode(raiseVolume), 200);
    EXPECT_FALSE(other.grab(raiseVolume)) << "the key's new keycode is grabbed";
}
