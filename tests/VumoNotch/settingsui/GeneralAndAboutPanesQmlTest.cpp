// The General pane with its Sync card and the About pane over the recording context, in both
// editions: what each shows for the facts it is given, and what its controls write or call.
#include "PaneStage.h"
#include "VumoPlatform/downloads/fake/FakeDownloader.h"
#include "VumoServices/updates/UpdateService.h"
#include "support/SyncCoordinatorRig.h"

#include <QDateTime>

namespace vumo::app {
namespace {

// Stands in for both faces of the updater towards the user, the presenter and the package opener,
// and answers without any window. The fixture therefore hands the same object to the service
// twice.
class RecordingPresenter final : public services::UpdatePresenter, public services::PackageOpener {
public:
    // Only counts. The choice callback is never called, so an offer stays open from the service's
    // point of view.
    void offer(const services::UpdateOffer&, std::function<void(services::UpdateChoice)>) override {
        ++offers;
    }
    void showMessage(const services::UpdateMessage& message) override { messages.push_back(message.text); }
    // Answers at once that the package could not be opened, so nothing is launched on the machine
    // running the tests.
    void open(const QString&, std::function<void(bool)> done) override { done(false); }

    int offers = 0;
    std::vector<QString> messages;
};

// Fixture that wires a real sync coordinator and a real update service, over fake backends, into
// the recording context. SetUp connects them before a test shows a pane. The edition parameter
// also picks the service's build profile, so the pane and the updater agree on the edition.
class GeneralAndAboutPanes : public test::PaneStage {
protected:
    void SetUp() override {
        context.coordinator = &rig.coordinator;
        context.updates = &updates;
        // Reads the store when called, not when set up, so a later width change shows in the next
        // report: an adjustment of 3 gives 185 + 3 = 188. The screen argument is ignored.
        context.geometryReport = [this](int) {
            return "Built-in Display\n  notch " + std::to_string(int(185 + store.notchWidthAdjust())) +
                   " x 32";
        };
    }

    QQuickItem* show(const char* pane, QSize size = {640, 1500}) { return PaneStage::show(pane, size); }

