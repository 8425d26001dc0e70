// The Shortcuts pane's rules: which listed shortcuts are offered, the typed name, what the lower card
// shows, and listings that overlap or end after the pane went.
#include "VumoNotch/settings/ShortcutsPaneModel.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/settings/PaneFacts.h"
#include "VumoNotch/settings/fake/RecordingSettingsContext.h"
#include "VumoServices/shortcuts/ShortcutSeeder.h"

#include <QDir>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace vumo::app {
namespace {

using Calls = std::vector<std::string>;

// Each entry gets a random id, so two with the same name remain separate shortcuts. The custom
// name is a label beside the system name, left unset unless a test needs it.
sync::ShortcutSnapshot entry(const char* name, std::optional<QString> customName = std::nullopt) {
    return {kit::Uuid::random(), QString::fromUtf8(name), std::move(customName), QStringLiteral("sparkles"),
            std::nullopt};
}

TEST(ShortcutsPaneRules, OfferedAreTheListedNotOnTheDeskThatHoldTheSearch) {
    const QStringList available{"Backup", "backup", "Clean Downloads", "Resize Photos", "Timer"};
    const std::vector<sync::ShortcutSnapshot> chosen{entry("Backup", QStringLiteral("Save all")),
                                                     entry("Timer")};
    struct Case {
        const char* what;
        QString search;
        QStringList offered;
    };
    // A single blank is a search like another and keeps the two names that contain one.
    const Case cases[] = {
        // Hidden by the system name, not the label; another letter case is another shortcut.
        {"empty search", "", {"backup", "Clean Downloads", "Resize Photos"}},
        {"ignores case", "PHOTO", {"Resize Photos"}},
        {"not trimmed", " ", {"Clean Downloads", "Resize Photos"}},
        {"nothing matches", "zzz", {}},
        {"the label is no match", "Save", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShortcutsPaneModel::results(available, chosen, c.search), c.offered);
    }
}

TEST(ShortcutsPaneRules, TheTypedNameLosesSpacesAndTabsOnly) {
    // Only the ends are trimmed: the double blank inside the second name stays, and line breaks
    // stay even at the ends. With nothing left there is no name at all, rather than an empty one.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"  Backup\t", "Backup"}, {"Two  Words", "Two  Words"}, {" \t ", std::nullopt},
        {"", std::nullopt},       {"\nLine\n", "\nLine\n"},
    };
    for (const auto& [typed, name] : cases) {
        EXPECT_EQ(ShortcutsPaneModel::manualName(typed), name) << typed.toStdString();
    }
}

TEST(ShortcutsPaneRules, ListingNeedsTheToolAndAnEditionThatMayUseIt) {
    EXPECT_TRUE(ShortcutsPaneModel::listingPossible(true, services::BuildProfile(false)));
    EXPECT_FALSE(ShortcutsPaneModel::listingPossible(false, services::BuildProfile(false)));
    EXPECT_FALSE(ShortcutsPaneModel::listingPossible(true, services::BuildProfile(true)));
    // An empty search with nothing offered means that all listed shortcuts are already chosen; a
    // typed text is quoted back as it stands, leading blank included.
    EXPECT_EQ(ShortcutsPaneModel::nothingToOffer(QString()), "Everything is already on the Desk.");
    EXPECT_EQ(ShortcutsPaneModel::nothingToOffer(QStringLiteral(" x")), "Nothing matches “ x”.");
}

// An empty list says where programs go, the home folder shortened as users write it.
TEST(ShortcutsPaneRules, NothingListedNamesTheShortcutsFolder) {
    // The commas around each expected path pin both its ends, so a trailing slash or a part left
    // over would fail. A path is shortened only below the home folder itself: /home/anabel begins
    // with the letters of /home/ana but is another folder. A home of / shortens nothing.
    const struct {
        const char* folder;
        const char* home;
        const char* where;
    } rows[] = {
        {"/home/ana/.local/share/Vumo/Shortcuts", "/home/ana", ", ~/.local/share/Vumo/Shortcuts,"},
        {"/home/ana/.local/share/Vumo/Shortcuts/", "/home/ana/", ", ~/.local/share/Vumo/Shortcuts,"},
        {"/home/anabel/Shortcuts", "/home/ana", ", /home/anabel/Shortcuts,"},
        {"/data/Vumo/Shortcuts", "/", ", /data/Vumo/Shortcuts,"},
        {"", "/home/ana", ","},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        const QString text =
            ShortcutsPaneModel::nothingListed(QString::fromUtf8(row.folder), QString::fromUtf8(row.home));
        EXPECT_TRUE(text.startsWith("No shortcuts found. Put a program in VumoNotch's Shortcuts folder"));
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.where))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(" or add it by name.")) << text.toStdString();
    }
}

class ShortcutsPaneModelTest : public testing::Test {
protected:
    // Once the facts are set one listing is already under way, without a call of load(), so the
    // tests count their own loads from index 1.
    ShortcutsPaneModelTest() { model->setFacts(&facts); }

    kit::InMemoryPreferencesDomain defaults;
    kit::SettingsStore store{defaults};
    RecordingSettingsContext context{store};
    PaneFacts facts{context};
    std::unique_ptr<ShortcutsPaneModel> model = std::make_unique<ShortcutsPaneModel>();
};

