/*
 * Checks how a now-playing state becomes the fields of an activity pill, when that pill is hidden,
 * and when a Focus symbol replaces its waveform. Tables of rows feed the plain functions
 * nowPlayingPill, nowPlayingHiddenByFront and focusInPlaceOfWaveform, and the results are compared
 * field by field or as a yes or no. One test follows the cover art through payload and pill
 * content and compares buffer addresses.
 */
#include "PillRuleTesting.h"

#include "VumoNotch/bridge/NowPlayingPill.h"
#include "VumoNotch/views/ActivityPillContent.h"

#include <vector>

using namespace vumo;
using namespace vumo::app::rig;

TEST(NowPlayingPillTest, TheItemBecomesAPillThatOpensTheDesk) {
    services::NowPlayingState song;
    song.isPlaying = true;
    song.title = QStringLiteral("Song");
    song.artist = QStringLiteral("Artist");
    services::NowPlayingState withArt = song;
    // Three bytes that form no picture are enough, because the pill takes the artwork over without
    // decoding it.
    withArt.artwork = QByteArray("PNG");
    services::NowPlayingState untitled;

    const kit::ActivityInteraction openDrawer = kit::interaction::OpenRuda{kit::RudaTab::ruda};
    struct Row {
        std::string name;
        services::NowPlayingState state;
        kit::ActivityPriority priority;
        bool playing;
        double duration;
        kit::ActivityPayloadFields pill;
    };
    // The waveform follows the separate playing argument, not the state: the second row's state
    // says playing, but the argument is false and so is the waveform. The ambient duration must
    // come out as 3600. With neither title nor artist, both fields stay unset and the dedupe key
    // is still built from itemKey().
    const std::vector<Row> rows{
        {"playing, ambient",
         song,
         kit::ActivityPriority::ambient,
         true,
         app::nowPlayingAmbientDuration,
         {.kind = kit::ActivityKind::nowPlaying,
          .priority = kit::ActivityPriority::ambient,
          .dedupeKey = "nowPlaying-Song|Artist",
          .leading = symbol("music.note"),
          .title = "Song",
          .subtitle = "Artist",
          .trailing = kit::trailing::Waveform{true},
          .duration = 3600,
          .interaction = openDrawer}},
        {"paused with artwork",
         withArt,
         kit::ActivityPriority::queued,
         false,
         7,
         {.kind = kit::ActivityKind::nowPlaying,
          .priority = kit::ActivityPriority::queued,
          .dedupeKey = "nowPlaying-Song|Artist",
          .leading = kit::glyph::Artwork{kit::ImageData{'P', 'N', 'G'}},
          .title = "Song",
          .subtitle = "Artist",
          .trailing = kit::trailing::Waveform{false},
          .duration = 7,
          .interaction = openDrawer}},
        {"nothing known",
         untitled,
         kit::ActivityPriority::queued,
         true,
         7,
         {.kind = kit::ActivityKind::nowPlaying,
          .priority = kit::ActivityPriority::queued,
          .dedupeKey = "nowPlaying-" + untitled.itemKey().toStdString(),
          .leading = symbol("music.note"),
          .trailing = kit::trailing::Waveform{true},
          .duration = 7,
          .interaction = openDrawer}},
    };
    for (const auto& row : rows) {
        expectFields(app::nowPlayingPill(row.state, row.priority, row.playing, row.duration), row.pill,
                     row.name);
    }
}

// A cover of a few megabytes passes through many copies of its payload on its way to every screen's
// views; all of them must hold the player's one buffer.
TEST(NowPlayingPillTest, TheArtworkReachesThePillContentWithoutACopy) {
    services::NowPlayingState song;
    song.title = QStringLiteral("Song");
    song.artwork = QByteArray(1 << 20, '\x7f');
    const kit::ActivityPayload payload(
        kit::Uuid(), app::nowPlayingPill(song, kit::ActivityPriority::ambient, true, 7), kit::Date());
    const kit::ActivityPayload copy = payload;
    const auto content = app::ActivityPillContent::from(copy, true, std::nullopt, true);
    ASSERT_TRUE(content.artworkData.has_value());
    // Compares addresses, not bytes: an equal cover in a second buffer would fail. constData()
    // matters, since data() on a shared, non-const QByteArray detaches and would itself make a
    // copy.
    EXPECT_EQ(content.artworkData->constData(), song.artwork->constData());
}

