/*
 * Shows the audio device widget in a real QML scene and checks it by its items, its pixels and the
 * text read back from screenshots. load() fills the fake hardware, hands the audio service to the
 * hub and then shows the widget bound to the presenter, so it comes first in each test. Hovering
 * uses synthetic mouse moves, while the help tip waits on a manual scheduler and appears only when
 * the test moves that on.
 */
#include "VumoNotch/NotchSurfaceFixture.h"
#include "VumoNotch/ui/RudaWidgetQml.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/audio/AudioDeviceWidgetPresenter.h"
#include "VumoNotch/views/HelpTipWindow.h"
#include "VumoPlatform/audio/fake/FakeAudioHardware.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoServices/audio/AudioService.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using services::AudioOutputDevice;
using Transport = services::AudioState::Transport;
namespace tokens = ui::Vumo;

// The second name is the one the scene's QML uses for its presenter, so load() has to pass the
// same name to show().
const QByteArray audioDeviceScene = rudaWidgetScene("AudioDeviceWidget", "devicePresenter");

class AudioDeviceWidgetQml : public RudaWidgetQml {
public:
    AudioDeviceWidgetQml() = default;

    // Devices are added to whatever the hardware already lists, so a test calls this once. The
    // result is also kept in root, which rows() and hover() rely on.
    QQuickItem* load(const std::vector<AudioOutputDevice>& devices, QSize size = {220, 110}) {
        // The devices as the sound server lists them.
        for (const AudioOutputDevice& device : devices) {
            platform::FakeAudioHardware::Device listed;
            listed.id = device.id;
            listed.name = device.name;
            listed.transport = device.transport;
            hardware.addDevice(listed);
            // With no device flagged, the default is left untouched; with several, the last one
            // flagged would be set last.
            if (device.isDefault) {
                hardware.changeDefault(device.id);
            }
        }
        hub().setApplicationServices(nullptr, &audio);
        root = show(scene, "devicePresenter", &presenter, audioDeviceScene, size);
        return root;
    }

    QList<QQuickItem*> rows() const { return test::findItems(root, "deviceRow"); }
    // Gives the centre in scene coordinates, which is what the mouse moves in hover() expect.
    QPoint centreOf(QQuickItem* item) const {
        return item->mapToScene({item->width() / 2, item->height() / 2}).toPoint();
    }
    void hover(QPoint at) {
        // The window's first move may only enter it; the hover starts with the next.
        QTest::mouseMove(root->window(), at - QPoint(1, 0));
        QTest::mouseMove(root->window(), at);
    }

    platform::FakeAudioHardware hardware;
    services::AudioService audio{hardware, std::make_unique<platform::ManualSerialQueue>()};
    AudioDeviceWidgetPresenter presenter{*model, actions};
    // A scheduler of the tips' own, so a test can let the resting time pass without running
    // anything else that is scheduled.
    platform::ManualScheduler tipTimers{clock};
    HelpTipWindow tips{tipTimers};
    // Declared last and so destroyed first, while the presenter that its QML is bound to still
    // exists.
    test::QmlScene scene;
};

TEST_F(AudioDeviceWidgetQml, AnEmptyListShowsTheEmptyStateAndNoList) {
    ASSERT_NE(load({}), nullptr);
    EXPECT_TRUE(rows().isEmpty());
    // The list item exists even without devices and is only hidden, which is why at(0) finds it.
    EXPECT_FALSE(test::findItems(root, "deviceList").at(0)->isVisible());
    const QImage shot = scene.grab("audio-devices-empty");
    // Skips the top 40 pixels and reads the rest. The reading comes back folded to lower case with
    // its lines joined, as the expected texts in these tests show.
    EXPECT_EQ(test::readFolded(shot, shot.rect().adjusted(0, 40, 0, 0)),
              "no outputs found nothing to switch to.");
}

