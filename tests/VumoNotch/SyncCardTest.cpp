// The Sync card's lines for each situation the store can be in, and its model following a real
// coordinator and the sync switch.
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/settings/SyncCardModel.h"
#include "VumoNotch/settings/SyncLines.h"
#include "VumoNotch/settings/fake/RecordingSettingsContext.h"
#include "support/SyncCoordinatorRig.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using Note = SyncLines::PushNote;
using sync::PushRegistration;

TEST(SyncLines, EachSituationShowsItsNotes) {
    const QString error = QStringLiteral("The store file is damaged");
    const struct {
        const char* situation;
        bool syncEnabled;
        bool isLocalOnly;
        PushRegistration push;
        std::optional<QString> containerError;
        SyncLines expected;
        std::optional<QString> storeError = std::nullopt;
        bool cloudConfigured = true;
    } cases[] = {
        {"on, cloud store open, push pending", true, false, {}, {}, {false, Note::pending, {}, {}, {}}},
        {"on, cloud store open, push registered", true, false, PushRegistration::registered(), {}, {}},
        {"on, cloud store open, push failed",
         true,
         false,
         PushRegistration::failed(QStringLiteral("LISTEN refused")),
         {},
         {false, Note::failed, QStringLiteral("LISTEN refused"), {}, {}}},
        {"on, push failed without a message",
         true,
         false,
         PushRegistration::failed({}),
         {},
         {false, Note::failed, {}, {}, {}}},
        {"on, cloud store failed and the local one was used",
         true,
         true,
         {},
         error,
         {true, Note::none, {}, error, {}}},
        {"on, local only for want of a cloud database",
         true,
         true,
         {},
         {},
         {true, Note::none, {}, {}, {}, true},
         std::nullopt,
         false},
        {"off, no cloud database configured", false, true, {}, {}, {}, std::nullopt, false},
        {"off at launch, still off", false, true, {}, {}, {}},
        {"off at launch, turned on since", true, true, {}, {}, {true, Note::none, {}, {}, {}}},
        {"on at launch, turned off since",
         false,
         false,
         PushRegistration::failed(QStringLiteral("x")),
         {},
         {}},
        {"on at launch with a store error, turned off since",
         false,
         true,
         {},
         error,
         {false, Note::none, {}, error, {}}},
        // Nothing claims that changes are kept, and the reason is said once.
        {"on, the store refused", true, true, {}, error, {false, Note::none, {}, {}, error}, error},
        {"off, the store refused", false, true, {}, {}, {false, Note::none, {}, {}, error}, error},
        {"on, the cloud configuration and the store both failed",
         true,
         true,
         {},
         QStringLiteral("bad address"),
         {false, Note::none, {}, QStringLiteral("bad address"), error},
         error},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.situation);
        const SyncLines lines = syncLines(row.syncEnabled, row.isLocalOnly, row.push, row.containerError,
                                          row.storeError, row.cloudConfigured);
        EXPECT_EQ(lines.localOnly, row.expected.localOnly);
        EXPECT_EQ(lines.push, row.expected.push);
        EXPECT_EQ(lines.pushFailure, row.expected.pushFailure);
        EXPECT_EQ(lines.error, row.expected.error);
        EXPECT_EQ(lines.notSaved, row.expected.notSaved);
        EXPECT_EQ(lines.setUp, row.expected.setUp);
    }
}

class SyncCard : public testing::Test {
protected:
    void SetUp() override { context.coordinator = &rig.coordinator; }

    std::unique_ptr<SyncCardModel> card() {
        auto model = std::make_unique<SyncCardModel>();
        model->attach(context, context);
        return model;
    }

    test::SyncCoordinatorRig rig;
    kit::InMemoryPreferencesDomain domain;
    kit::SettingsStore store{domain};
    RecordingSettingsContext context{store};
};

