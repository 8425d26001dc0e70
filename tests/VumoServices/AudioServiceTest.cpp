/*
 * Drives the audio service against a fake set of devices and a queue that moves only when told to,
 * so each published state can be tied to the change that caused it. Changes are made on the
 * hardware, published() runs the waiting work, and the states drained from the service are
 * compared. Volume and default device are written straight to the hardware, while the resulting
 * state comes back through listeners and the queue. The tests also cover listener bookkeeping, a
 * sound server that comes and goes, and the conversion to decibels.
 */
#include "VumoServices/audio/AudioService.h"
#include "VumoPlatform/audio/fake/FakeAudioHardware.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace vumo::services;
using vumo::platform::FakeAudioHardware;
using vumo::platform::ManualSerialQueue;
using Transport = AudioState::Transport;

namespace {

class AudioServiceTest : public ::testing::Test {
protected:
    // Device 1 is the default and device 2 differs from it in every published value, so a state
    // taken from the wrong device is noticed. The service takes ownership of the queue, and the
    // raw pointer is fetched before the move.
    AudioServiceTest() {
        hardware.addDevice({1, "Speakers", Transport::builtIn, 0.5, false, {2}});
        hardware.addDevice({2, "Headphones", Transport::bluetooth, 0.25, true, {2}});
        hardware.changeDefault(1);
        auto manual = std::make_unique<ManualSerialQueue>();
        queue = manual.get();
        service = std::make_unique<AudioService>(hardware, std::move(manual));
    }

    // Each call returns just the states that have arrived since the one before, so calling it and
    // ignoring the result clears the ground for the next check. It must not be called once the
    // service is destroyed, because the queue goes with it.
    std::vector<AudioState> published() {
        queue->runPending();
        return service->states().drain();
    }

    // Members are destroyed in reverse order, so the service is gone before the hardware it refers
    // to.
    FakeAudioHardware hardware;
    ManualSerialQueue* queue = nullptr;
    std::unique_ptr<AudioService> service;
};

const AudioState speakers{0.5, false, "Speakers", Transport::builtIn, true};

} // namespace

TEST_F(AudioServiceTest, StartPublishesTheDefaultOutputThenFollowsItsVolumeAndMuteOnly) {
    service->start();
    EXPECT_EQ(service->states().pendingCount(), 0u) << "start() leaves the work to the queue";
    EXPECT_EQ(published(), std::vector<AudioState>{speakers});
    // Two of the four listen to the default device. The other two belong to no single device, as
    // the counts after a change of default show.
    EXPECT_EQ(hardware.listenerCount(), 4u);

    hardware.changeVolume(1, 0.75);
    auto states = published();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].volume, 0.75);
    EXPECT_FALSE(states[0].isMuted);
    hardware.changeMute(1, true);
    states = published();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_TRUE(states[0].isMuted);

    // Both calls really alter device 2, which starts at 0.25 and muted, so the silence is not due
    // to unchanged values.
    hardware.changeVolume(2, 0.9);
    hardware.changeMute(2, false);
    EXPECT_TRUE(published().empty()) << "changes of another device publish nothing";
}

TEST_F(AudioServiceTest, SetVolumeClampsAndTheNewStateComesThroughTheListener) {
    service->start();
    published();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each written level differs from the one before it, going from 0.5 to 1, 0, 0.4 and 0, so one
    // new state is due every time. NaN compares false with everything, so a plain clamp would let
    // it through; it has to end as 0.
    const std::vector<std::pair<double, double>> cases{{1.3, 1.0}, {-0.2, 0.0}, {0.4, 0.4}, {nan, 0.0}};
    for (const auto& [asked, written] : cases) {
        service->setVolume(asked);
        ASSERT_FALSE(hardware.volumeWrites().empty());
        // The queue has not run yet, so the write itself happens within setVolume().
        EXPECT_EQ(hardware.volumeWrites().back(), std::make_pair(1u, written)) << asked;
        const auto states = published();
        ASSERT_EQ(states.size(), 1u) << asked;
        EXPECT_EQ(states[0].volume, written);
    }
}

