/*
 * Follows a Focus filter's settings from the bus arguments to the stored preferences and the live
 * service. FocusFilterChoice turns an argument map into either a choice or a text naming the bad
 * argument, and FocusFilterEndpoint passes a readable choice to its callback or lists it without
 * applying. FocusFilterBridge writes name and symbol to preferences and forwards them to the
 * FocusService that restore() connected. The bridge tests share a fixture whose published states
 * are drained, so each check sees just what was published since the last drain.
 */
#include "VumoNotch/shell/focus/FocusFilterBridge.h"
#include "VumoNotch/shell/focus/FocusFilterChoice.h"
#include "VumoNotch/shell/focus/FocusFilterEndpoint.h"

#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoPlatform/focus/fake/FakeDoNotDisturbSource.h"
#include "VumoServices/focus/FocusService.h"

#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QStringList>

#include <gtest/gtest.h>

using vumo::app::FocusFilterBridge;
using vumo::app::FocusFilterChoice;
using vumo::app::FocusFilterEndpoint;
using vumo::kit::InMemoryPreferencesDomain;
using vumo::kit::PreferenceMap;
using vumo::services::FocusModeState;
using vumo::services::FocusService;

namespace {

using Text = std::optional<std::string>;
constexpr auto nameKey = FocusFilterBridge::modeNameKey;
constexpr auto symbolKey = FocusFilterBridge::modeSymbolKey;

// Members are built from top to bottom, so defaults must precede the bridge and dnd must precede
// the service that are constructed from them.
class FocusFilterBridgeTest : public ::testing::Test {
protected:
    // The service as the desktop left it: a Focus named "Work" with its own symbol, on.
    void SetUp() override {
        // Turned on before the service starts, which is why the expected states below begin with
        // true.
        dnd.enabled = true;
        service->start();
        service->applyFilterIdentity("Work", "briefcase.fill");
        // Discards the states published during setup so that a test's first published() holds just
        // its own.
        service->states().drain();
    }

    // Draining empties the queue, so a call also serves to throw away earlier states.
    std::vector<FocusModeState> published() { return service->states().drain(); }

    // An unrelated preference, there to show that the bridge leaves other keys as they are.
    InMemoryPreferencesDomain defaults{PreferenceMap{{"soundDuration", 2.5}}};
    FocusFilterBridge bridge{defaults};
    vumo::platform::FakeDoNotDisturbSource dnd;
    // The path does not exist, so the name and symbol come from applyFilterIdentity and not from a
    // Focus database on the machine.
    std::shared_ptr<FocusService> service =
        std::make_shared<FocusService>(dnd, "/nonexistent/Library/DoNotDisturb/DB");
};

TEST_F(FocusFilterBridgeTest, EveryChoiceReplacesBothStoredValuesAndReachesTheLiveService) {
    struct Row {
        const char* what;
        Text name, symbol;
        PreferenceMap stored;
        FocusModeState state;
    };
    // Storage and service treat a missing symbol differently. For "Gym" without a symbol the
    // stored symbol key is removed, yet the service keeps briefcase.fill; a missing name, by
    // contrast, is cleared in both places.
    const std::vector<Row> rows{
        {"name and symbol",
         "Reading",
         "book",
         {{nameKey, "Reading"}, {symbolKey, "book"}},
         {true, "Reading", "book"}},
        {"a symbol alone clears the name",
         std::nullopt,
         "leaf",
         {{symbolKey, "leaf"}},
         {true, std::nullopt, "leaf"}},
        {"a name alone keeps the symbol",
         "Gym",
         std::nullopt,
         {{nameKey, "Gym"}},
         {true, "Gym", "briefcase.fill"}},
        // What a filter that hides the Focus hands on.
        {"nothing", std::nullopt, std::nullopt, {}, {true, std::nullopt, "briefcase.fill"}},
    };
    // Connects the service. Neither key is stored yet, so nothing is replayed here.
    bridge.restore(service);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Brings the service and both keys back to the same known values for each row, so that a
        // value left behind by apply() shows up as "Earlier" or "earlier.symbol" in the
        // comparison.
        service->applyFilterIdentity("Work", "briefcase.fill");
        defaults.setValue(nameKey, "Earlier");
        defaults.setValue(symbolKey, "earlier.symbol");
        published();

        bridge.apply(row.name, row.symbol);

        // For the "leaf" row this becomes the symbol key plus soundDuration at 2.5, with no name
        // key at all.
        PreferenceMap expected = row.stored;
        expected.emplace("soundDuration", 2.5);
        EXPECT_EQ(defaults.entries(), expected);
        // Comparing with a one-element vector also requires that name and symbol arrive together
        // in a single state.
        EXPECT_EQ(published(), std::vector{row.state});
    }
}