TEST_F(ShortcutsPaneModelTest, TheCardGoesFromReadingToWhatTheListingFound) {
    ASSERT_EQ(context.listings.size(), 1u);
    EXPECT_EQ(model->listState(), "reading");
    // The listing stays open until the test answers it by its index, which makes the reading state
    // visible.
    context.answerListing(0, {});
    EXPECT_EQ(model->listState(), "nothingListed");
    EXPECT_FALSE(model->canOpenFolder()) << "no folder known";
    model->load();
    EXPECT_EQ(model->listState(), "reading");
    context.answerListing(1, {"Backup", "Timer"});
    EXPECT_EQ(model->listState(), "list");
    // Adding goes through the context. With both listed names on the Desk nothing is left to
    // offer, though the listing itself is not empty.
    model->add(QStringLiteral("Backup"));
    model->add(QStringLiteral("Timer"));
    EXPECT_EQ(model->listState(), "nothingToOffer");
    EXPECT_EQ(context.calls,
              (Calls{"add shortcut Backup " + services::ShortcutSeeder::symbol("Backup").toStdString(),
                     "add shortcut Timer " + services::ShortcutSeeder::symbol("Timer").toStdString()}));
    // The first chosen is Backup, as the earlier of the two; once removed it is offered again,
    // while Timer stays hidden.
    model->remove(model->chosen().at(0).toMap().value(QStringLiteral("id")).toString());
    EXPECT_EQ(model->results(), QStringList{"Backup"});
}

// Only the newest listing is applied, and the reading row stays until it is in, whatever order the
// answers come in.
TEST_F(ShortcutsPaneModelTest, OverlappingListingsApplyOnlyTheNewest) {
    model->load();
    model->load();
    ASSERT_EQ(context.listings.size(), 3u);
    context.answerListing(0, {"First"});
    context.answerListing(1, {"Second"});
    // Two answers are in, but neither belongs to the newest request, so nothing is taken over and
    // the reading state holds.
    EXPECT_TRUE(model->loading());
    EXPECT_TRUE(model->available().isEmpty());
    context.answerListing(2, {"Third"});
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->available(), QStringList{"Third"});

    model->load();
    model->load();
    // These are requests 3 and 4, answered newest first: Newest ends the loading, and Older must
    // not replace it afterwards.
    context.answerListing(4, {"Newest"});
    context.answerListing(3, {"Older"});
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->available(), QStringList{"Newest"});
}

TEST_F(ShortcutsPaneModelTest, AListingAnsweredAfterThePaneWentChangesNothing) {
    // The request is still open when the model is destroyed, so its answer must not touch the
    // model. Nothing is left to compare; the test passes if the call returns.
    model.reset();
    context.answerListing(0, {"Late"});
    SUCCEED();
}

TEST_F(ShortcutsPaneModelTest, ATypedNameIsAddedTrimmedEvenWhenItIsOnTheDesk) {
    // A name of blanks is refused before it reaches the context, which therefore records no call.
    EXPECT_FALSE(model->addManual(QStringLiteral("  \t")));
    EXPECT_TRUE(context.calls.empty());
    EXPECT_TRUE(model->addManual(QStringLiteral("\tBackup  ")));
    EXPECT_TRUE(model->addManual(QStringLiteral("Backup")));
    ASSERT_EQ(context.chosen.size(), 2u);
    EXPECT_EQ(context.chosen[0].shortcutName, "Backup");
    EXPECT_EQ(context.chosen[1].shortcutName, "Backup");
    EXPECT_EQ(context.chosen[0].symbol, services::ShortcutSeeder::symbol(QStringLiteral("Backup")));
}

// While the store takes nothing the pane says why, as the Desk does, and the typed name stays.
TEST_F(ShortcutsPaneModelTest, WhileTheStoreTakesNothingTheTypedNameStaysAndThePaneSaysWhy) {
    QSignalSpy changes(model.get(), &ShortcutsPaneModel::chosenChanged);
    context.recordsNotice = QStringLiteral("Nothing can be saved: The file is damaged.");
    // Setting the notice announces nothing; the context's signal, sent by hand here, is what makes
    // the model report a change.
    context.chosenChanged.send();
    EXPECT_FALSE(changes.isEmpty());
    EXPECT_EQ(model->notice(), context.recordsNotice);
    // The false return tells the caller that nothing was added, so the typed text can stay in its
    // field.
    EXPECT_FALSE(model->addManual(QStringLiteral("Backup")));
    EXPECT_TRUE(context.chosen.empty());
}

TEST_F(ShortcutsPaneModelTest, TheFolderCanBeOpenedOnceItIsKnown) {
    // Built on the real home folder, since nothingListed() is called below without a home of the
    // test's choosing and must still shorten the path to ~.
    context.shortcutsLocation = QDir::homePath() + QStringLiteral("/.local/share/Vumo/Shortcuts");
    auto shown = std::make_unique<ShortcutsPaneModel>();
    shown->setFacts(&facts);
    EXPECT_TRUE(shown->canOpenFolder());
    EXPECT_TRUE(shown->nothingListed().contains(QStringLiteral("~/.local/share/Vumo/Shortcuts")));
    shown->openFolder();
    EXPECT_EQ(context.calls, Calls{"open shortcuts folder"});
}

} // namespace
} // namespace vumo::app
