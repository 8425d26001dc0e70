/*
 * Drives the activity bridge through the rig and checks which pills reach the notches, which are
 * held back and what else happens on the way. An input enters through a service's stream, a
 * platform double or a key press, and settle() lets it travel through the pill rules and the
 * coordinator. Results are read from the surface, the coordinator's slots, the doubles' records or
 * the log. Conditions the bridge must find at launch are set before start(), and changes it must
 * follow come after. Where a check follows a change without settle(), the effect has to be
 * immediate.
 */
#include "VumoNotch/ActivityBridgeRig.h"
#include "VumoNotch/PillRuleTesting.h"
#include "VumoNotch/shell/AppTick.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

using namespace vumo;
using app::rig::ActivityBridgeRig;
using app::rig::bar;
using app::rig::buds;
using app::rig::none;
using app::rig::percent;
using app::rig::symbol;
using app::rig::tinted;
using kit::ActivityKind;
using kit::ActivityPriority;
using kit::TintName;
using platform::MediaKey;
using services::BatteryEvent;
using services::BluetoothDevice;
using services::BluetoothEvent;

namespace {

// What a pill must carry; id and creation time are left out.
struct Pill {
    ActivityKind kind;
    ActivityPriority priority;
    // Tells pills of one kind apart where that matters: "nowPlaying-Song|Artist" changes with the
    // track, while volume pills share the key "sound".
    std::string dedupeKey;
    kit::ActivityGlyph leading;
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    kit::ActivityTrailing trailing;
    kit::TimeInterval duration;
    // Defaults to none, so rows whose pill carries no interaction can leave it out.
    std::optional<kit::ActivityInteraction> interaction = std::nullopt;
};

// Compares part by part and puts the row's name into each message, so a failing table row can be
// told from its neighbours. The glyph, the trailing part and the interaction are compared with ==,
// so their messages name the part instead of printing its value.
void expectPill(const kit::ActivityPayload& actual, const Pill& expected, const std::string& row) {
    EXPECT_EQ(actual.kind(), expected.kind) << row;
    EXPECT_EQ(actual.priority(), expected.priority) << row;
    EXPECT_EQ(actual.dedupeKey(), expected.dedupeKey) << row;
    EXPECT_TRUE(actual.leading() == expected.leading) << row << ": leading glyph";
    EXPECT_EQ(actual.title(), expected.title) << row;
    EXPECT_EQ(actual.subtitle(), expected.subtitle) << row;
    EXPECT_TRUE(actual.trailing() == expected.trailing) << row << ": trailing accessory";
    EXPECT_DOUBLE_EQ(actual.duration(), expected.duration) << row;
    EXPECT_TRUE(actual.interaction() == expected.interaction) << row << ": interaction";
}

const kit::ActivityInteraction openDrawer = kit::interaction::OpenRuda{kit::RudaTab::ruda};

// The last field says that an output exists; the outage test builds its empty state by hand with
// false there.
services::AudioState audioState(double volume, bool muted, std::string name,
                                services::AudioState::Transport t) {
    return {volume, muted, std::move(name), t, true};
}

// The artist is fixed, so the dedupe key follows from the title: "First" gives
// "nowPlaying-First|Artist". Without artwork the pill falls back to the music note.
services::NowPlayingState playing(QString title, bool isPlaying = true, std::optional<QByteArray> art = {}) {
    services::NowPlayingState state;
    state.isPlaying = isPlaying;
    state.title = title;
    state.artist = QStringLiteral("Artist");
    state.artwork = std::move(art);
    return state;
}

// Prepares the power source from which the remaining time is read. Its charge of 50 out of 100
// differs from the 0.42 of the plug-in event, which shows that the pill takes its percentage from
// the event.
void setRemaining(ActivityBridgeRig& rig, std::optional<double> seconds) {
    platform::PowerSourceDescription source;
    source.currentCapacity = 50;
    source.maxCapacity = 100;
    source.timeToEmpty = seconds;
    rig.power.sources = std::vector{source};
}

struct EventRow {
    std::string name;
    // Runs after start(), when the first audio and Focus states have been consumed.
    std::function<void(ActivityBridgeRig&)> feed;
    Pill pill;
};

} // namespace

// One row per stream: each reaches its pill rule, and the pill leaves by the one road.
TEST(ActivityBridgeTest, EveryStreamReachesItsPillAndTheRoad) {
    using T = services::AudioState::Transport;
    // The device row feeds two charges, 0.5 and 0.3, and expects the lower one. The playing row is
    // ambient and lasts an hour, whereas the volume and level pills leave after 1.5 seconds.
    const std::vector<EventRow> rows{
        {"volume",
         [](auto& r) { r.audio->states().yield(audioState(0.4, false, "Speakers", T::builtIn)); },
         {ActivityKind::sound, ActivityPriority::interrupt, "sound", symbol("speaker.wave.2.fill"),
          "Speakers", std::nullopt, bar(0.4), 1.5}},
        {"plugged in",
         [](auto& r) {
             // 11130 seconds: the odd 30 are dropped and the pill reads 3 hr 5 min.
             setRemaining(r, 3 * 3600 + 5 * 60 + 30);
             r.battery->events().yield(BatteryEvent::pluggedIn(0.42));
         },
         {ActivityKind::battery, ActivityPriority::queued, "battery-power",
          tinted("bolt.fill", TintName::sage), "Charging", "3 hr 5 min remaining", percent(0.42), 5}},
        {"focus on",
         [](auto& r) {
             r.focus->states().yield({true, "Work", "house.fill"});
         },
         {ActivityKind::focus, ActivityPriority::queued, "focus", tinted("house.fill", TintName::slate),
          "Work", "On", none, 5}},
        {"device connected",
         [](auto& r) { r.bluetooth->events().yield(BluetoothEvent::connected(buds(0.5, 0.3))); },
         {ActivityKind::connectivity, ActivityPriority::queued, "bt-AA:BB:CC:00:11:22",
          symbol("airpods.gen3"), "Buds", "Connected", percent(0.3), 5}},
        {"unlocked",
         [](auto& r) { r.locks.post(false); },
         {ActivityKind::idleLock, ActivityPriority::queued, "unlocked",
          tinted("lock.open.fill", TintName::sage), "Welcome back", std::nullopt, none, 2.5}},
        {"keep awake, indefinite",
         [](auto& r) { r.bridge->toggleKeepAwake(); },
         {ActivityKind::idleLock, ActivityPriority::interrupt, "keepAwake",
          tinted("cup.and.saucer.fill", TintName::amber), "Staying awake", "Until you turn it off", none, 2}},
        {"brightness after its key",
         [](auto& r) {
             // The key comes first, because a brightness level without a recent key press shows
             // nothing.
             r.pressKey(MediaKey::brightnessUp);
             r.brightness->states().yield({0.7, true, services::BrightnessState::Source::displayServices});
         },
         {ActivityKind::display, ActivityPriority::interrupt, "display", symbol("sun.max.fill"),
          "Built-in Display", std::nullopt, bar(0.7), 1.5}},
        {"keyboard after its key",
         [](auto& r) {
             r.pressKey(MediaKey::illuminationUp);
             r.keyboard->levels().yield(0.25);
         },
         {ActivityKind::keyboardBacklight, ActivityPriority::interrupt, "kbBacklight",
          symbol("keyboard.fill"), "Keyboard Brightness", std::nullopt, bar(0.25), 1.5}},
        {"playing with artwork",
         [](auto& r) { r.media.stream.yield(playing("Song", true, QByteArray("PNG"))); },
         {ActivityKind::nowPlaying, ActivityPriority::ambient, "nowPlaying-Song|Artist",
          kit::glyph::Artwork{kit::ImageData{'P', 'N', 'G'}}, "Song", "Artist", kit::trailing::Waveform{true},
          3600, openDrawer}},
    };
    // Each row gets a fresh rig, since a pill still showing or a state already seen would change
    // what the next row presents.
    for (const auto& row : rows) {
        ActivityBridgeRig rig;
        rig.start();
        ASSERT_TRUE(rig.presented.empty()) << row.name << ": the first audio and Focus states show nothing";
        row.feed(rig);
        rig.settle();
        // Fatal on failure, because back() on an empty list is undefined.
        ASSERT_EQ(rig.presented.size(), 1u) << row.name;
        expectPill(rig.presented.back(), row.pill, row.name);
    }
}