// Before restore() the bridge has no service to tell, so apply() can just store the choice;
// restore() then replays it from the preferences.
TEST_F(FocusFilterBridgeTest, AChoiceMadeBeforeTheServiceIsConnectedWaitsForTheRestore) {
    bridge.apply("Reading", "book");
    EXPECT_TRUE(published().empty());

    bridge.restore(service);
    EXPECT_EQ(published(), (std::vector<FocusModeState>{{true, "Reading", "book"}}));
}

TEST_F(FocusFilterBridgeTest, RestoreReplaysWhatIsStoredAndLeavesTheServiceAloneWithoutIt) {
    struct Row {
        const char* what;
        PreferenceMap stored;
        std::vector<FocusModeState> states;
    };
    // The two keys are judged separately: with 42 as the name and "book" as the symbol, the name
    // counts as missing and the symbol is still applied. When neither is usable no state is
    // published, and the service keeps "Work".
    const std::vector<Row> rows{
        {"both", {{nameKey, "Reading"}, {symbolKey, "book"}}, {{true, "Reading", "book"}}},
        {"symbol only", {{symbolKey, "book"}}, {{true, std::nullopt, "book"}}},
        {"neither", {}, {}},
        // Written by hand as something else: as good as absent.
        {"not texts", {{nameKey, 42}, {symbolKey, true}}, {}},
        {"a text beside a number", {{nameKey, 42}, {symbolKey, "book"}}, {{true, std::nullopt, "book"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh domain and bridge per row stand for a restart with those values already on disk.
        InMemoryPreferencesDomain stored(row.stored);
        FocusFilterBridge restarted(stored);
        service->applyFilterIdentity("Work", "briefcase.fill");
        published();

        restarted.restore(service);
        EXPECT_EQ(published(), row.states);
        EXPECT_EQ(stored.entries(), row.stored) << "restoring writes nothing";
    }
}

TEST_F(FocusFilterBridgeTest, TheServiceIsHeldWeaklyAndChoicesOnlyPersistOnceItIsGone) {
    bridge.restore(service);
    const std::weak_ptr<FocusService> watch = service;
    // Drops the fixture's own reference, so the pointer can expire only if the bridge holds no
    // shared one. From here on published() must not be called, because it would dereference a null
    // service.
    service.reset();
    EXPECT_TRUE(watch.expired());

    bridge.apply("Reading", "book");
    EXPECT_EQ(defaults.value(nameKey), vumo::kit::PreferenceValue("Reading"));
    EXPECT_EQ(defaults.value(symbolKey), vumo::kit::PreferenceValue("book"));
}

// The values as the bus hands them over: plain values, containers still marshalled.
TEST(FocusFilterChoice, RefusesEveryArgumentItCannotTakeAndSaysWhich) {
    // Exactly at the limit, so appending one "x" makes the shortest text that is too long.
    const QString longest(FocusFilterChoice::longestText, QChar(u'x'));
    // Types must match without conversion: the number 1 and the text "true" are no switch, and an
    // object path or signature is no text. Keys are case-sensitive, and one unknown key refuses
    // the map even when modeName beside it is fine.
    const std::vector<std::pair<QVariantMap, QString>> rows{
        {{{"showInNotch", 1}}, "showInNotch"},
        {{{"showInNotch", QString("true")}}, "showInNotch"},
        {{{"modeName", true}}, "modeName"},
        {{{"modeName", QVariant::fromValue(QDBusObjectPath("/Reading"))}}, "modeName"},
        {{{"symbolName", QVariant::fromValue(QDBusSignature("s"))}}, "symbolName"},
        {{{"symbolName", QStringList{"book"}}}, "symbolName"},
        {{{"modeName", longest + "x"}}, "modeName"},
        {{{"modeName", "Reading"}, {"symbolName", longest + "x"}}, "symbolName"},
        {{{"modeName", "Reading"}, {"colour", "blue"}}, "colour"},
        {{{"ModeName", "Reading"}}, "ModeName"},
    };
    for (const auto& [values, culprit] : rows) {
        const auto read = FocusFilterChoice::read(values);
        const QString* problem = std::get_if<QString>(&read);
        // Has to be an ASSERT, since the next line dereferences the pointer, which is null when
        // the map was accepted.
        ASSERT_NE(problem, nullptr) << culprit.toStdString();
        EXPECT_TRUE(problem->contains(culprit)) << problem->toStdString();
    }
}

TEST(FocusFilterChoice, TakesWhatItCanAndListsTheFilterAsTheUserSetIt) {
    // 256 spiders are 512 UTF-16 units but 256 characters.
    QString spiders;
    // QString measures its size in UTF-16 units, so a limit checked against size() would refuse
    // this text at 512.
    for (int i = 0; i < FocusFilterChoice::longestText; ++i) {
        spiders += QString::fromUtf8("\U0001F577");
    }
    struct Row {
        QVariantMap values;
        Text name, symbol;
        QString title, subtitle;
    };
    // An empty name counts as missing and gives the title "Focus". A missing showInNotch acts as
    // true. With showInNotch false, name() and symbol() are empty so nothing is handed on, while
    // the title still shows "Reading".
    const std::vector<Row> rows{
        {{}, std::nullopt, std::nullopt, "Focus", "Shown in the notch"},
        {{{"modeName", "Reading"}, {"symbolName", "book"}},
         "Reading",
         "book",
         "Reading",
         "Shown in the notch"},
        {{{"modeName", ""}, {"symbolName", "book"}}, std::nullopt, "book", "Focus", "Shown in the notch"},
        {{{"showInNotch", false}, {"modeName", "Reading"}, {"symbolName", "book"}},
         std::nullopt,
         std::nullopt,
         "Reading",
         "Hidden"},
        {{{"showInNotch", true}, {"modeName", spiders}},
         spiders.toStdString(),
         std::nullopt,
         spiders,
         "Shown in the notch"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        const auto read = FocusFilterChoice::read(row.values);
        const auto* choice = std::get_if<FocusFilterChoice>(&read);
        // The streamed text is evaluated only on failure; on success the variant holds no QString
        // and std::get would throw.
        ASSERT_NE(choice, nullptr) << std::get<QString>(read).toStdString();
        EXPECT_EQ(choice->name(), row.name);
        EXPECT_EQ(choice->symbol(), row.symbol);
        EXPECT_EQ(choice->title(), row.title);
        EXPECT_EQ(choice->subtitle(), row.subtitle);
    }
}

// What the bus object hands in is read as a choice: applied when it reads, refused with the reason
// before anything changes when it does not, and listed without being applied.
TEST(FocusFilterEndpoint, AppliesAndListsWhatReadsAsAChoiceAndRefusesTheRestUnchanged) {
    std::vector<FocusFilterChoice> applied;
    // The callback stands in for the bridge and records each choice, so the size of applied counts
    // how often the endpoint really applied something.
    FocusFilterEndpoint endpoint([&](const FocusFilterChoice& choice) { applied.push_back(choice); });

    // An empty optional means success; a refusal returns its reason.
    EXPECT_EQ(endpoint.apply({{"modeName", "Reading"}, {"symbolName", "book"}}), std::nullopt);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].name(), "Reading");
    EXPECT_EQ(applied[0].symbol(), "book");
    // The name alone would be accepted, so this shows that a bad argument stops the whole call and
    // not just its own part.
    const std::optional<QString> refused = endpoint.apply({{"modeName", "Gym"}, {"colour", "blue"}});
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->contains("colour")) << refused->toStdString();

    const auto listed = endpoint.listing({{"showInNotch", false}, {"modeName", "Gym"}});
    const auto* listing = std::get_if<FocusFilterEndpoint::Listing>(&listed);
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->title, "Gym");
    EXPECT_EQ(listing->subtitle, "Hidden");
    const auto unlisted = endpoint.listing({{"modeName", 1}});
    ASSERT_TRUE(std::holds_alternative<QString>(unlisted));
    EXPECT_TRUE(std::get<QString>(unlisted).contains("modeName"));
    // Still the first choice alone: neither the refused apply nor the two listings reached the
    // callback.
    EXPECT_EQ(applied.size(), 1u);

    EXPECT_EQ(endpoint.filterTitle(), "Show Focus in the notch");
    EXPECT_EQ(endpoint.filterDescription(),
              "Lets VumoNotch show which Focus is on. Without this, VumoNotch can "
              "tell that a Focus is active but not which one, and shows a generic "
              "pill.");
}

} // namespace
