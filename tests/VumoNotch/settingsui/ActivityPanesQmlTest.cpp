// The Battery, Connectivity and Focus panes over the recording context, in both editions: what each
// shows in each state of its facts, what its controls write, and what they refuse while they wait.
#include "PaneStage.h"

namespace vumo::app {
namespace {

using platform::BluetoothAuthorization;

// Each test shows a pane, works it through items found by object name, and checks both the drawn
// state and the value that lands in `store`. `labels()` and `parts()` walk the item tree afresh on
// each call, so they can be asked again after a click or a change of state.
class ActivityPanes : public test::PaneStage {
protected:
    // `pane` ("BatteryPane", …) `width` wide.
    QQuickItem* show(const char* pane, int width = 560) { return PaneStage::show(pane, QSize(width, 640)); }
    // The labels of the pane's shown rows and sliders, top to bottom.
    QStringList labels() const {
        // Rows and sliders are gathered in two passes, so the list is out of visual order until
        // the sort below. Each entry therefore carries its label's top edge in front of the text.
        QStringList shown;
        for (const char* name : {"rowLabel", "sliderLabel"}) {
            for (QQuickItem* label : test::findItems(root, QString::fromLatin1(name), true)) {
                // The top is rounded to a whole number and padded to five digits, because the sort
                // compares text: 92 and 140 become "00092" and "00140", where a bare "140" would
                // come before "92". Labels with the same rounded top fall into alphabetical order.
                shown << QStringLiteral("%1|%2")
                             .arg(rectOf(label).top(), 5, 'f', 0, '0')
                             .arg(label->property("text").toString());
            }
        }
        shown.sort();
        for (QString& entry : shown) {
            // Drops the sort key and keeps everything after the first bar, so a label holding a
            // bar of its own stays whole.
            entry = entry.section('|', 1);
        }
        return shown;
    }
    // The pane's shown parts, top to bottom, by name.
    QStringList parts() const {
        QStringList names;
        // Only direct children count, in the order the pane holds them; unlike `labels()`, nothing
        // here is sorted by position. A visible child without an object name adds an empty string
        // and so fails an exact comparison.
        for (QQuickItem* child : item("pane")->childItems()) {
            if (child->isVisible()) {
                names << child->objectName();
            }
        }
        return names;
    }
};

TEST_P(ActivityPanes, BatteryThresholdWaitsForItsWarningAndEveryControlWritesItsSetting) {
    store.setBatteryWarnLow(false);
    store.setBatteryLowThreshold(30);
    ASSERT_NE(show("BatteryPane"), nullptr);
    scene->grab(shot("battery-pane"));
    EXPECT_EQ(labels(), (QStringList{"Battery", "Duration", "Low Power Mode changes", "Warn on low battery",
                                     "Low battery threshold", "Hide percentage"}));
    EXPECT_EQ(parts(), (QStringList{"headerCard", "settingsCard", "footnote"}));
    EXPECT_LE(item("footnote")->width(), 430);
    EXPECT_GT(item("footnote")->height(), item("footnote")->property("font").value<QFont>().pixelSize() * 2)
        << "the footnote wraps";

    QQuickItem* threshold = item("thresholdSlider");
    EXPECT_EQ(test::findItem(threshold, QStringLiteral("valueText"))->property("text").toString(), "30%");
    EXPECT_FALSE(threshold->isEnabled());
    EXPECT_DOUBLE_EQ(threshold->opacity(), 0.45);
    // Over the range of 5 to 50 this spot would mean about 45, far enough from the stored 30 that
    // a click getting through would show.
    clickTrack(threshold, 0.9);
    EXPECT_DOUBLE_EQ(store.batteryLowThreshold(), 30) << "a waiting threshold cannot be moved";

    click(item("warnLowSwitch"));
    EXPECT_TRUE(store.batteryWarnLow());
    EXPECT_TRUE(threshold->isEnabled());
    EXPECT_DOUBLE_EQ(threshold->opacity(), 1);
    // Its range is 5 to 50.
    clickTrack(threshold, 1);
    // The click lands on a pixel rather than an exact value, hence the half point of tolerance on
    // a range of 45.
    EXPECT_NEAR(store.batteryLowThreshold(), 50, 0.5);
    clickTrack(threshold, 0);
    EXPECT_NEAR(store.batteryLowThreshold(), 5, 0.5);
    EXPECT_EQ(test::findItem(threshold, QStringLiteral("valueText"))->property("text").toString(), "5%");
    scene->grab(shot("battery-pane-warning"));
    // A dragged threshold carries a fraction; it reads to the nearest percent, as levels do.
    store.setBatteryLowThreshold(19.6);
    // Rounding gives 20 where cutting off the fraction would give 19. The value is set on the
    // store, so this also shows the text following a change made outside the slider.
    EXPECT_EQ(test::findItem(threshold, QStringLiteral("valueText"))->property("text").toString(), "20%");

    // The duration runs from 1 to 15 s.
    clickTrack(item("durationSlider"), 1);
    EXPECT_NEAR(store.batteryDuration(), 15, 0.2);

    // Pairs each switch with the getter of the setting it should flip. The value is read before
    // the click, so no row depends on a default.
    const struct {
        const char* control;
        bool (kit::SettingsStore::*setting)() const;
    } switches[] = {{"activitySwitch", &kit::SettingsStore::batteryEnabled},
                    {"lowPowerModeSwitch", &kit::SettingsStore::batteryNotifyLowPowerMode},
                    {"hidePercentageSwitch", &kit::SettingsStore::batteryHidePercentage}};
    for (const auto& row : switches) {
        const bool before = (store.*row.setting)();
        click(item(row.control));
        EXPECT_NE((store.*row.setting)(), before) << row.control;
    }
}

TEST_P(ActivityPanes, ConnectivityAsksForBluetoothInEveryStateButGrantedAndWaitsMeanwhile) {
    const struct {
        BluetoothAuthorization authorization;
        const char* state;
    } rows[] = {
        {BluetoothAuthorization::notDetermined, "notDetermined"},
        {BluetoothAuthorization::restricted, "denied"},
        {BluetoothAuthorization::denied, "denied"},
        {static_cast<BluetoothAuthorization>(17), "unknown"},
    };
    // Restricted and denied both read as "denied", while 17, a number cast to the type, must read
    // as "unknown" and still ask for access.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        context.bluetooth = row.authorization;
        context.calls.clear();
        // Both values are set again for each row, since the store outlives the pane. They differ
        // from what the clicks below would leave, false and about 50, so a control that fails to
        // refuse is caught.
        store.setConnectivityWarnLow(true);
        store.setConnectivityLowThreshold(20);
        ASSERT_NE(show("ConnectivityPane"), nullptr);
        scene->grab(
            shot(row.state == std::string("unknown") ? "connectivity-unknown" : "connectivity-waiting"));
        EXPECT_EQ(facts->bluetoothPermissionName(), row.state);
        EXPECT_EQ(parts(), (QStringList{"permissionCard", "headerCard", "settingsCard", "footnote"}));
        EXPECT_EQ(item("permissionTitle")->property("text").toString(), "Bluetooth access needed");
        for (const char* card : {"headerCard", "settingsCard"}) {
            EXPECT_FALSE(item(card)->isEnabled()) << card;
            EXPECT_DOUBLE_EQ(item(card)->opacity(), 0.45) << card;
        }
        click(item("warnLowSwitch"));
        click(item("activitySwitch"));
        clickTrack(item("thresholdSlider"), 1);
        EXPECT_TRUE(store.connectivityWarnLow()) << "the stored settings stay as they are";
        EXPECT_TRUE(store.connectivityEnabled());
        EXPECT_DOUBLE_EQ(store.connectivityLowThreshold(), 20);

        // The second click shows that the button stays usable after a request: each press makes a
        // call of its own. The list was cleared at the start of the row, so exactly two are
        // expected.
        click(item("continueButton"));
        click(item("continueButton"));
        EXPECT_EQ(context.calls, (std::vector<std::string>{"request bluetooth", "request bluetooth"}));
        EXPECT_TRUE(item("permissionCard")->isVisible()) << "the card stays until access is granted";
    }