TEST(ActivityBridgeTest, KeepAwakeShowsItsEndTimeAndTurningItOffAllowsSleep) {
    ActivityBridgeRig rig;
    rig.settings.setKeepAwakeDuration(kit::KeepAwakeDurationSetting::oneHour);
    rig.start();
    // Toggling takes effect within the call, so the pill can be read without settle().
    rig.bridge->toggleKeepAwake();
    ASSERT_EQ(rig.presented.size(), 1u);
    // Computed from the rig's clock and converted to local time, as the pill's text is, so the
    // expectation does not depend on the machine's time zone.
    const auto end =
        QDateTime::fromSecsSinceEpoch(static_cast<qint64>(rig.clock.now().secondsSince1970()) + 3600);
    EXPECT_EQ(rig.presented[0].subtitle(), "Until " + end.toString(QStringLiteral("HH:mm")).toStdString());
    EXPECT_EQ(rig.assertions.held().size(), 1u);

    // The same call switches off again: it releases the inhibition and announces that with a pill
    // of its own under the same key.
    rig.bridge->toggleKeepAwake();
    ASSERT_EQ(rig.presented.size(), 2u);
    expectPill(rig.presented[1],
               {ActivityKind::idleLock, ActivityPriority::interrupt, "keepAwake",
                tinted("moon.zzz.fill", TintName::slate), "Sleep allowed", std::nullopt, none, 2},
               "off");
    EXPECT_TRUE(rig.assertions.held().empty());

    // A refused inhibition is not announced as staying awake, and says why.
    rig.assertions.grant = false;
    // The two toggles before have left keep-awake off, so this one tries to switch it on and meets
    // the refusal.
    rig.bridge->toggleKeepAwake();
    ASSERT_EQ(rig.presented.size(), 3u);
    EXPECT_EQ(rig.presented[2].title(), "Can't keep awake");
    EXPECT_EQ(rig.presented[2].subtitle(), "No screen saver service or logind answered");
}

TEST(ActivityBridgeTest, StartSwallowsTheStatesTheMachineIsAlreadyIn) {
    ActivityBridgeRig rig;
    // Set before start(), so the Focus service finds it as its first state.
    rig.doNotDisturb.enabled = true;
    rig.start();
    EXPECT_TRUE(rig.presented.empty()) << "no pill for the volume and the Focus found at launch";
    EXPECT_TRUE(rig.coordinator.focusActive()) << "a Focus on at launch closes the gate from the first state";
    EXPECT_TRUE(rig.bridge->focusIsActive());
    // The Focus holds media pills back at this point, so a missing pill would prove nothing by
    // itself. The log line is what shows that the first track was taken as already playing.
    rig.media.stream.yield(playing("First"));
    rig.settle();
    EXPECT_EQ(rig.logLines().filter(QStringLiteral("media primed, suppressing first pill")).size(), 1);

    rig.doNotDisturb.enabled = false;
    // Changing the flag alone tells nobody; post() is the notification that makes the service look
    // again.
    rig.doNotDisturb.post();
    rig.settle();
    ASSERT_EQ(rig.presented.size(), 1u);
    EXPECT_EQ(rig.presented[0].subtitle(), "Off");
    // Differs from the 0.5 the rig starts at, so it counts as a change.
    rig.audioHardware.changeVolume(1, 0.75);
    rig.settle();
    ASSERT_EQ(rig.presented.size(), 2u);
    EXPECT_EQ(rig.presented[1].kind(), ActivityKind::sound);
    EXPECT_TRUE(rig.presented[1].trailing() == bar(0.75));

    // The volume pill is still current, so the new track lands in the queue. Its 10 seconds are
    // the inactivity timeout as long as the settings name no other.
    rig.media.stream.yield(playing("Second"));
    rig.settle();
    ASSERT_EQ(rig.coordinator.queue().size(), 1u) << "the next track's pill waits behind the volume";
    EXPECT_EQ(rig.coordinator.queue()[0].dedupeKey(), "nowPlaying-Second|Artist");
    EXPECT_EQ(rig.coordinator.queue()[0].priority(), ActivityPriority::queued);
    EXPECT_DOUBLE_EQ(rig.coordinator.queue()[0].duration(), 10);
}

// The sound server going away leaves no output (the empty state); its return brings the sink back.
// Neither is a volume change: only a level other than the one last seen shows.
TEST(ActivityBridgeTest, TheSoundServersOutageShowsNoPillAndItsReturnOnlyANewLevel) {
    using T = services::AudioState::Transport;
    // The last field is false: there is no output. The level of 0 beside it must not be taken for
    // a volume of zero.
    const services::AudioState gone{0, false, "", T::builtIn, false};
    const auto speakers = [](double v) { return audioState(v, false, "Speakers", T::builtIn); };
    // The field pills lists the levels expected to show, in order. The bridge has already seen 0.5
    // at start, so a return at 0.5 is no change and one at 0.8 is. In the last row 0.3 shows once,
    // and its return after the outage does not repeat it.
    const struct {
        std::string name;
        std::vector<services::AudioState> states;
        std::vector<double> pills;
    } rows[]{
        {"back at the same level", {gone, speakers(0.5)}, {}},
        {"gone twice", {gone, gone, speakers(0.5)}, {}},
        {"back at another level", {gone, speakers(0.8)}, {0.8}},
        {"a change after the return", {gone, speakers(0.5), speakers(0.3)}, {0.3}},
        {"a change before the outage", {speakers(0.3), gone, speakers(0.3)}, {0.3}},
    };
    for (const auto& row : rows) {
        ActivityBridgeRig rig;
        rig.start();
        for (const auto& state : row.states) {
            rig.audio->states().yield(state);
            // Settled after each state, so the bridge handles the outage on its own before the
            // next state arrives.
            rig.settle();
        }
        ASSERT_EQ(rig.presented.size(), row.pills.size()) << row.name;
        for (std::size_t i = 0; i < row.pills.size(); ++i) {
            EXPECT_TRUE(rig.presented[i].trailing() == bar(row.pills[i])) << row.name;
        }
    }
}