TEST_F(SyncCard, BeforeStartUpItReadsSyncedWithTheDotSageAndThePushNoteOnlyWhileTheSwitchIsOn) {
    const auto model = card();
    EXPECT_EQ(model->summary(), "Synced");
    EXPECT_FALSE(model->unavailable());
    EXPECT_TRUE(model->pushPendingNote());
    store.setSyncEnabled(false);
    EXPECT_FALSE(model->pushPendingNote());
    EXPECT_FALSE(model->localOnlyNote());
}

TEST_F(SyncCard, FollowsTheCoordinatorThroughStartUpAndPushRegistration) {
    const auto model = card();
    int changes = 0;
    QObject::connect(model.get(), &SyncCardModel::changed, [&changes] { ++changes; });
    rig.start(true);
    EXPECT_TRUE(model->summary().startsWith("Synced")) << model->summary().toStdString();
    EXPECT_FALSE(model->unavailable());
    rig.coordinator.notePushRegistration({});
    EXPECT_TRUE(model->pushPendingNote());

    rig.coordinator.notePushRegistration(PushRegistration::failed(QStringLiteral("LISTEN refused")));
    EXPECT_TRUE(model->pushFailureNote());
    EXPECT_FALSE(model->pushPendingNote());
    EXPECT_EQ(model->pushFailure(), "LISTEN refused");
    rig.coordinator.notePushRegistration(PushRegistration::registered());
    EXPECT_FALSE(model->pushFailureNote());
    EXPECT_FALSE(model->pushPendingNote());
    EXPECT_GT(changes, 0);
}

TEST_F(SyncCard, UntilTheCloudDatabaseAnswersItSaysItIsStillTryingWithTheDotAmber) {
    const auto model = card();
    // The account's answer waits in the event queue, as one from a database that does not reply.
    rig.coordinator.start(true);
    EXPECT_EQ(model->summary(), "Trying to reach the cloud database…");
    EXPECT_TRUE(model->unavailable());
    rig.settle();
    EXPECT_TRUE(model->summary().startsWith("Synced")) << model->summary().toStdString();
    EXPECT_FALSE(model->unavailable());
}

TEST_F(SyncCard, TheTimeSinceTheLastSyncFollowsTheClockWhileTheCardShows) {
    const auto model = card();
    rig.start(true);
    const auto last = rig.coordinator.status().lastSync();
    ASSERT_TRUE(last);
    rig.clock.advance(70);
    const QString expected = "Synced " + sync::relativeDateText(*last, rig.clock.now());
    EXPECT_TRUE(test::waitUntil([&] { return model->summary() == expected; }))
        << model->summary().toStdString() << ", not " << expected.toStdString();
}

TEST_F(SyncCard, ALocalStoreSaysWhyAndTheSwitchDecidesTheLocalOnlyNote) {
    const QString unreachable = QStringLiteral("Couldn't reach the cloud database");
    const QString off = QStringLiteral("Turned off in Vumo's settings");
    const struct {
        const char* situation;
        bool configured;
        bool serverFails;
        bool syncEnabled;
        QString summary;
        bool localOnlyNote;
        QString error;
        // How to set a database up, shown with the local-only note while none is configured.
        bool setUpNote;
    } cases[] = {
        {"the cloud store failed to open", true, true, true, unreachable, true,
         QStringLiteral("could not connect"), false},
        {"no cloud database configured",
         false,
         false,
         true,
         QStringLiteral("No cloud database is set up"),
         true,
         {},
         true},
        {"sync off at launch", true, false, false, off, false, {}, false},
        {"sync off at launch, no cloud database configured", false, false, false, off, false, {}, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.situation);
        test::SyncCoordinatorRig local;
        local.backend.configured = row.configured;
        if (row.serverFails) {
            local.backend.serverError = platform::CloudServerError{
                platform::CloudServerError::Kind::unreachable, QStringLiteral("could not connect"), {}};
        }
        context.coordinator = &local.coordinator;
        store.setSyncEnabled(row.syncEnabled);
        const auto model = card();
        local.start(row.syncEnabled);
        EXPECT_EQ(model->summary(), row.summary);
        EXPECT_TRUE(model->unavailable());
        EXPECT_EQ(model->localOnlyNote(), row.localOnlyNote);
        EXPECT_EQ(model->setUpNote(), row.setUpNote);
        EXPECT_FALSE(model->pushPendingNote());
        EXPECT_EQ(model->errorText(), row.error);
        model->checkNow();
        local.settle();
        EXPECT_EQ(model->summary(), row.summary) << "a check finds the same reason";
        // Flipping the switch shows or hides the note at once; the error stays.
        store.setSyncEnabled(!row.syncEnabled);
        EXPECT_EQ(model->localOnlyNote(), !row.syncEnabled);
        EXPECT_EQ(model->setUpNote(), !row.syncEnabled && !row.configured);
        EXPECT_EQ(model->errorText(), row.error);
        EXPECT_EQ(model->summary(), row.summary) << "the switch takes effect at the next launch";
        context.coordinator = &rig.coordinator;
    }
}