TEST_F(AudioDeviceWidgetQml, RowsMarkTheCurrentOutputAndAHoveredOtherRowLightsUpWithItsHelp) {
    ASSERT_NE(load({{1, "Speakers", Transport::builtIn, false},
                    {2, "Headphones", Transport::bluetooth, true},
                    {3, "A very long name of a television set on the wall", Transport::hdmi, false}}),
              nullptr);
    const QList<QQuickItem*> shown = rows();
    ASSERT_EQ(shown.size(), 3);
    const QList<QQuickItem*> checks = test::findItems(root, "currentCheck");
    ASSERT_EQ(checks.size(), 3);
    // Every row has a check item of its own, so what matters is its visibility and not its
    // presence.
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(checks[index]->isVisible(), index == 1) << index;
    }

    const QImage shot = scene.grab("audio-devices-three");
    // The name column, between the transport symbol and the check.
    const auto nameArea = [&](QQuickItem* row) {
        // Starts 26 pixels in and leaves 24 free at the right: in a row 200 wide, the names are
        // read from 26 to 176.
        return row->mapRectToScene(QRectF(26, 0, row->width() - 50, row->height())).toAlignedRect();
    };
    EXPECT_EQ(test::readFolded(shot, nameArea(shown[0])), "speakers");
    EXPECT_EQ(test::readFolded(shot, nameArea(shown[1])), "headphones");
    const std::string longName = test::readFolded(shot, nameArea(shown[2]));
    // rfind() with position 0 can match only at the start, so this asks whether the text begins
    // with these words. The full name has 48 characters, and a reading of fewer than 40 shows that
    // it was cut.
    EXPECT_EQ(longName.rfind("a very long", 0), 0u) << longName;
    EXPECT_LT(longName.size(), 40u) << "cut, on one line: " << longName;

    // The current row's transport symbol takes the accent; another row's does not.
    const auto hasColour = [&](const QImage& image, const QRect& area, QColor colour) {
        // One pixel close to the colour is enough, since a symbol fills only a small part of its
        // area.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (test::isNear(image.pixel(x, y), colour, 6)) {
                    return true;
                }
            }
        }
        return false;
    };
    const auto symbolArea = [&](QQuickItem* row) {
        // Covers 5 to 24 pixels from the left and ends before the name column at 26, so the colour
        // of the text cannot be taken for that of the symbol.
        return row->mapRectToScene(QRectF(5, 0, 19, row->height())).toAlignedRect();
    };
    const QColor accent = tokens::Accent::x500.toQColor();
    EXPECT_TRUE(hasColour(shot, symbolArea(shown[1]), accent));
    EXPECT_FALSE(hasColour(shot, symbolArea(shown[0]), accent));

    const QColor hoverFill = tokens::Ink::x850.toQColor();
    // A point three pixels in from the right edge at half height, outside the name column, where
    // the row's background shows.
    const auto corner = [&](QQuickItem* row) {
        return row->mapToScene({row->width() - 3, row->height() / 2}).toPoint();
    };
    hover(centreOf(shown[0]));
    QImage hovered = scene.grab("audio-devices-hover-other");
    EXPECT_TRUE(test::isNear(hovered.pixel(corner(shown[0])), hoverFill, 6));
    // The tip waits for the pointer to rest; moving the manual timers on by that time brings it up
    // without a real delay.
    tipTimers.advance(HelpTipWindow::restSeconds);
    ASSERT_TRUE(tips.isShowing());
    QImage tip = tips.window()->grabWindow();
    EXPECT_EQ(test::readFolded(tip, tip.rect()), "switch to speakers");

    // The row in use gets no hover fill but still has a help tip, and the row left behind loses
    // its fill.
    hover(centreOf(shown[1]));
    hovered = scene.grab("audio-devices-hover-current");
    EXPECT_FALSE(test::isNear(hovered.pixel(corner(shown[1])), hoverFill, 6))
        << "the current row stays clear";
    EXPECT_FALSE(test::isNear(hovered.pixel(corner(shown[0])), hoverFill, 6));
    tipTimers.advance(HelpTipWindow::restSeconds);
    ASSERT_TRUE(tips.isShowing());
    tip = tips.window()->grabWindow();
    EXPECT_EQ(test::readFolded(tip, tip.rect()), "headphones — current output");
}

TEST_F(AudioDeviceWidgetQml, MoreRowsThanFitScroll) {
    std::vector<AudioOutputDevice> many;
    for (platform::AudioDeviceId id = 1; id <= 12; ++id) {
        many.push_back({id, "Output " + std::to_string(id), Transport::usb, id == 1});
    }
    ASSERT_NE(load(many, {220, 90}), nullptr);
    auto* list = test::findItems(root, "deviceList").at(0);
    scene.grab("audio-devices-many");
    // Content taller than the list itself is what makes it scroll.
    EXPECT_GT(list->property("contentHeight").toDouble(), list->height());
    // All twelve rows exist as items, including those beyond the 90 pixel high window.
    EXPECT_EQ(rows().size(), 12);
}

} // namespace
} // namespace vumo::app