TEST(ActivityBridgeTest, DuringAFocusOnlyHudBatteryAndDevicePillsPass) {
    ActivityBridgeRig rig;
    rig.start();
    rig.focus->states().yield({true, "Sleep", "bed.double.fill"});
    rig.settle();
    ASSERT_EQ(rig.presented.size(), 1u) << "the pill announcing the Focus passes its own gate";
    EXPECT_EQ(rig.presented[0].subtitle(), "On");
    EXPECT_TRUE(rig.coordinator.focusActive());
    EXPECT_EQ(rig.bridge->buddyMood(), kit::BuddyMood::asleep);

    // Empties the current slot, so that a pill missing below was stopped by the gate and not
    // merely queued behind the Focus pill.
    rig.coordinator.dismissCurrent();
    rig.locks.post(false);
    rig.media.stream.yield(playing("Song"));
    rig.settle();
    EXPECT_EQ(rig.presented.size(), 1u) << "unlock and media pills are held back";

    // Volume is one of the kinds the gate lets through, so this pill shows although the Focus is
    // still on.
    rig.audio->states().yield(audioState(0.6, false, "Speakers", services::AudioState::Transport::builtIn));
    rig.settle();
    ASSERT_EQ(rig.presented.size(), 2u);
    EXPECT_EQ(rig.presented[1].kind(), ActivityKind::sound);

    // The volume pill is still showing, so the Off pill waits in the queue instead of being
    // presented.
    rig.focus->states().yield({false, "Sleep", "bed.double.fill"});
    rig.settle();
    EXPECT_FALSE(rig.coordinator.focusActive());
    ASSERT_EQ(rig.coordinator.queue().size(), 1u) << "the Off pill passes the opened gate";
    EXPECT_EQ(rig.coordinator.queue()[0].subtitle(), "Off");
}

namespace {

// One key press and what it may touch. An empty write means that the device must receive no write,
// not that the value goes unchecked.
struct KeyRow {
    std::string name;
    // True asks for the keys to be taken over; false just listens and leaves the step to the
    // desktop.
    bool intercept;
    MediaKey key;
    bool fine;
    std::function<void(ActivityBridgeRig&)> setup;
    bool swallowed;
    std::optional<double> volumeWrite;
    std::optional<float> brightnessWrite;
    std::optional<float> backlightWrite;
};

} // namespace

TEST(ActivityBridgeTest, MediaKeysStepTheLevelOnlyWhenInterceptingAndSomethingCanChange) {
    const auto nothing = [](ActivityBridgeRig&) {};
    const auto volumeAt = [](double v) {
        return [v](ActivityBridgeRig& r) { r.audioHardware.changeVolume(1, v); };
    };
    // A full step is 1/16 and a fine one 1/64: from 0.5, volume up gives 0.5625, fine volume up
    // 0.515625 and fine brightness down 0.484375. Results stay within 0 and 1, so 0.02 goes down
    // to 0. At the top the key is still swallowed and 1.0 is written again, whereas a key whose
    // level cannot be read passes through without a write.
    const std::vector<KeyRow> rows{
        {"volume up", true, MediaKey::soundUp, false, nothing, true, 0.5625, {}, {}},
        {"fine volume up", true, MediaKey::soundUp, true, nothing, true, 0.515625, {}, {}},
        {"volume down", true, MediaKey::soundDown, false, nothing, true, 0.4375, {}, {}},
        {"volume up at the top", true, MediaKey::soundUp, false, volumeAt(1.0), true, 1.0, {}, {}},
        {"volume down at the bottom", true, MediaKey::soundDown, false, volumeAt(0.02), true, 0.0, {}, {}},
        {"fixed-level output",
         true,
         MediaKey::soundUp,
         false,
         [](auto& r) {
             // An output without a volume level, made the default, leaves the key nothing to
             // change.
             r.audioHardware.addDevice(
                 {2, "Line out", platform::AudioTransport::usb, std::nullopt, false, {2}});
             r.audioHardware.changeDefault(2);
         },
         false,
         {},
         {},
         {}},
        {"mute", true, MediaKey::mute, false, nothing, false, {}, {}, {}},
        {"play", true, MediaKey::play, false, nothing, false, {}, {}, {}},
        {"next", true, MediaKey::next, false, nothing, false, {}, {}, {}},
        {"brightness up", true, MediaKey::brightnessUp, false, nothing, true, {}, 0.5625f, {}},
        {"fine brightness down", true, MediaKey::brightnessDown, true, nothing, true, {}, 0.484375f, {}},
        {"brightness unreadable",
         true,
         MediaKey::brightnessUp,
         false,
         [](auto& r) { r.display.level.reset(); },
         false,
         {},
         {},
         {}},
        {"backlight down", true, MediaKey::illuminationDown, false, nothing, true, {}, {}, 0.4375f},
        {"backlight missing",
         true,
         MediaKey::illuminationUp,
         false,
         [](auto& r) { r.backlight.reader = false; },
         false,
         {},
         {},
         {}},
        {"listening: volume", false, MediaKey::soundUp, false, nothing, false, {}, {}, {}},
        {"listening: brightness", false, MediaKey::brightnessUp, false, nothing, false, {}, {}, {}},
        {"listening: backlight", false, MediaKey::illuminationUp, false, nothing, false, {}, {}, {}},
    };
    for (const auto& row : rows) {
        ActivityBridgeRig rig;
        rig.settings.setSuppressSystemHUD(row.intercept);
        // Runs before start(), so the services meet the changed device or the missing level as the
        // state of the machine.
        row.setup(rig);
        rig.start();
        // Checked first, because a tap in the wrong mode would let rows that expect no write pass
        // for the wrong reason.
        ASSERT_EQ(rig.bridge->tapStatus(), services::EventTapService::Status::running(
                                               row.intercept ? services::EventTapService::Mode::intercept
                                                             : services::EventTapService::Mode::listen))
            << row.name;
        // Volume writes are counted from here, so entries already in the hardware's record do not
        // matter.
        const auto writesBefore = rig.audioHardware.volumeWrites().size();
        rig.pressKey(row.key, row.fine);
        EXPECT_EQ(rig.lastKeySwallowed, row.swallowed) << row.name;
        const auto& volumeWrites = rig.audioHardware.volumeWrites();
        if (row.volumeWrite) {
            ASSERT_EQ(volumeWrites.size(), writesBefore + 1) << row.name;
            EXPECT_DOUBLE_EQ(volumeWrites.back().second, *row.volumeWrite) << row.name;
        } else {
            EXPECT_EQ(volumeWrites.size(), writesBefore) << row.name;
        }
        // Comparing floats exactly works here, because multiples of 1/64 have an exact binary
        // form.
        EXPECT_EQ(rig.display.writes,
                  row.brightnessWrite ? std::vector{*row.brightnessWrite} : std::vector<float>{})
            << row.name;
        EXPECT_EQ(rig.backlight.writes,
                  row.backlightWrite ? std::vector{*row.backlightWrite} : std::vector<float>{})
            << row.name;
    }
}