    // Order matters: members are built from top to bottom, and the update service at the end takes
    // the rig's scheduler and clock, the network and the presenter. Moving it up would hand it
    // objects that do not exist yet.
    test::SyncCoordinatorRig rig;
    platform::FakeDownloader network;
    RecordingPresenter presenter;
    services::UpdateService updates{services::BuildProfile(GetParam()),
                                    {store, domain, network, rig.scheduler, rig.clock, presenter, presenter,
                                     QStringLiteral("0.1.0"), QDir::tempPath()}};
};

INSTANTIATE_TEST_SUITE_P(Editions, GeneralAndAboutPanes, testing::Bool(),
                         [](const auto& info) { return info.param ? "sandboxed" : "direct"; });

TEST_P(GeneralAndAboutPanes, GeneralShowsItsSectionsInOrderAndTheGeometryWithoutRebuilding) {
    ASSERT_NE(show("GeneralPane"), nullptr);
    const char* titles[] = {"behaviourTitle", "gesturesTitle", "tuningTitle", "syncTitle", "geometryTitle"};
    const char* expected[] = {"Behaviour", "Gestures", "Tuning", "Cloud Database", "Detected geometry"};
    // Starts below zero so that a first title at the very top, y = 0, still passes the strict
    // comparison. After that each title must lie lower than the one before it.
    qreal above = -1;
    for (std::size_t i = 0; i < std::size(titles); ++i) {
        EXPECT_EQ(text(titles[i]), expected[i]);
        EXPECT_GT(item(titles[i])->y(), above) << titles[i];
        above = item(titles[i])->y();
    }
    EXPECT_EQ(text("geometryReport"), "Built-in Display\n  notch 185 x 32");
    EXPECT_TRUE(context.calls.empty()) << "opening rebuilds nothing";
    EXPECT_EQ(item("expandOnHoverRow")->property("footnote").toString(),
              "Opens the Desk as soon as the pointer reaches the notch.");
    EXPECT_EQ(
        item("contentPaddingSlider")->findChild<QObject*>(QStringLiteral("valueText"))->property("text"),
        "12");
}

TEST_P(GeneralAndAboutPanes, EachSwitchFlipsOnlyItsOwnSetting) {
    ASSERT_NE(show("GeneralPane"), nullptr);
    // Each key serves twice: as the name of the property on the bindings and, with "Switch" added,
    // as the object name of the control, such as "demoMode" and "demoModeSwitch". A new entry
    // needs both.
    const char* keys[] = {"launchAtLogin",
                          "progressiveBlur",
                          "contrastOutline",
                          "hapticFeedback",
                          "expandOnHover",
                          "preventCloseOnMouseLeave",
                          "demoMode",
                          "naturalMovement",
                          "swipeToToggleOpen",
                          "swipeToCycleActivity",
                          "swipeToDismissActivity",
                          "swipeToSkipMedia"};
    // Reads the whole set at once, so that a switch wired to a neighbour's setting is caught as
    // well as one that does nothing.
    const auto values = [&] {
        std::vector<bool> all;
        for (const char* key : keys) {
            all.push_back(bindings.property(key).toBool());
        }
        return all;
    };
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(keys[i]);
        // Taken anew on each round, because earlier switches stay flipped. By the third round the
        // first two already differ from their defaults, and only the third may change.
        std::vector<bool> expected = values();
        expected[i] = !expected[i];
        click(item((std::string(keys[i]) + "Switch").c_str()));
        EXPECT_EQ(values(), expected);
    }
    EXPECT_TRUE(context.calls.empty());
}

TEST_P(GeneralAndAboutPanes, TheNotchSizeSlidersRebuildOnceAndTheGeometryFollowsButPaddingCallsNothing) {
    ASSERT_NE(show("GeneralPane"), nullptr);
    // Emits the slider's signal directly instead of dragging, which delivers an exact value. The
    // call finds the signal by name and argument type, so renaming it breaks the test only at run
    // time.
    QMetaObject::invokeMethod(item("contentPaddingSlider"), "moved", Q_ARG(double, 20.0));
    EXPECT_EQ(store.contentPadding(), 20);
    EXPECT_TRUE(context.calls.empty());

    QMetaObject::invokeMethod(item("notchWidthSlider"), "moved", Q_ARG(double, 3.0));
    EXPECT_EQ(store.notchWidthAdjust(), 3);
    EXPECT_EQ(context.calls, std::vector<std::string>{"rebuild notch"});
    EXPECT_EQ(text("geometryReport"), "Built-in Display\n  notch 188 x 32");
    // A second slider, a second rebuild: the count goes from one to two, so neither move rebuilt
    // more than once.
    QMetaObject::invokeMethod(item("notchHeightSlider"), "moved", Q_ARG(double, -20.0));
    EXPECT_EQ(context.rebuilds, 2);

    const auto valueText = [&](const char* slider) {
        return item(slider)->findChild<QObject*>(QStringLiteral("valueText"))->property("text").toString();
    };
    EXPECT_EQ(valueText("notchHeightSlider"), "-20 px");
    // Written to the store rather than through the slider: the text must follow a change that came
    // from elsewhere.
    store.setNotchWidthAdjust(20);
    EXPECT_EQ(valueText("notchWidthSlider"), "20 px");
    grab("pane-general-tuned");
}

TEST_P(GeneralAndAboutPanes, TheSyncCardShowsTheLocalOnlyStateAndCheckNowReachesTheCoordinator) {
    store.setSyncEnabled(true);
    // The backend's answers are set before the rig starts, since the card is meant to show the
    // state the coordinator reaches at its start.
    rig.backend.configured = false;
    rig.start(true);
    ASSERT_NE(show("GeneralPane"), nullptr);
    EXPECT_EQ(text("syncSummary"), "No cloud database is set up");
    EXPECT_TRUE(shows("localOnlyNote"));
    EXPECT_FALSE(shows("pushPendingNote"));
    EXPECT_FALSE(shows("pushFailure"));
    EXPECT_FALSE(shows("syncError"));
    // A colour built from a plain RGB number is fully opaque, so this also requires the dot to be
    // drawn without transparency.
    EXPECT_EQ(item("syncDot")->property("color").value<QColor>(), QColor(0xB08641));
    grab("pane-general-sync");

    // Turning sync off removes the note about working locally, while the summary still says that
    // no database is set up, before and after the check.
    click(item("syncSwitch"));
    EXPECT_FALSE(store.syncEnabled());
    EXPECT_FALSE(shows("localOnlyNote"));
    click(item("checkNowButton"));
    EXPECT_EQ(text("syncSummary"), "No cloud database is set up");
}

TEST_P(GeneralAndAboutPanes, TheSyncCardShowsPushFailuresAndCutsALongErrorAfterFourLines) {
    rig.start(true);
    // An empty registration means that push has not been settled yet. The failure noted further
    // down replaces it, so the pending and the failure notes are never shown together.
    rig.coordinator.notePushRegistration({});
    ASSERT_NE(show("GeneralPane"), nullptr);
    EXPECT_TRUE(shows("pushPendingNote"));
    EXPECT_EQ(item("syncDot")->property("color").value<QColor>(), QColor(0x6F8A62));
    rig.coordinator.notePushRegistration(sync::PushRegistration::failed({}));
    EXPECT_TRUE(shows("pushFailureNote"));
    EXPECT_FALSE(shows("pushFailureMessage")) << "an empty message takes no line";
    EXPECT_FALSE(shows("pushPendingNote"));

    // A second rig, because the first has already started without an error. The context points at
    // it only until the coordinator is set to null below, before this local is destroyed.
    test::SyncCoordinatorRig failed;
    QStringList lines;
    for (int line = 1; line <= 10; ++line) {
        lines << QStringLiteral("line %1 of the store's error").arg(line);
    }
    failed.backend.serverError = platform::CloudServerError{
        platform::CloudServerError::Kind::invalidConfiguration, lines.join(u'\n'), {}};
    // Started only after the error is in place. The pane is then shown again to pick up the new
    // coordinator.
    failed.start(true);
    context.coordinator = &failed.coordinator;
    ASSERT_NE(show("GeneralPane"), nullptr);
    EXPECT_TRUE(shows("syncError"));
    EXPECT_TRUE(shows("localOnlyNote"));
    EXPECT_EQ(text("syncErrorText"), lines.join(u'\n')) << "the whole text can be selected and copied";
    const QQuickItem* error = item("syncErrorText");
    // The text item is as tall as its ten lines, and four tenths of that is the visible part: if
    // the text took 160, the box would be 64. One pixel of slack allows for rounding.
    EXPECT_NEAR(item("syncError")->height(), error->implicitHeight() * 4 / 10, 1.0) << "four lines are shown";
    grab("pane-general-sync-error");

    // Without a coordinator: what one says before it starts.
    context.coordinator = nullptr;
    ASSERT_NE(show("GeneralPane"), nullptr);
    EXPECT_EQ(text("syncSummary"), "Synced");
    EXPECT_TRUE(shows("pushPendingNote"));
}

// A refused store outranks the other states. Sync is on and no database is set up, which elsewhere
// brings up the local-only note, but here only the note that nothing is saved may appear, with the
// store's own reason.
TEST_P(GeneralAndAboutPanes, TheSyncCardSaysNothingIsSavedWhenTheStoreWasRefused) {
    store.setSyncEnabled(true);
    rig.backend.configured = false;
    rig.backend.refuseStore = true;
    rig.backend.storeError = QStringLiteral(
        "“/home/ada/.local/share/Vumo/Vumo.store” is damaged: database disk image is malformed");
    rig.start(true);
    ASSERT_NE(show("GeneralPane"), nullptr);
    EXPECT_TRUE(shows("notSavedNote"));
    EXPECT_EQ(text("notSavedReason"), rig.backend.storeError);
    EXPECT_FALSE(shows("localOnlyNote"));
    EXPECT_FALSE(shows("syncError"));
    grab("pane-general-store-refused");
}

TEST_P(GeneralAndAboutPanes, AboutShowsTheVersionEditionAndWhatEachEditionUpdatesThrough) {
    const bool sandboxed = GetParam();
    ASSERT_NE(show("AboutPane"), nullptr);
    EXPECT_EQ(text("appName"), "VumoNotch");
    // Only the start is compared, so what stands in the brackets may differ from build to build.
    EXPECT_TRUE(text("versionText").startsWith("Version 0.1.0 (")) << text("versionText").toStdString();
    EXPECT_EQ(text("editionText"), sandboxed ? "Flatpak edition" : "Direct edition — from tolvane.app");
    EXPECT_EQ(text("updatesTitle"), "Updates");
    EXPECT_EQ(shows("updateControls"), !sandboxed);
    EXPECT_EQ(shows("storeUpdatesText"), sandboxed);
    EXPECT_EQ(shows("acknowledgementsCard"), !sandboxed);
    EXPECT_TRUE(shows("linksRow"));
    EXPECT_EQ(test::findItems(root, QStringLiteral("websiteLink"), true).size(), 3);

    click(item("showWelcomeButton"));
    EXPECT_EQ(context.calls, std::vector<std::string>{"show welcome"});
    // The rest reads the acknowledgements, which the sandboxed edition does not show.
    if (sandboxed) {
        return;
    }
    const auto rows = test::findItems(root, QStringLiteral("creditRow"), true);
    // The components this build is made with; the other platform's now-playing helper is not one.
    QStringList names;
    for (QQuickItem* row : rows) {
        names << test::findItem(row, QStringLiteral("creditName"))->property("text").toString();
        EXPECT_TRUE(test::findItem(row, QStringLiteral("creditView"))->isVisible());
    }
    EXPECT_EQ(names, (QStringList{"Qt", "libsodium"}));
}

TEST_P(GeneralAndAboutPanes, TheDirectEditionsCheckButtonFollowsTheUpdater) {
    if (GetParam()) {
        GTEST_SKIP() << "the sandboxed edition has no updater";
    }
    ASSERT_NE(show("AboutPane"), nullptr);
    EXPECT_EQ(text("checkButton"), "Check for Updates…");
    EXPECT_TRUE(item("checkButton")->isEnabled());
    EXPECT_FALSE(shows("lastCheckedText")) << "no check yet";
    EXPECT_EQ(item("automaticSwitch")->property("checked").toBool(), updates.automaticallyChecks());

    // Without a feed the check ends at once with a word to the user.
    click(item("checkButton"));
    EXPECT_EQ(presenter.messages.size(), 1u);

    // With a feed the button waits for it.
    store.setUpdateFeedURL("https://updates.example/appcast.xml");
    store.setUpdatePublicKey(QByteArray(32, '\1').toBase64().toStdString());
    click(item("checkButton"));
    ASSERT_EQ(network.pending.size(), 1u);
    EXPECT_EQ(text("checkButton"), "Checking…");
    EXPECT_FALSE(item("checkButton")->isEnabled());
    grab("pane-about-checking");

    // Compared with the value found rather than with a fixed default, so the test holds whichever
    // way the setting starts out.
    const bool automatic = updates.automaticallyChecks();
    click(item("automaticSwitch"));
    EXPECT_EQ(updates.automaticallyChecks(), !automatic);
    EXPECT_EQ(item("automaticSwitch")->property("checked").toBool(), !automatic);

    // Two days ago, 2 × 86,400 = 172,800 seconds before the real time, not the rig's clock. The
    // date goes straight into the settings domain, and the pane is opened again to read it.
    domain.setValue(services::Updater::lastCheckKey,
                    kit::Date::fromSecondsSince1970(double(QDateTime::currentSecsSinceEpoch()) - 2 * 86'400));
    ASSERT_NE(show("AboutPane"), nullptr);
    EXPECT_TRUE(shows("lastCheckedText"));
    EXPECT_TRUE(text("lastCheckedText").startsWith("Last checked ")) << text("lastCheckedText").toStdString();
}

} // namespace
} // namespace vumo::app
