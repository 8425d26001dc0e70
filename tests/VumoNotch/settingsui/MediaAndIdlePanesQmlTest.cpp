// The Now Playing, iPhone Activities and Idle & Lock panes over the recording context, in both
// editions: what each shows for the facts it is given, and what its controls write or call.
#include "PaneStage.h"
#include "support/BerlinTimeZone.h"

#include <QDateTime>
#include <QTimeZone>

namespace vumo::app {
namespace {

using Calls = std::vector<std::string>;

class MediaAndIdlePanes : public test::PaneStage {
protected:
    // Hides the base method to give it a default size; the base still does the work.
    QQuickItem* show(const char* pane, QSize size = {620, 900}) { return PaneStage::show(pane, size); }
    // The tile of `picker` titled `title`.
    QQuickItem* tile(const char* picker, const QString& title) const {
        // The search stays within one picker because two pickers on the Now Playing pane have a
        // tile titled "Artwork".
        for (QQuickItem* candidate : test::findItems(item(picker), QStringLiteral("pickerTile"), true)) {
            if (test::findItem(candidate, QStringLiteral("pickerTitle"))->property("text") == title) {
                return candidate;
            }
        }
        // A non-fatal failure, as the function has to return a value; the caller gets null.
        ADD_FAILURE() << "no tile " << title.toStdString();
        return nullptr;
    }
};

// Each test below runs twice, and its name ends in the edition, the same word that shot() appends
// to screenshot names.
INSTANTIATE_TEST_SUITE_P(Editions, MediaAndIdlePanes, testing::Bool(),
                         [](const auto& info) { return info.param ? "sandboxed" : "direct"; });

TEST_P(MediaAndIdlePanes, NowPlayingShowsTheFallbackNoticeExactlyWithoutAUniversalSourceBelowBothCards) {
    for (const bool universal : {true, false}) {
        SCOPED_TRACE(universal ? "universal" : "fallback");
        // Changed before show(), which builds new facts from the context for every round.
        context.universalNowPlaying = universal;
        ASSERT_NE(show("NowPlayingPane"), nullptr);
        scene->grab(shot(universal ? "pane-now-playing" : "pane-now-playing-fallback"));
        EXPECT_EQ(shows("fallbackCard"), !universal);
        if (!universal) {
            // y() is measured in the parent's coordinates, so these comparisons hold for cards
            // that share a parent.
            const auto bottom = [](QQuickItem* i) { return i->y() + i->height(); };
            EXPECT_GT(item("fallbackCard")->y(), bottom(item("lookCard")));
            EXPECT_GT(item("lookCard")->y(), bottom(item("nowPlayingCard")));
            EXPECT_EQ(item("fallbackCard")->property("title").toString(), "Running in fallback mode");
        }
    }
}

TEST_P(MediaAndIdlePanes, NowPlayingControlsWriteTheirSettingsAndBothArtworkTilesStoreTheirOwnValue) {
    ASSERT_NE(show("NowPlayingPane"), nullptr);
    // The count covers both pickers of the pane, the layout and the level bar.
    EXPECT_EQ(items("pickerTile").size(), 7);
    // The same title stands for different values: here it stores `artwork` for the widget, while
    // in the bar picker it stores `colored`. Checking the other setting after each click shows
    // that neither picker writes through the other.
    click(tile("layoutPicker", "Artwork"));
    EXPECT_EQ(store.mediaWidgetStyle(), kit::MediaWidgetStyle::artwork);
    EXPECT_EQ(store.nowPlayingBarStyle(), kit::MediaBarStyle::monochrome)
        << "the other picker keeps its value";
    click(tile("barPicker", "Artwork"));
    EXPECT_EQ(store.nowPlayingBarStyle(), kit::MediaBarStyle::colored);
    EXPECT_EQ(store.mediaWidgetStyle(), kit::MediaWidgetStyle::artwork);
    EXPECT_TRUE(tile("barPicker", "Artwork")->property("selected").toBool());

    // Pairs a switch's object name with the getter of the setting it writes, so one loop can cover
    // them all.
    const struct {
        const char* control;
        bool (kit::SettingsStore::*read)() const;
    } switches[] = {
        {"nowPlayingSwitch", &kit::SettingsStore::nowPlayingEnabled},
        {"peekSwitch", &kit::SettingsStore::nowPlayingPeekOnChange},
        {"artworkFlipSwitch", &kit::SettingsStore::nowPlayingDisableArtworkFlip},
        {"hideInFrontSwitch", &kit::SettingsStore::nowPlayingHideWhileSourceActive},
    };
    for (const auto& row : switches) {
        // The value is read rather than assumed, so the check holds whichever way a setting
        // starts.
        const bool before = (store.*row.read)();
        click(item(row.control));
        EXPECT_EQ((store.*row.read)(), !before) << row.control;
        EXPECT_EQ(item(row.control)->property("checked").toBool(), !before) << row.control;
    }
    // Off, the idle slider still moves.
    EXPECT_TRUE(item("idleDurationSlider")->isEnabled());
    EXPECT_EQ(item("idleDurationSlider")->property("to").toDouble(), 30);
    EXPECT_EQ(item("hideInFrontRow")->property("footnote").toString(),
              "Useful if you already have the player on screen.");
    EXPECT_TRUE(context.calls.empty());
}

TEST_P(MediaAndIdlePanes, PhoneActivitiesShowOnePermissionCardAtMostAccessibilityFirst) {
    const struct {
        bool accessibility;
        bool screenRecording;
        const char* card; // the permission asked for, or none
        Calls calls;      // after pressing the card's button
    } rows[] = {
        {false, false, "accessibility", {"request accessibility"}},
        {false, true, "accessibility", {"request accessibility"}},
        {true, false, "screenRecording", {"request screen recording"}},
        {true, true, nullptr, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.accessibility << row.screenRecording);
        context.accessibility = row.accessibility;
        context.screenRecording = row.screenRecording;
        // The context is shared by all rows, so the calls of the row before have to be dropped.
        context.calls.clear();
        ASSERT_NE(show("MirroredActivityPane"), nullptr);
        scene->grab(shot(QStringLiteral("pane-phone-%1%2").arg(row.accessibility).arg(row.screenRecording)));
        const auto cards = items("permissionCard");
        // With both permissions lacking there is still one card, and the rows expect it to ask for
        // accessibility.
        ASSERT_EQ(cards.size(), row.card ? 1 : 0);
        QQuickItem* header = item("headerCard");
        EXPECT_EQ(header->isEnabled(), row.accessibility) << "disabled only without accessibility";
        EXPECT_DOUBLE_EQ(header->opacity(), row.accessibility ? 1 : 0.45);
        EXPECT_TRUE(shows("recordingNotice"));
        EXPECT_TRUE(shows("pageFootnote"));
        if (row.card) {
            EXPECT_EQ(cards.front()->property("permission").toString(), row.card);
            EXPECT_LT(cards.front()->y(), header->y()) << "the card comes first";
            click(test::findItem(cards.front(), QStringLiteral("continueButton")));
            // A sandboxed edition asks nobody for the key grab.
            const Calls expected = GetParam() && !row.accessibility ? Calls{} : row.calls;
            EXPECT_EQ(context.calls, expected);
        }
    }
}

TEST_P(MediaAndIdlePanes, PhoneActivitiesSwitchStartsOrStopsMirroringOncePerChangeAndNeverOnAppearance) {
    // Written before the pane exists, so the empty call list below covers this write as well as
    // the appearance.
    store.setMirroredActivitiesEnabled(true);
    ASSERT_NE(show("MirroredActivityPane"), nullptr);
    EXPECT_TRUE(context.calls.empty()) << "appearing calls nothing";
    QQuickItem* onOff = test::findItem(item("headerCard"), QStringLiteral("activitySwitch"));
    // The setting starts on, so the first click stops mirroring and the second starts it again.
    // That leaves it on, which makes the later write of true a write of the same value.
    click(onOff);
    click(onOff);
    EXPECT_EQ(context.calls, (Calls{"stop mirroring", "start mirroring"}));
    store.setMirroredActivityDuration(12);
    store.setMirroredActivitiesEnabled(true);
    EXPECT_EQ(context.calls.size(), 2u) << "a write of the same value or of another setting calls nothing";

    // Without accessibility the switch cannot be flipped.
    context.accessibility = false;
    context.calls.clear();
    // Shown again so that the pane gets facts built after accessibility was withdrawn.
    ASSERT_NE(show("MirroredActivityPane"), nullptr);
    click(test::findItem(item("headerCard"), QStringLiteral("activitySwitch")));
    EXPECT_TRUE(store.mirroredActivitiesEnabled());
    EXPECT_TRUE(context.calls.empty());
}

TEST_P(MediaAndIdlePanes, KeepAwakeSwitchShowsTheServiceAndAClickOnlyAsksIt) {
    // Held for the whole test, because the footnote gives the end in local time.
    const test::BerlinTimeZone zone;
    ASSERT_NE(show("IdleLockPane"), nullptr);
    scene->grab(shot("pane-idle-off"));
    EXPECT_EQ(text("keepAwakeTitle"), "Keep awake");
    QQuickItem* row = item("keepAwakeRow");
    EXPECT_EQ(row->property("label").toString(), "Let your computer sleep");
    EXPECT_EQ(row->property("footnote").toString(), "Your display sleeps on its normal schedule.");
    click(item("keepAwakeSwitch"));
    EXPECT_EQ(context.calls, Calls{"toggle keep-awake"});
    EXPECT_FALSE(item("keepAwakeSwitch")->property("checked").toBool()) << "the click alone flips nothing";

    // The service reports a 30-minute keep-awake from 14:05 Berlin summer time.
    const double end = QDateTime(QDate(2026, 7, 1), QTime(12, 35), QTimeZone::utc()).toSecsSinceEpoch();
    // 12:35 UTC is 14:35 in Berlin in July, when the offset is two hours, and that is the time the
    // footnote must name. The pane is not shown again: the items found above have to follow the
    // context's change.
    context.setKeepAwake(true, kit::Date::fromSecondsSince1970(end));
    EXPECT_TRUE(item("keepAwakeSwitch")->property("checked").toBool());
    EXPECT_EQ(row->property("label").toString(), "Your computer is staying awake");
    EXPECT_EQ(row->property("footnote").toString(), "The display won't sleep until 14:35.");
    scene->grab(shot("pane-idle-on"));
    click(item("keepAwakeSwitch"));
    // The request is the same toggle in both directions; the switch turns off only once the
    // context reports it below.
    EXPECT_EQ(context.calls, (Calls{"toggle keep-awake", "toggle keep-awake"}));
    context.setKeepAwake(false);
    EXPECT_FALSE(item("keepAwakeSwitch")->property("checked").toBool());
}

TEST_P(MediaAndIdlePanes, DurationChipsStoreTheDurationOnlyAndTheLockSwitchesWriteTheirSettings) {
    // Set before show(), so the pane starts with a keep-awake already running when a chip is
    // clicked.
    context.keepingAwake = true;
    ASSERT_NE(show("IdleLockPane"), nullptr);
    const auto chips = items("durationChip");
    ASSERT_EQ(chips.size(), 4);
    // Collects the title of every marked chip, so that two marked at once, or none, would fail the
    // comparison too.
    const auto selected = [&] {
        QStringList names;
        for (QQuickItem* chip : items("durationChip")) {
            if (chip->property("selected").toBool()) {
                names << chip->property("modelData").toMap().value("title").toString();
            }
        }
        return names;
    };
    EXPECT_EQ(selected(), QStringList{"Until I turn it off"});
    click(chips[3]);
    EXPECT_EQ(store.keepAwakeDuration(), kit::KeepAwakeDurationSetting::twoHours);
    EXPECT_EQ(selected(), QStringList{"2 hours"});
    EXPECT_TRUE(context.calls.empty()) << "a running keep-awake keeps its end";
    // The chips lie in one row.
    EXPECT_EQ(chips[0]->y(), chips[3]->y());

    // The two switches start from opposite values, so one click checks turning a setting off and
    // the other turning one on.
    click(item("greetSwitch"));
    EXPECT_FALSE(store.showLockActivity());
    click(item("lockSoundSwitch"));
    EXPECT_TRUE(store.lockSoundsEnabled());
    EXPECT_TRUE(context.calls.empty());
    EXPECT_LE(item("keepAwakeFootnote")->width(), 430);
}

} // namespace
} // namespace vumo::app