TEST(ActivityBridgeTest, KeysPassWhenHudReplacementLacksAccessibilityOrTheEditionIsSandboxed) {
    ActivityBridgeRig rig;
    rig.settings.setSuppressSystemHUD(true);
    // The setting asks for interception, but without accessibility the tap falls back to
    // listening, and then the key must not step the volume.
    rig.tapSystem.accessibility = false;
    rig.start();
    EXPECT_EQ(rig.bridge->tapStatus(),
              services::EventTapService::Status::running(services::EventTapService::Mode::listen));
    rig.pressKey(MediaKey::soundUp);
    EXPECT_TRUE(rig.audioHardware.volumeWrites().empty());

    // A second rig: in the sandboxed edition no tap is created, and the status stays at stopped.
    ActivityBridgeRig sandboxed;
    sandboxed.sandboxed = true;
    sandboxed.start();
    EXPECT_FALSE(sandboxed.tapSystem.hasTap());
    EXPECT_EQ(sandboxed.bridge->tapStatus(), services::EventTapService::Status::stopped());
    EXPECT_EQ(sandboxed.logLines().filter(QStringLiteral("event tap skipped")).size(), 1);
}

TEST(ActivityBridgeTest, TheTapFallingBackToListeningStopsTheHandlerFromStepping) {
    ActivityBridgeRig rig;
    rig.settings.setSuppressSystemHUD(true);
    rig.start();
    // The service is restarted past the bridge while the setting still asks for interception. The
    // handler must therefore go by the mode the tap is in; going by the setting, it would step a
    // level that the desktop steps as well.
    rig.eventTap->stop();
    rig.eventTap->start(services::EventTapService::Mode::listen);
    rig.pressKey(MediaKey::soundUp);
    EXPECT_TRUE(rig.audioHardware.volumeWrites().empty());
}

TEST(ActivityBridgeTest, LevelChangesBecomePillsOnlyWithinTheKeyWindow) {
    ActivityBridgeRig rig;
    rig.start();
    // The poller reports a new level every 0.2 s; auto-brightness moves it without a key.
    const auto poll = [&](float level) {
        rig.display.level = level;
        rig.backlight.level = level;
        rig.scheduler.advance(0.2);
        rig.brightnessQueue.runPending();
        rig.keyboardQueue.runPending();
        rig.settle();
    };
    poll(0.3f);
    EXPECT_TRUE(rig.presented.empty());

    rig.pressKey(MediaKey::brightnessUp); // listening: the desktop steps the level itself
    // Moves the clock without a poll; the 0.2 s inside poll() then bring the age of the key to 0.9
    // s.
    rig.clock.advance(0.7);
    poll(0.4f); // 0.9 s after the key
    ASSERT_EQ(rig.presented.size(), 1u);
    EXPECT_EQ(rig.presented[0].kind(), ActivityKind::display);
    EXPECT_TRUE(rig.presented[0].trailing() == bar(0.4f));
    poll(0.5f); // 1.1 s
    EXPECT_EQ(rig.presented.size(), 2u);
    // The window has closed somewhere between 1.1 and 1.3 s after the key, so this level is
    // treated like one that auto-brightness set.
    poll(0.6f); // 1.3 s
    EXPECT_EQ(rig.presented.size(), 2u);

    // Each kind of key has its own time stamp. This one opens the window for the backlight, while
    // the brightness key is 1.5 s old when the next poll reports.
    rig.pressKey(MediaKey::illuminationDown);
    poll(0.7f);
    ASSERT_EQ(rig.presented.size(), 3u) << "only the keyboard pill: the brightness stamp is too old";
    EXPECT_EQ(rig.presented[2].kind(), ActivityKind::keyboardBacklight);
}

// A rule the settings silence sends nothing down the road, nor into the coordinator.
TEST(ActivityBridgeTest, SilencedPillsNeverReachTheRoad) {
    struct Row {
        std::string name;
        std::function<void(kit::SettingsStore&)> set;
        std::function<void(ActivityBridgeRig&)> feed;
    };
    // Under the default settings each of these feeds gives a pill, as the table of streams above
    // shows, so a missing one is the setting's doing.
    const std::vector<Row> rows{
        {"sound off", [](auto& s) { s.setSoundEnabled(false); },
         [](auto& r) {
             r.audio->states().yield(
                 audioState(0.3, false, "Speakers", services::AudioState::Transport::builtIn));
         }},
        {"display off", [](auto& s) { s.setDisplayEnabled(false); },
         [](auto& r) {
             // Pressed so that the level falls into its key window and the setting alone can
             // silence it.
             r.pressKey(MediaKey::brightnessUp);
             r.brightness->states().yield({0.3, true, services::BrightnessState::Source::displayServices});
         }},
        {"devices off", [](auto& s) { s.setConnectivityEnabled(false); },
         [](auto& r) { r.bluetooth->events().yield(BluetoothEvent::connected(buds(0.5))); }},
        {"now playing off", [](auto& s) { s.setNowPlayingEnabled(false); },
         [](auto& r) { r.media.stream.yield(playing("Song")); }},
    };
    for (const auto& row : rows) {
        ActivityBridgeRig rig;
        row.set(rig.settings);
        rig.start();
        row.feed(rig);
        rig.settle();
        EXPECT_TRUE(rig.presented.empty()) << row.name;
        // Looks behind the surface as well, because a payload could sit in one of the
        // coordinator's slots without having been presented.
        EXPECT_FALSE(rig.coordinator.current() || rig.coordinator.ambient()) << row.name;
    }
}

TEST(ActivityBridgeTest, SwitchedOffPillsKeepTheirSideEffects) {
    ActivityBridgeRig rig;
    // Both pills are off, yet the Focus gate, the now-playing callback and the stored playback
    // state have to go on working.
    rig.settings.setFocusEnabled(false);
    rig.settings.setNowPlayingEnabled(false);
    rig.start();
    rig.focus->states().yield({true, "Work", "moon.fill"});
    rig.media.stream.yield(playing("Song"));
    rig.settle();
    EXPECT_TRUE(rig.presented.empty());
    EXPECT_TRUE(rig.coordinator.focusActive()) << "the Focus gate still closes";
    ASSERT_EQ(rig.nowPlayingCalls.size(), 1u) << "the notches still learn what plays";
    EXPECT_TRUE(rig.bridge->nowPlaying().isPlaying);
}

TEST(ActivityBridgeTest, TurningNowPlayingOffClearsItsPillAtOnce) {
    ActivityBridgeRig rig;
    rig.start();
    rig.media.stream.yield(playing("Song"));
    rig.settle();
    ASSERT_TRUE(rig.coordinator.current());
    // The bridge must react inside the setter, clearing both the shown pill and the ambient slot
    // behind it. A pill left in the ambient slot would come back later.
    rig.settings.setNowPlayingEnabled(false);
    EXPECT_FALSE(rig.coordinator.current());
    EXPECT_FALSE(rig.coordinator.ambient());
    // With nothing left to show, the surface is told once that the activity is over.
    EXPECT_EQ(rig.timedOut, 1);
}

TEST(ActivityBridgeTest, NewTrackPillsFollowThePeekSetting) {
    for (const bool peek : {true, false}) {
        ActivityBridgeRig rig;
        rig.settings.setNowPlayingPeekOnChange(peek);
        rig.settings.setInactivityTimeout(7);
        rig.start();
        rig.media.stream.yield(playing("One"));
        // Both tracks are delivered by the one settle(). The first gives the ambient pill either
        // way; the second adds a peek when the setting is on.
        rig.media.stream.yield(playing("Two"));
        rig.settle();
        ASSERT_EQ(rig.presented.size(), peek ? 2u : 1u) << peek;
        if (peek) {
            // The peek is queued rather than ambient, and it lasts the 7 seconds of the inactivity
            // timeout set above instead of an hour.
            expectPill(rig.presented[1],
                       {ActivityKind::nowPlaying, ActivityPriority::queued, "nowPlaying-Two|Artist",
                        symbol("music.note"), "Two", "Artist", kit::trailing::Waveform{true}, 7, openDrawer},
                       "new track");
        }
    }
}