TEST(NowPlayingPillTest, ThePillHidesOnlyWhileThePlayingApplicationIsInFront) {
    struct Row {
        const char* name;
        bool setting;
        std::optional<QString> player;
        std::optional<QString> front;
        bool hidden;
    };
    const QString mpv = QStringLiteral("mpv");
    // Names are compared whole, without regard to case and after a .desktop ending is dropped, so
    // mpv does not match mpv-helper. Two empty names are equal as strings yet count as no match,
    // or a nameless player would be hidden by a nameless window.
    const Row rows[] = {
        {"the player in front", true, mpv, mpv, true},
        {"setting off", false, mpv, mpv, false},
        {"another application in front", true, mpv, QStringLiteral("org.gnome.Nautilus"), false},
        {"no active window", true, mpv, std::nullopt, false},
        {"a player that names no application", true, std::nullopt, mpv, false},
        {"an empty name matches nothing", true, QString(), QString(), false},
        {"case and the entry's file name do not matter", true, QStringLiteral("org.example.Player.desktop"),
         QStringLiteral("ORG.EXAMPLE.PLAYER"), true},
        {"a longer id is another application", true, mpv, QStringLiteral("mpv-helper"), false},
    };
    for (const Row& row : rows) {
        services::NowPlayingState state;
        state.isPlaying = true;
        state.bundleIdentifier = row.player;
        EXPECT_EQ(app::nowPlayingHiddenByFront(row.setting, state, row.front), row.hidden) << row.name;
    }
}

TEST(NowPlayingPillTest, AFocusTakesTheWaveformsPlaceWhenTheUserAsks) {
    services::NowPlayingState song;
    song.title = QStringLiteral("Song");
    const services::FocusModeState off;
    const services::FocusModeState work{true, "Work", "house.fill"};
    const services::FocusModeState climbing{true, "Climbing", "figure.climbing"};
    const services::FocusModeState unnamed{true, std::nullopt, ""};
    // Active with nothing else set; together with the empty symbol above it covers both ways in
    // which a mode can lack a symbol.
    const services::FocusModeState generic{.isActive = true};

    struct Row {
        std::string name;
        services::FocusModeState focus;
        bool replace;
        bool playing;
        kit::ActivityTrailing trailing;
    };
    // The Focus must be both active and asked for; then it wins whether or not music plays. A
    // symbol that is empty, unset or not drawable becomes moon.fill, so that the place is not left
    // blank.
    const std::vector<Row> rows{
        {"Focus on, asked", work, true, true, kit::trailing::Symbol{"house.fill", kit::TintName::slate}},
        {"paused keeps the symbol", work, true, false,
         kit::trailing::Symbol{"house.fill", kit::TintName::slate}},
        {"a symbol we cannot draw", climbing, true, true,
         kit::trailing::Symbol{"moon.fill", kit::TintName::slate}},
        {"mode not known", generic, true, true, kit::trailing::Symbol{"moon.fill", kit::TintName::slate}},
        {"mode without a symbol", unnamed, true, true,
         kit::trailing::Symbol{"moon.fill", kit::TintName::slate}},
        {"Focus on, not asked", work, false, true, kit::trailing::Waveform{true}},
        {"no Focus", off, true, false, kit::trailing::Waveform{false}},
    };
    for (const auto& row : rows) {
        auto pill = app::nowPlayingPill(song, kit::ActivityPriority::ambient, row.playing, 7);
        // Taken from the pill itself with only the trailing part changed, so the comparison also
        // fails if another field is touched. It must be copied before the pill is moved from
        // below.
        auto expected = pill;
        expected.trailing = row.trailing;
        expectFields(app::focusInPlaceOfWaveform(std::move(pill), row.focus, row.replace), expected,
                     row.name);
    }

    // Only a waveform gives way.
    kit::ActivityPayloadFields other{.kind = kit::ActivityKind::sound, .trailing = kit::trailing::Bar{0.5}};
    // The Focus is active and asked for, the very case that replaces a waveform, so the bar stays
    // only because of its kind.
    EXPECT_TRUE(app::focusInPlaceOfWaveform(other, work, true).trailing == other.trailing);
}
