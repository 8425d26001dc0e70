/*
 * Checks the list of audio outputs at two levels: the turning of one device into a row, and the
 * presenter working over a real AudioService on fake hardware. In the second, a selection leads to
 * a request to the hardware, and its outcome reaches the rows only once posted events are
 * delivered. The tests therefore call sendPostedEvents() between selecting and reading, and leave
 * it out where they show that nothing has moved yet.
 */
#include "VumoNotch/NotchSurfaceFixture.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/audio/AudioDeviceRow.h"
#include "VumoNotch/desk/audio/AudioDeviceWidgetPresenter.h"
#include "VumoPlatform/audio/fake/FakeAudioHardware.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoServices/audio/AudioService.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using services::AudioOutputDevice;
using Transport = services::AudioState::Transport;

TEST(AudioDeviceRow, ShowsHowTheDeviceIsAttachedAndWhetherItIsTheOutput) {
    struct Row {
        AudioOutputDevice device;
        AudioDeviceRow row;
    };
    // Each pair holds a device and the full row expected from it. HDMI and DisplayPort share one
    // symbol, and the help text follows the default flag alone: "Switch to TV" for another device,
    // "Line Out — current output" for the one in use.
    const std::vector<Row> rows{
        {{1, "MacBook Speakers", Transport::builtIn, true},
         {1, "MacBook Speakers", "laptopcomputer", true, "MacBook Speakers — current output"}},
        {{2, "Buds", Transport::bluetooth, false}, {2, "Buds", "airpods.gen3", false, "Switch to Buds"}},
        {{3, "Dac", Transport::usb, false}, {3, "Dac", "cable.connector", false, "Switch to Dac"}},
        {{4, "TV", Transport::hdmi, false}, {4, "TV", "display", false, "Switch to TV"}},
        {{5, "Monitor", Transport::displayPort, false},
         {5, "Monitor", "display", false, "Switch to Monitor"}},
        {{6, "Room", Transport::airPlay, false}, {6, "Room", "airplayaudio", false, "Switch to Room"}},
        {{7, "Null Output", Transport::virtual_, false},
         {7, "Null Output", "waveform.circle", false, "Switch to Null Output"}},
        {{8, "Line Out", Transport::other, true},
         {8, "Line Out", "speaker.wave.2", true, "Line Out — current output"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(AudioDeviceRow::from(row.device), row.row) << row.device.name;
    }
}

struct AudioDeviceWidgetPresenterTest : NotchSurfaceFixture {
    // The members below are built before this body runs, so the presenter already exists when the
    // hub is given the audio service and has to pick up the devices afterwards.
    AudioDeviceWidgetPresenterTest() {
        for (const auto& [id, name] : {std::pair{7u, "Speakers"}, std::pair{9u, "Headphones"}}) {
            platform::FakeAudioHardware::Device device;
            device.id = id;
            device.name = name;
            hardware.addDevice(device);
        }
        hardware.changeDefault(7);
        hub().setApplicationServices(nullptr, &audio);
    }

    QList<uint> ids() const {
        QList<uint> found;
        for (const QVariant& row : presenter.rows()) {
            found.append(row.value<AudioDeviceRow>().id);
        }
        return found;
    }
    // Gives the id of the first row marked current, or nothing when no row is marked.
    std::optional<uint> checked() const {
        for (const QVariant& row : presenter.rows()) {
            if (row.value<AudioDeviceRow>().current) {
                return row.value<AudioDeviceRow>().id;
            }
        }
        return std::nullopt;
    }
    // Changes only the hardware. The new device is not in the rows until a request makes the
    // service read the list again.
    void plugIn(platform::AudioDeviceId id) {
        platform::FakeAudioHardware::Device device;
        device.id = id;
        device.name = "Dock";
        hardware.addDevice(device);
    }

    platform::FakeAudioHardware hardware;
    services::AudioService audio{hardware, std::make_unique<platform::ManualSerialQueue>()};
    // The model, the actions and the presenter must keep this order, as each is handed the ones
    // before it.
    std::unique_ptr<NotchViewModel> model = makeModel();
    RudaActions actions{*model, rudaEnvironment()};
    AudioDeviceWidgetPresenter presenter{*model, actions};
};

TEST_F(AudioDeviceWidgetPresenterTest, RowsFollowTheModelsListAndTheCheckFollowsTheServersAnswer) {
    EXPECT_EQ(ids(), (QList<uint>{7, 9}));
    EXPECT_EQ(checked(), 7u);
    QSignalSpy changed(&presenter, &AudioDeviceWidgetPresenter::rowsChanged);

    hardware.setDefaultWriteAnswer(platform::FakeAudioHardware::DefaultWriteAnswer::refuse);
    presenter.select(9);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(checked(), 7u) << "a refused switch leaves the check where it was";

    hardware.setDefaultWriteAnswer(platform::FakeAudioHardware::DefaultWriteAnswer::accept);
    presenter.select(9);
    EXPECT_EQ(checked(), 7u) << "nothing moves before the answer";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(checked(), 9u);
    // Two selections give one signal: the refused switch changed no row and announced nothing.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(AudioDeviceWidgetPresenterTest, TheCurrentRowAsksAgainAndAnUnlistedOneDoesNothing) {
    plugIn(11);
    presenter.select(42);
    QCoreApplication::sendPostedEvents();
    // Twice the waiting time for an answer passes, so a reading set off by the unknown id 42 would
    // have happened by now and shown device 11.
    scheduler.advance(2 * AudioDeviceActions::audioAnswerWait);
    EXPECT_EQ(ids(), (QList<uint>{7, 9})) << "no request, no reading";

    // Selecting the output already in use still sends a request. The reading that follows brings
    // in device 11, while the check stays on 7.
    presenter.select(7);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ids(), (QList<uint>{7, 9, 11}));
    EXPECT_EQ(checked(), 7u);
}

} // namespace
} // namespace vumo::app