// The player's window in front keeps the playing pill and the new track's peek away while the
// setting is on; the pill returns when another window comes to the front or the setting goes off.
TEST(ActivityBridgeTest, ThePlayingPillStaysAwayWhileThePlayerIsInFront) {
    ActivityBridgeRig rig;
    rig.settings.setNowPlayingHideWhileSourceActive(true);
    rig.start();
    // Adds the application identifier that is compared with the one of the window in front;
    // playing() leaves it unset.
    auto song = [](QString title) {
        auto state = playing(std::move(title));
        state.bundleIdentifier = QStringLiteral("mpv");
        return state;
    };
    rig.media.stream.yield(song("One"));
    rig.settle();
    ASSERT_TRUE(rig.coordinator.current());

    rig.frontmost.activate(QStringLiteral("mpv"));
    EXPECT_FALSE(rig.coordinator.current()) << "hidden at once";
    EXPECT_FALSE(rig.coordinator.ambient());
    // Counted after the hiding, so that just the new track is measured against it.
    const std::size_t presented = rig.presented.size();
    rig.media.stream.yield(song("Two"));
    rig.settle();
    EXPECT_EQ(rig.presented.size(), presented) << "no peek either";
    EXPECT_FALSE(rig.coordinator.current());

    // The second track arrived while the pill was hidden, and it is the one that returns: the
    // bridge keeps the latest state even when it shows nothing.
    rig.frontmost.activate(QStringLiteral("org.gnome.Nautilus"));
    ASSERT_TRUE(rig.coordinator.current()) << "back when the player leaves the front";
    EXPECT_EQ(rig.coordinator.current()->title(), "Two");

    rig.frontmost.activate(QStringLiteral("mpv"));
    ASSERT_FALSE(rig.coordinator.current());
    rig.settings.setNowPlayingHideWhileSourceActive(false);
    EXPECT_TRUE(rig.coordinator.current()) << "the setting's change holds at once";
}

TEST(ActivityBridgeTest, PausingTurnsTheShownPlayingPillIntoAPausedOne) {
    ActivityBridgeRig rig;
    rig.start();
    rig.media.stream.yield(playing("Song"));
    // The same track, no longer playing: the dedupe key stays, the waveform stops and the duration
    // drops from an hour to 10 seconds.
    rig.media.stream.yield(playing("Song", false));
    rig.settle();
    ASSERT_EQ(rig.presented.size(), 2u);
    expectPill(rig.presented[1],
               {ActivityKind::nowPlaying, ActivityPriority::ambient, "nowPlaying-Song|Artist",
                symbol("music.note"), "Song", "Artist", kit::trailing::Waveform{false}, 10, openDrawer},
               "paused");
    // The paused pill stands in the current slot alone. Were playback still in the ambient slot,
    // it would show again once the paused pill ended.
    EXPECT_FALSE(rig.coordinator.ambient());
    rig.clock.advance(10);
    // True reports that this tick changed what is shown: the 10 seconds are up exactly now.
    EXPECT_TRUE(rig.coordinator.tick());
    EXPECT_FALSE(rig.coordinator.current()) << "the paused pill ends and the notch closes";

    // Resuming while another pill shows only refills the ambient slot.
    rig.battery->events().yield(BatteryEvent::charged());
    // The battery event went first, so its pill occupies the current slot when playback resumes.
    rig.media.stream.yield(playing("Song"));
    rig.settle();
    EXPECT_EQ(rig.coordinator.current()->kind(), ActivityKind::battery);
    ASSERT_TRUE(rig.coordinator.ambient());
    EXPECT_TRUE(rig.coordinator.ambient()->trailing() ==
                kit::ActivityTrailing{kit::trailing::Waveform{true}});
}

TEST(ActivityBridgeTest, ThresholdsFollowTheSettingsInPercent) {
    ActivityBridgeRig rig;
    // The settings hold percent and the services fractions, so 35 has to arrive as 0.35.
    rig.settings.setBatteryLowThreshold(35);
    rig.settings.setConnectivityLowThreshold(10);
    rig.start();
    EXPECT_DOUBLE_EQ(rig.battery->lowBatteryThreshold(), 0.35);
    EXPECT_DOUBLE_EQ(rig.bluetooth->lowBatteryThreshold(), 0.10);
    // Changed while the bridge runs, the thresholds must reach the services within the setter,
    // without a restart.
    rig.settings.setBatteryLowThreshold(15);
    rig.settings.setConnectivityLowThreshold(40);
    EXPECT_DOUBLE_EQ(rig.battery->lowBatteryThreshold(), 0.15);
    EXPECT_DOUBLE_EQ(rig.bluetooth->lowBatteryThreshold(), 0.40);
}

TEST(ActivityBridgeTest, LockAndUnlockPlayTheirSoundsAndOnlyUnlockingShowsAPill) {
    struct Row {
        bool sounds;
        bool showUnlock;
        std::vector<std::string> played;
        std::size_t pills;
    };
    // The two switches are independent: "Tink" for locking and "Pop" for unlocking play whether or
    // not the unlock pill is shown, and the pill appears without the sounds.
    for (const auto& row : std::vector<Row>{
             {true, true, {"Tink", "Pop"}, 1}, {false, true, {}, 1}, {true, false, {"Tink", "Pop"}, 0}}) {
        ActivityBridgeRig rig;
        rig.settings.setLockSoundsEnabled(row.sounds);
        rig.settings.setShowLockActivity(row.showUnlock);
        rig.start();
        rig.locks.post(true);
        EXPECT_TRUE(rig.presented.empty());
        rig.locks.post(false);
        EXPECT_EQ(rig.sounds.played, row.played);
        EXPECT_EQ(rig.presented.size(), row.pills);
    }
}

TEST(ActivityBridgeTest, BluetoothStartsThreeSecondsAfterTheRestUnlessSwitchedOff) {
    {
        ActivityBridgeRig rig;
        rig.start();
        EXPECT_EQ(rig.bluetoothStack.connectRegistrations(), 0u);
        // Stops just short of the delay; the 0.1 s that follow complete the 3 seconds.
        rig.scheduler.advance(2.9);
        EXPECT_EQ(rig.bluetoothStack.connectRegistrations(), 0u);
        rig.scheduler.advance(0.1);
        EXPECT_EQ(rig.bluetoothStack.connectRegistrations(), 1u);
        EXPECT_EQ(rig.bridge->bluetoothStatus(), services::BluetoothService::StartResult::started);
    }
    {
        ActivityBridgeRig rig;
        rig.settings.setActivitiesEnabled(false);
        rig.start();
        rig.scheduler.advance(5);
        EXPECT_EQ(rig.bluetoothStack.connectRegistrations(), 0u);
        // No start is attempted, so the status keeps the value it has before one.
        EXPECT_EQ(rig.bridge->bluetoothStatus(), services::BluetoothService::StartResult::needsPermission);
    }
    {
        ActivityBridgeRig rig;
        // The development switch keeps Bluetooth from starting as the setting does, and leaves a
        // line in the log that says so.
        rig.switches.noBluetooth = true;
        rig.start();
        rig.scheduler.advance(5);
        EXPECT_EQ(rig.bluetoothStack.connectRegistrations(), 0u);
        EXPECT_EQ(rig.logLines().filter(QStringLiteral("bluetooth start skipped (VUMO_NO_BT)")).size(), 1);
    }
}