// The card names this computer and the user's own database, never another platform's cloud or machine.
TEST_F(SyncCard, ItsTextsSpeakOfTheCloudDatabaseAndThisComputer) {
    const auto model = card();
    QStringList texts{model->switchLabel(),     model->switchFootnote(), model->localOnlyText(),
                      model->pushPendingText(), model->pushFailedText(), model->setUpText()};
    for (auto reason : kit::allCases<sync::SyncUnavailability>()) {
        texts << sync::syncUnavailabilityText(reason);
    }
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        for (const char* word : {"iCloud", "Mac", "Apple"}) {
            EXPECT_FALSE(text.contains(QLatin1String(word)));
        }
    }
    EXPECT_TRUE(model->setUpText().contains(QStringLiteral("cloudDatabaseURL")));
    EXPECT_TRUE(
        model->keyringCommand().startsWith(QStringLiteral("printf '%s' \"$PASSWORD\" | secret-tool store")));
}

TEST_F(SyncCard, ARefusedStoreSaysNothingIsSavedWhateverTheSwitch) {
    for (const bool configured : {false, true}) {
        SCOPED_TRACE(configured ? "with a cloud database" : "without a cloud database");
        test::SyncCoordinatorRig refused;
        refused.backend.configured = configured;
        refused.backend.refuseStore = true;
        refused.backend.storeError =
            QStringLiteral("“Vumo.store” is damaged: the file is shorter than the records it "
                           "should hold.");
        context.coordinator = &refused.coordinator;
        store.setSyncEnabled(true);
        const auto model = card();
        int changes = 0;
        QObject::connect(model.get(), &SyncCardModel::changed, [&changes] { ++changes; });
        refused.start(true);
        EXPECT_GT(changes, 0) << "the refusal reaches a card that is already shown";
        EXPECT_EQ(model->notSavedReason(), refused.backend.storeError);
        EXPECT_FALSE(model->localOnlyNote());
        EXPECT_TRUE(model->errorText().isEmpty()) << "the reason is shown once";
        EXPECT_TRUE(model->unavailable());
        store.setSyncEnabled(false);
        EXPECT_EQ(model->notSavedReason(), refused.backend.storeError);
        context.coordinator = &rig.coordinator;
    }
}

TEST_F(SyncCard, CheckNowAsksTheAccountAgainAndAnAnswerAfterTheCardIsGoneReachesNothing) {
    rig.start(true);
    auto model = card();
    rig.backend.server->setAccountStatus(platform::CloudRecordServer::AccountStatus::noAccount);
    model->checkNow();
    rig.settle();
    EXPECT_EQ(model->summary(), "Not signed in to the cloud database");
    EXPECT_TRUE(model->unavailable());

    rig.backend.server->setAccountStatus(platform::CloudRecordServer::AccountStatus::available);
    model->checkNow();
    model->checkNow();
    model.reset();
    rig.settle();
    EXPECT_TRUE(rig.coordinator.summary().startsWith("Synced"));
}

} // namespace
} // namespace vumo::app