    // Bluetooth starting while the pane shows: the card goes and both cards wake at once.
    context.changeBluetooth(BluetoothAuthorization::allowedAlways);
    // No new `show()` comes before this: the pane left over from the "unknown" row has to follow
    // the change by itself.
    scene->grab(shot("connectivity-granted"));
    EXPECT_EQ(parts(), (QStringList{"headerCard", "settingsCard", "footnote"}));
    for (const char* card : {"headerCard", "settingsCard"}) {
        EXPECT_TRUE(item(card)->isEnabled()) << card;
        EXPECT_DOUBLE_EQ(item(card)->opacity(), 1) << card;
    }
    QQuickItem* threshold = item("thresholdSlider");
    // The warning is still on from the loop, so this click turns it off. The threshold then waits
    // for its own switch although the card around it is enabled; the next click turns the warning
    // back on so that the track can move.
    click(item("warnLowSwitch"));
    EXPECT_FALSE(store.connectivityWarnLow());
    EXPECT_FALSE(threshold->isEnabled());
    EXPECT_DOUBLE_EQ(threshold->opacity(), 0.45);
    click(item("warnLowSwitch"));
    clickTrack(threshold, 1);
    EXPECT_NEAR(store.connectivityLowThreshold(), 50, 0.5);
}

TEST_P(ActivityPanes, FocusEndsWithTheNoticeExactlyWhenTheModeCannotBeNamed) {
    // The unnamed mode comes last, so the switches below are clicked with the notice showing.
    for (const bool rich : {true, false}) {
        SCOPED_TRACE(rich ? "mode known" : "mode not known");
        context.richFocusIdentity = rich;
        ASSERT_NE(show("FocusPane"), nullptr);
        scene->grab(shot(rich ? "focus-pane-rich" : "focus-pane"));
        EXPECT_EQ(labels(),
                  (QStringList{"Focus", "Duration", "Replace the waveform while Focus is on", "Hide label"}));
        QStringList expected{"headerCard", "settingsCard"};
        if (!rich) {
            expected << "unavailableCard";
        }
        EXPECT_EQ(parts(), expected);
    }
    click(item("replaceWaveformSwitch"));
    click(item("hideLabelSwitch"));
    EXPECT_TRUE(store.focusReplaceWaveform());
    EXPECT_TRUE(store.focusHideLabel());

    // On a narrow pane the notice's long detail wraps and the card grows to hold it.
    ASSERT_NE(show("FocusPane", 300), nullptr);
    scene->grab(shot("focus-pane-narrow"));
    QQuickItem* card = item("unavailableCard");
    const QRectF cardRect = rectOf(card);
    QQuickItem* detail = test::findItem(card, QStringLiteral("unavailableDetail"));
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->property("text").toString().startsWith("The desktop only tells"));
    // Four times the pixel size is more than a line or two of text can fill, so the detail must
    // really have wrapped. The edge checks that follow then prove that the card grew with it
    // instead of letting it spill out.
    EXPECT_GT(detail->height(), 4 * detail->property("font").value<QFont>().pixelSize());
    EXPECT_LE(rectOf(detail).bottom(), cardRect.bottom());
    EXPECT_LE(rectOf(detail).right(), cardRect.right());
}

// Runs every test above twice, and the name given here ends the test's name, as in "/direct" for
// false and "/sandboxed" for true.
INSTANTIATE_TEST_SUITE_P(BothEditions, ActivityPanes, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "sandboxed" : "direct"; });

} // namespace
} // namespace vumo::app