TEST_F(AudioServiceTest, ANewDefaultOutputRebindsOnceAndTheOldDeviceIsNoLongerHeard) {
    service->start();
    published();
    hardware.changeDefault(2);
    EXPECT_EQ(published(), (std::vector<AudioState>{{0.25, true, "Headphones", Transport::bluetooth, true}}));
    // The total stays at four: the pair on the old device is removed and a new pair is set on
    // device 2.
    EXPECT_EQ(hardware.listenerCount(), 4u);
    EXPECT_EQ(hardware.listenerCountOn(1), 0u);
    EXPECT_EQ(hardware.listenerCountOn(2), 2u);

    hardware.changeVolume(1, 0.9);
    EXPECT_TRUE(published().empty());
    service->setVolume(0.6);
    EXPECT_EQ(hardware.volumeWrites().back(), std::make_pair(2u, 0.6));
}

TEST_F(AudioServiceTest, StartTwiceKeepsOneSetOfListenersAndStopRemovesThemAll) {
    service->start();
    service->start();
    published();
    EXPECT_EQ(hardware.listenerCount(), 4u);

    service->stop();
    // The queue gets its turn before the listeners are counted, so stop() may leave their removal
    // to it.
    published();
    EXPECT_EQ(hardware.listenerCount(), 0u);
    hardware.changeVolume(1, 0.1);
    hardware.changeDefault(2);
    EXPECT_TRUE(published().empty());

    service->start();
    published();
    // No queue run follows here, so the destructor itself has to see to the removal.
    service.reset();
    EXPECT_EQ(hardware.listenerCount(), 0u) << "destroying a running service removes its listeners";
}

TEST_F(AudioServiceTest, WithoutADefaultOutputNothingCanBeSet) {
    // Id 0 stands for having no default output.
    hardware.changeDefault(0);
    service->start();
    AudioState none;
    none.canSetVolume = false;
    EXPECT_EQ(published(), std::vector<AudioState>{none});
    service->setVolume(0.5);
    EXPECT_TRUE(hardware.volumeWrites().empty());
}

TEST_F(AudioServiceTest, WhileTheHardwareConnectsTheLastStateHoldsAndOnlyANewOneFollows) {
    using Server = FakeAudioHardware::ServerState;
    AudioState none;
    none.canSetVolume = false;
    AudioState quieter = speakers;
    quieter.volume = 0.3;
    // Each change is served by the queue before the next, as a running queue would.
    const auto server = [&](Server state) { return [&, state] { hardware.changeServerState(state); }; };
    const auto volume = [&](double level) { return [&, level] { hardware.changeVolume(1, level); }; };
    const auto defaultOutput = [&](vumo::platform::AudioDeviceId id) {
        return [&, id] { hardware.changeDefault(id); };
    };
    struct Step {
        const char* what;
        std::vector<std::function<void()>> changes;
        std::vector<AudioState> published;
    };
    // The steps build on one another and must stay in this order. The first has a single empty
    // change, so that the queue still runs once after start(). While the server is away, the
    // default and the volume wander but end where they began, so its return publishes nothing.
    // Only a real difference, 0.3 instead of 0.5, is published, and just once. A server that is
    // gone, rather than connecting, does publish the state without a device.
    const std::vector<Step> steps{
        {"started before the server answers", {[] {}}, {}},
        {"the server answers", {server(Server::ready)}, {speakers}},
        {"the server goes away", {server(Server::connecting)}, {}},
        {"facts read meanwhile", {defaultOutput(0), defaultOutput(1), volume(0.9), volume(0.5)}, {}},
        {"back with the same facts", {server(Server::ready)}, {}},
        {"away and back with a new volume",
         {server(Server::connecting), volume(0.3), server(Server::ready)},
         {quieter}},
        {"away for good", {server(Server::connecting), defaultOutput(0), server(Server::gone)}, {none}},
    };
    // This has to come before start(), or the first step would already see the speakers.
    hardware.changeServerState(Server::connecting);
    service->start();
    for (const auto& step : steps) {
        std::vector<AudioState> states;
        for (const auto& change : step.changes) {
            change();
            for (auto& state : published()) {
                states.push_back(std::move(state));
            }
        }
        EXPECT_EQ(states, step.published) << step.what;
    }
}