// Bluetooth that comes after the bridge gave up is used at once, and its loss asks for it again.
TEST(ActivityBridgeTest, BluetoothFollowsTheSystemsBluetoothComingAndGoing) {
    using StartResult = services::BluetoothService::StartResult;
    const platform::BluetoothDeviceRecord record{"AA:BB", "Headset", "Headset", true};

    ActivityBridgeRig rig;
    // Not determined at launch, so the delayed start will find no Bluetooth it may use.
    rig.bluetoothStack.authorizationState = platform::BluetoothAuthorization::notDetermined;
    rig.start();
    int told = 0;
    // Kept in a variable for the whole test, because dropping the subscription would end the
    // count.
    const auto watch = rig.bridge->observeBluetoothStatus([&told] { ++told; });
    // Bluetooth that arrives inside the delay starts nothing early. It leaves again before the
    // delay runs out, so the delayed start fails.
    rig.bluetoothStack.changeAuthorization(platform::BluetoothAuthorization::allowedAlways);
    EXPECT_EQ(rig.bluetoothStack.connectRegistrations(), 0u) << "the delayed start has not run yet";
    rig.bluetoothStack.changeAuthorization(platform::BluetoothAuthorization::notDetermined);
    rig.scheduler.advance(app::ActivityBridge::bluetoothStartDelay);
    ASSERT_EQ(rig.bridge->bluetoothStatus(), StartResult::needsPermission);
    // The failed start leaves the status at the value it already had, so the observers are not
    // called.
    EXPECT_EQ(told, 0);

    // The delayed start is over by now, so the bridge reacts to the change itself and within the
    // call.
    rig.bluetoothStack.changeAuthorization(platform::BluetoothAuthorization::allowedAlways);
    EXPECT_EQ(rig.bridge->bluetoothStatus(), StartResult::started);
    EXPECT_EQ(told, 1);
    rig.bluetoothStack.changeAuthorization(platform::BluetoothAuthorization::allowedAlways);
    EXPECT_EQ(rig.bluetoothStack.connectRegistrations(), 1u) << "a second notice starts nothing twice";
    EXPECT_EQ(told, 1);
    rig.bluetoothStack.connect(record);
    // The pill for a connected device comes after this delay, so time has to pass before settle()
    // can deliver it.
    rig.scheduler.advance(services::BluetoothService::batteryDelay);
    rig.settle();
    ASSERT_EQ(rig.presented.size(), 1u) << "a device connecting now gives its pill";
    EXPECT_EQ(rig.presented[0].kind(), ActivityKind::connectivity);

    rig.bluetoothStack.changeAuthorization(platform::BluetoothAuthorization::notDetermined);
    EXPECT_EQ(rig.bridge->bluetoothStatus(), StartResult::needsPermission);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(rig.bluetoothStack.connectRegistrations(), 0u) << "nothing listens to the Bluetooth that left";

    // Bluetooth the user switched off in the settings is not started by its coming either.
    ActivityBridgeRig off;
    off.settings.setActivitiesEnabled(false);
    off.bluetoothStack.authorizationState = platform::BluetoothAuthorization::notDetermined;
    off.start();
    // The delay is let pass first; otherwise the missing start could be due to the wait and not to
    // the setting.
    off.scheduler.advance(app::ActivityBridge::bluetoothStartDelay);
    off.bluetoothStack.changeAuthorization(platform::BluetoothAuthorization::allowedAlways);
    EXPECT_EQ(off.bluetoothStack.connectRegistrations(), 0u);
}

// With the user's leave, the playing pill shows the Focus in place of its waveform from the moment
// the Focus starts until it ends, also when Focus pills are off.
TEST(ActivityBridgeTest, AFocusReplacesThePlayingPillsWaveformWhileItLasts) {
    const kit::ActivityTrailing moon = kit::trailing::Symbol{"moon.fill", TintName::slate};
    const kit::ActivityTrailing waveform = kit::trailing::Waveform{true};
    for (const bool focusPills : {true, false}) {
        SCOPED_TRACE(focusPills ? "with Focus pills" : "without Focus pills");
        ActivityBridgeRig rig;
        rig.settings.setFocusReplaceWaveform(true);
        rig.settings.setFocusEnabled(focusPills);
        rig.start();
        rig.media.stream.yield(playing("Song"));
        rig.settle();
        ASSERT_TRUE(rig.coordinator.ambient());
        EXPECT_TRUE(rig.coordinator.ambient()->trailing() == waveform);

        // A Focus without a name still has its symbol, and the symbol is what takes the waveform's
        // place.
        rig.focus->states().yield({true, std::nullopt, "moon.fill"});
        rig.settle();
        ASSERT_TRUE(rig.coordinator.ambient());
        EXPECT_TRUE(rig.coordinator.ambient()->trailing() == moon);
        // With Focus pills on, the current slot may hold the Focus's own pill, so in that round
        // just the ambient slot is checked.
        if (!focusPills) {
            ASSERT_TRUE(rig.coordinator.current());
            EXPECT_TRUE(rig.coordinator.current()->trailing() == moon) << "the shown pill changes at once";
        }
        rig.focus->states().yield({false, std::nullopt, "moon.fill"});
        rig.settle();
        EXPECT_TRUE(rig.coordinator.ambient()->trailing() == waveform);
    }

    // Not asked for: the waveform stays.
    ActivityBridgeRig rig;
    rig.start();
    rig.media.stream.yield(playing("Song"));
    rig.focus->states().yield({true, "Work", "briefcase.fill"});
    rig.settle();
    EXPECT_TRUE(rig.coordinator.ambient()->trailing() == waveform);
}

TEST(ActivityBridgeTest, StopEndsTheConsumersAndReleasesKeepAwake) {
    ActivityBridgeRig rig;
    rig.start();
    rig.bridge->toggleKeepAwake();
    ASSERT_EQ(rig.assertions.held().size(), 1u);
    // The keep-awake pill is already in the list, so the later check compares with this number
    // instead of zero.
    const auto shown = rig.presented.size();

    rig.bridge->stop();
    EXPECT_TRUE(rig.assertions.held().empty());
    EXPECT_EQ(rig.media.stops, 1);
    // The stream still accepts a state after stop(), but nothing is left to turn it into a pill.
    rig.audio->states().yield(audioState(0.9, false, "Speakers", services::AudioState::Transport::builtIn));
    rig.settle();
    EXPECT_EQ(rig.presented.size(), shown);

    EXPECT_FALSE(rig.eventStore.changeHandler) << "the calendar no longer follows the store";
    const auto fetches = rig.eventStore.queries.size();
    // Two full intervals, long enough for a refresh timer that survived stop() to fire.
    rig.scheduler.advance(2 * services::CalendarService::refreshInterval);
    rig.settle();
    EXPECT_EQ(rig.eventStore.queries.size(), fetches) << "nor reads it every 300 s";
}

TEST(ActivityBridgeTest, HeldPayloadsAreTracedAndNeverPresented) {
    ActivityBridgeRig rig;
    rig.start();
    rig.battery->events().yield(BatteryEvent::charged());
    // Comes while the charged pill is showing and is not presented; the log marks such a payload
    // as held.
    rig.battery->events().yield(BatteryEvent::lowPowerMode(false));
    rig.settle();
    EXPECT_EQ(rig.presented.size(), 1u);
    const auto lines = rig.logLines();
    EXPECT_EQ(lines.filter(QStringLiteral("emit battery prio=queued \u2192 present")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("emit battery prio=queued \u2192 held")).size(), 1);
}

TEST(ActivityBridgeTest, BuddyMoodFollowsFocusKeepAwakeBatteryAndPlayback) {
    ActivityBridgeRig rig;
    rig.start();
    EXPECT_EQ(rig.bridge->buddyMood(), kit::BuddyMood::idle);
    rig.media.stream.yield(playing("Song"));
    rig.settle();
    EXPECT_EQ(rig.bridge->buddyMood(), kit::BuddyMood::listening);

    // The song goes on playing, so tired has to outrank listening. Keep-awake then outranks the
    // low battery in turn.
    platform::PowerSourceDescription low;
    low.currentCapacity = 20;
    low.maxCapacity = 100;
    rig.power.sources = std::vector{low};
    // No battery event was sent, so the mood must read the power source at the moment it is asked
    // for.
    EXPECT_EQ(rig.bridge->buddyMood(), kit::BuddyMood::tired);
    rig.bridge->toggleKeepAwake();
    EXPECT_EQ(rig.bridge->buddyMood(), kit::BuddyMood::caffeinated);
}

namespace {

// Puts an event `startsIn` seconds from now into the store and lets the calendar read it.
void addEvent(ActivityBridgeRig& rig, const QString& id, const QString& title, kit::TimeInterval startsIn) {
    rig.eventStore.events.push_back(
        app::rig::CalendarStoreDouble::timedEvent(id, title, rig.clock.now() + startsIn));
    // Empty before start() and after stop(), when nobody follows the store.
    if (rig.eventStore.changeHandler) {
        rig.eventStore.changeHandler();
    }
    // The change makes the calendar fetch again, and without settle() the store's answer would
    // stay pending.
    rig.settle();
}

// Counts presented and held pills alike, since both are logged when emitted. The log is read back
// for 200 lines at most, which bounds the count.
qsizetype calendarEmits(const ActivityBridgeRig& rig) {
    return rig.logLines().filter(QStringLiteral("emit calendar ")).size();
}

} // namespace

TEST(ActivityBridgeTest, AnUpcomingEventIsAnnouncedOnceTheCalendarIsReadAndOnlyOnce) {
    ActivityBridgeRig rig;
    // 150 seconds ahead lies within the default lead of five minutes and reads as 2 minutes, the
    // half minute being dropped.
    rig.eventStore.events.push_back(app::rig::CalendarStoreDouble::timedEvent(
        QStringLiteral("standup"), QStringLiteral("Standup"), rig.clock.now() + 150));
    // The store is asked but does not answer yet, so there is no event to check at start.
    rig.eventStore.holding = true;
    rig.start();
    EXPECT_EQ(calendarEmits(rig), 0) << "the first check waits for the calendar's first read";

    rig.eventStore.holding = false;
    rig.settle();
    ASSERT_EQ(rig.presented.size(), 1u);
    expectPill(rig.presented[0],
               {ActivityKind::calendar, ActivityPriority::queued, "calendar-standup",
                tinted("calendar", TintName::sage), "Standup", "in 2 min", none, 6, openDrawer},
               "upcoming");

    // 90 seconds remain, so the event is still within its lead. What prevents a second pill is the
    // memory of having announced it.
    rig.clock.advance(60);
    rig.bridge->checkUpcomingEvent();
    EXPECT_EQ(calendarEmits(rig), 1) << "an event is announced once";

    // A meeting that comes due while an earlier one is still ahead is announced all the same.
    addEvent(rig, QStringLiteral("review"), QStringLiteral("Review"), 100);
    // Frees the current slot; otherwise the new pill would wait in the queue and the last one
    // presented would still be the standup.
    rig.coordinator.dismissCurrent();
    // The review starts in 100 seconds and the standup in 90, so the check has to go past the
    // nearest event, which is already announced, to find the next.
    rig.bridge->checkUpcomingEvent();
    ASSERT_EQ(calendarEmits(rig), 2);
    EXPECT_EQ(rig.presented.back().dedupeKey(), "calendar-review");
    EXPECT_EQ(rig.presented.back().subtitle(), "in 1 min");
}

TEST(ActivityBridgeTest, EventsStartingTogetherAreEachAnnouncedOnceInTurn) {
    ActivityBridgeRig rig;
    rig.start();
    addEvent(rig, QStringLiteral("standup"), QStringLiteral("Standup"), 240);
    addEvent(rig, QStringLiteral("sync"), QStringLiteral("Sync"), 240);
    // Twice as many checks as events, spread over a minute, so a repeated announcement would show
    // in the count.
    for (int check = 0; check < 4; ++check) {
        rig.bridge->checkUpcomingEvent();
        rig.clock.advance(15);
    }
    ASSERT_EQ(calendarEmits(rig), 2);
    ASSERT_TRUE(rig.coordinator.current());
    EXPECT_EQ(rig.coordinator.current()->dedupeKey(), "calendar-standup");
    ASSERT_EQ(rig.coordinator.queue().size(), 1u) << "the second waits for the first pill";
    EXPECT_EQ(rig.coordinator.queue()[0].dedupeKey(), "calendar-sync");
}

TEST(ActivityBridgeTest, OnlyEventsWithinTheLeadTimeAreAnnounced) {
    struct Row {
        std::string name;
        double leadMinutes;
        kit::TimeInterval startsIn;
        bool announced;
    };
    // The lead includes its limit: five minutes are 300 seconds, and 301 is too far. 20 minutes
    // are 1200 seconds, which covers 1140. A lead of 0 announces nothing, even for an event 30
    // seconds away.
    const std::vector<Row> rows{
        {"at the lead time", 5, 300, true},       {"a second beyond it", 5, 301, false},
        {"within a longer lead", 20, 1140, true}, {"already begun", 5, -1, false},
        {"no lead time", 0, 30, false},
    };
    for (const auto& row : rows) {
        ActivityBridgeRig rig;
        rig.settings.setCalendarLeadMinutes(row.leadMinutes);
        rig.start();
        addEvent(rig, QStringLiteral("e"), QStringLiteral("Event"), row.startsIn);
        rig.bridge->checkUpcomingEvent();
        EXPECT_EQ(calendarEmits(rig), row.announced ? 1 : 0) << row.name;
    }
}