TEST_F(AudioServiceTest, UnreadablePropertiesFallBackToDefaults) {
    // The missing values are name, transport, volume and mute. A volume that cannot be read also
    // counts as one that cannot be set.
    hardware.addDevice({3, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {2}});
    hardware.changeDefault(3);
    service->start();
    EXPECT_EQ(published(), (std::vector<AudioState>{{0, false, "", Transport::other, false}}));
}

TEST_F(AudioServiceTest, OutputDevicesListOnlyNamedDevicesWithOutputChannels) {
    // One channel count is given per stream. No streams, or only zeros, means no output, whereas
    // {0, 2} is enough for the dock. The service is not started here, so the list does not depend
    // on its listeners.
    hardware.addDevice({3, "Microphone", Transport::usb, 1.0, false, {}});
    hardware.addDevice({4, "Silent", Transport::usb, 1.0, false, {0, 0}});
    hardware.addDevice({5, std::nullopt, Transport::usb, 1.0, false, {2}});
    hardware.addDevice({6, "Dock", std::nullopt, 1.0, false, {0, 2}});
    hardware.addDevice({7, "Group", Transport::virtual_, 1.0, false, {2}});
    EXPECT_EQ(service->outputDevices(),
              (std::vector<AudioOutputDevice>{{1, "Speakers", Transport::builtIn, true},
                                              {2, "Headphones", Transport::bluetooth, false},
                                              {6, "Dock", Transport::other, false},
                                              {7, "Group", Transport::virtual_, false}}));
}

TEST_F(AudioServiceTest, SetDefaultOutputReportsTheHardwaresAnswerAndTheRunningServiceFollows) {
    service->start();
    published();
    // No device has this id, so the hardware turns the request down and the default stays as it
    // was.
    EXPECT_FALSE(service->setDefaultOutput(9));
    EXPECT_TRUE(service->setDefaultOutput(2));
    const auto states = published();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].deviceName, "Headphones");
    hardware.setAcceptsDefaultWrites(false);
    EXPECT_FALSE(service->setDefaultOutput(1));
}

TEST_F(AudioServiceTest, SetDefaultOutputPassesTheServersAnswerOnOnceTheDefaultFollows) {
    using Answer = FakeAudioHardware::DefaultWriteAnswer;
    struct Row {
        const char* name;
        Answer answer;
        std::vector<bool> heard;
        vumo::platform::AudioDeviceId defaultAfter;
    };
    // The return value is true in all three rows, even the refused one: it says that the request
    // went out, while the callback carries the server's verdict. Without an answer the callback is
    // not called at all.
    const std::vector<Row> rows{
        {"accepted", Answer::accept, {true}, 2},
        {"refused", Answer::refuse, {false}, 1},
        {"unanswered", Answer::none, {}, 1},
    };
    for (const Row& row : rows) {
        hardware.changeDefault(1);
        hardware.setDefaultWriteAnswer(row.answer);
        std::vector<bool> heard;
        vumo::platform::AudioDeviceId defaultWhenHeard = 0;
        EXPECT_TRUE(service->setDefaultOutput(2, [&](bool accepted) {
            heard.push_back(accepted);
            // Reading the default inside the callback proves the order: by the time acceptance is
            // heard, device 2 must already be the default.
            defaultWhenHeard = hardware.defaultOutputDevice();
        })) << row.name;
        EXPECT_EQ(heard, row.heard) << row.name;
        EXPECT_EQ(hardware.defaultOutputDevice(), row.defaultAfter) << row.name;
        if (!heard.empty()) {
            EXPECT_EQ(defaultWhenHeard, row.defaultAfter) << row.name;
        }
    }
}

TEST(AudioState, DecibelsNeverGoBelowMinusSixty) {
    // The level is 20 times the base-10 logarithm of the volume: 0.5 gives about -6.0206, and
    // 0.0001 would give -80 but is held at -60. Zero and negative volumes have no usable logarithm
    // and land on the same floor.
    const std::vector<std::pair<double, double>> cases{
        {0, -60}, {-0.5, -60}, {0.0001, -60}, {1, 0}, {0.5, -6.0206}};
    for (const auto& [volume, decibels] : cases) {
        AudioState state;
        state.volume = volume;
        EXPECT_NEAR(state.decibels(), decibels, 1e-4) << volume;
    }
}