TEST(ActivityBridgeTest, WithoutCalendarAccessNoEventIsAnnounced) {
    using Authorization = platform::EventStore::Authorization;
    struct Row {
        std::string name;
        Authorization authorization;
        bool grantsRequest;
        bool announced;
    };
    // The first three rows would grant a request if one were made, so their missing pill shows
    // that access already decided is not asked for again.
    const std::vector<Row> rows{
        {"denied", Authorization::denied, true, false},
        {"restricted", Authorization::restricted, true, false},
        {"write only", Authorization::writeOnly, true, false},
        {"refused when asked", Authorization::notDetermined, false, false},
        {"granted when asked", Authorization::notDetermined, true, true},
    };
    for (const auto& row : rows) {
        ActivityBridgeRig rig;
        rig.eventStore.authorization = row.authorization;
        rig.eventStore.grantsRequest = row.grantsRequest;
        rig.eventStore.events.push_back(app::rig::CalendarStoreDouble::timedEvent(
            QStringLiteral("e"), QStringLiteral("Event"), rig.clock.now() + 60));
        rig.start();
        rig.bridge->checkUpcomingEvent();
        EXPECT_EQ(calendarEmits(rig), row.announced ? 1 : 0) << row.name;
    }
}

TEST(ActivityBridgeTest, DuringAFocusTheCalendarPillIsHeldBackAndNotRepeatedAfterwards) {
    ActivityBridgeRig rig;
    rig.start();
    rig.focus->states().yield({true, "Work", "briefcase.fill"});
    rig.settle();
    // Removes the pill that announced the Focus, so a busy current slot cannot be the reason why
    // the calendar pill is held.
    rig.coordinator.dismissCurrent();

    addEvent(rig, QStringLiteral("standup"), QStringLiteral("Standup"), 120);
    rig.bridge->checkUpcomingEvent();
    EXPECT_EQ(rig.logLines().filter(QStringLiteral("emit calendar prio=queued \u2192 held")).size(), 1);
    EXPECT_FALSE(rig.coordinator.current());
    EXPECT_TRUE(rig.coordinator.queue().empty()) << "the Focus gate rejects it rather than queueing it";

    rig.focus->states().yield({false, "Work", "briefcase.fill"});
    rig.settle();
    // The event is still 120 seconds ahead and the gate is open again, so a second log line would
    // appear here if the held pill did not count.
    rig.bridge->checkUpcomingEvent();
    EXPECT_EQ(calendarEmits(rig), 1) << "the event counts as announced";
}

TEST(ActivityBridgeTest, TheCalendarFilterComesFromTheSettingsInWholeDays) {
    // Builds an expected filter; the arguments stand for visible calendars, days behind, days
    // ahead, past events today, all-day events and multi-day events.
    const auto filter = [](std::set<QString> visible, int behind, int ahead, bool past, bool allDay,
                           bool multiDay) {
        services::CalendarFilter f;
        f.visibleCalendars = QSet<QString>(visible.begin(), visible.end());
        f.daysBehind = behind;
        f.daysAhead = ahead;
        f.showPastEventsToday = past;
        f.showAllDayEvents = allDay;
        f.showMultiDayEvents = multiDay;
        return f;
    };
    // Written past the setters' ranges, as another writer of the settings file may.
    const auto stored = [](double behind, double ahead) {
        return [behind, ahead](ActivityBridgeRig& r) {
            r.defaults.setValue("calendarDaysBehind", behind);
            r.defaults.setValue("calendarDaysAhead", ahead);
        };
    };
    struct Row {
        std::string name;
        std::function<void(ActivityBridgeRig&)> change;
        services::CalendarFilter expected;
    };
    // Fractions are cut off, 2.9 to 2 and 4.5 to 4. A stored value that is no number falls back to
    // the default of 7, and -1e300 and 1e300 are limited to 0 days behind and 30 ahead. Converting
    // such values to int without a check would be undefined.
    const std::vector<Row> rows{
        {"the defaults", [](auto&) {}, filter({}, 7, 7, false, false, false)},
        {"every setting",
         [](auto& r) {
             r.settings.setVisibleCalendars({"home", "work"});
             r.settings.setCalendarDaysBehind(2.9);
             r.settings.setCalendarDaysAhead(4.5);
             r.settings.setShowPastEventsToday(true);
             r.settings.setShowMultiDayEvents(true);
         },
         filter({"home", "work"}, 2, 4, true, false, true)},
        {"all-day events", [](auto& r) { r.settings.setShowAllDayEvents(true); },
         filter({}, 7, 7, false, true, false)},
        {"not a number", stored(std::nan(""), std::nan("")), filter({}, 7, 7, false, false, false)},
        {"beyond the ranges", stored(-1e300, 1e300), filter({}, 0, 30, false, false, false)},
    };
    for (const auto& row : rows) {
        ActivityBridgeRig rig;
        row.change(rig);
        rig.start();
        EXPECT_EQ(rig.calendar->filter(), row.expected) << row.name;
    }

    ActivityBridgeRig rig;
    rig.settings.setVisibleCalendars({"work"});
    rig.start();
    ASSERT_FALSE(rig.eventStore.queries.empty());
    EXPECT_EQ(rig.eventStore.queries.front().calendarIds, QStringList{QStringLiteral("work")})
        << "the calendar's first read already follows the settings";
    // Later changes reach the calendar when the bridge is asked to apply them.
    rig.settings.setCalendarDaysAhead(12);
    EXPECT_EQ(rig.calendar->filter().daysAhead, 7);
    rig.bridge->applyCalendarFilter();
    EXPECT_EQ(rig.calendar->filter().daysAhead, 12);
}

TEST(ActivityBridgeTest, TheCalendarStartingAfterTheBridgeIsGoneChecksNothing) {
    ActivityBridgeRig rig;
    rig.eventStore.events.push_back(app::rig::CalendarStoreDouble::timedEvent(
        QStringLiteral("e"), QStringLiteral("Event"), rig.clock.now() + 60));
    // Keeps the calendar's answer pending until after the bridge has gone.
    rig.eventStore.holding = true;
    rig.start();
    // Just the bridge goes. The calendar service lives on in the rig and gets its answer below,
    // which must not reach back into the destroyed bridge.
    rig.bridge.reset();
    rig.eventStore.holding = false;
    rig.settle();
    EXPECT_TRUE(rig.presented.empty());
}

TEST(ActivityBridgeTest, TheTickChecksForUpcomingEventsEveryFifteenSeconds) {
    ActivityBridgeRig rig;
    rig.start();
    // Declared after the rig it refers to, so it is destroyed first.
    app::AppTick tick(rig.coordinator, rig.surface);
    // The duty goes through the rig's bridge pointer, so the bridge must exist for as long as the
    // tick runs.
    tick.addDuty(app::AppTick::Slot::calendar, [&rig] { rig.bridge->checkUpcomingEvent(); });
    tick.start(rig.scheduler);
    // Beyond the five minutes' lead for ten seconds: a check on any step from the 40th on would
    // announce it.
    addEvent(rig, QStringLiteral("e"), QStringLiteral("Event"), 310);

    // A step is 0.25 s, so 59 of them end at 14.75 s, with the event inside its lead since 10 s
    // and still no check made.
    rig.scheduler.advance(59 * app::AppTick::interval);
    EXPECT_EQ(calendarEmits(rig), 0);
    // At 15 s the event is 295 seconds away, which reads as 4 minutes because the rest is dropped.
    rig.scheduler.advance(app::AppTick::interval);
    ASSERT_EQ(calendarEmits(rig), 1) << "the 60th step, 15 s in";
    EXPECT_EQ(rig.presented.back().subtitle(), "in 4 min");
}
