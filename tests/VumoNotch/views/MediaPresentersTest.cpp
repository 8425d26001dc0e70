/*
 * Runs the media widget and the media card against a notch model whose host records the commands
 * it receives. A test puts a now playing record into the model, creates a shown presenter and
 * reads its content, then moves time through the scheduler. User actions such as scrub, skip and
 * command go in through the presenter and come out in `sent`. Both presenters work out the
 * position from the record and the clock, and differ in how they treat missing timing or titles.
 * The ViewClock test covers the ticking on its own.
 */
#include "VumoNotch/NotchSurfaceFixture.h"

#include "VumoNotch/core/artwork/ArtworkTint.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/media/MediaWidgetPresenter.h"
#include "VumoNotch/views/MediaCardPresenter.h"
#include "VumoNotch/views/ViewClock.h"
#include "VumoPlatform/support/QtBytes.h"
#include "VumoUI/tokens/Vumo.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace vumo::app {
namespace {

using services::MediaCommand;
using services::NowPlayingState;
namespace tokens = ui::Vumo;

// Encodes a small single-color image. Different colors give different bytes, so a test can tell by
// the data which art is shown.
QByteArray png(QColor color) {
    QImage image(QSize(8, 8), QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

kit::ActivityPayload mediaActivity(std::optional<std::string> title, std::optional<std::string> subtitle,
                                   std::optional<QByteArray> art) {
    kit::ActivityPayloadFields fields;
    fields.kind = kit::ActivityKind::nowPlaying;
    fields.priority = kit::ActivityPriority::interrupt;
    fields.title = std::move(title);
    fields.subtitle = std::move(subtitle);
    // Without art the leading glyph is still an artwork, just one with no data. The card's
    // fallback is thus tested with the glyph present and empty.
    fields.leading = kit::glyph::Artwork{art ? std::optional(platform::toImageData(*art)) : std::nullopt};
    return kit::ActivityPayload(kit::Uuid::random(), fields,
                                kit::Date::fromSecondsSince1970(1'800'000'000.0));
}

// The model is made by its member initializer, which runs before the constructor's body, so it
// exists when the host is set. The actions refer to the model and are declared after it, so they
// are destroyed first.
struct MediaPresentersTest : NotchSurfaceFixture {
    MediaPresentersTest() { model->setHost(&host); }

    // A 200 s track playing from `elapsed` s now.
    NowPlayingState playing(double elapsed = 50, std::optional<double> duration = 200) const {
        NowPlayingState state;
        state.isPlaying = true;
        state.title = QStringLiteral("Song");
        state.artist = QStringLiteral("Band");
        state.duration = duration;
        state.elapsed = elapsed;
        // The elapsed time counts from this moment at rate 1. A record made at 50 s therefore
        // stands at 60 s once the clock has moved by 10 s, without a new record from the player.
        state.elapsedAsOf = clock.now();
        state.playbackRate = 1;
        return state;
    }
    std::unique_ptr<MediaWidgetPresenter> widget() {
        auto presenter = std::make_unique<MediaWidgetPresenter>(*model, clock, scheduler, tint);
        // Showing the presenter here starts its clock, so the tests begin with current content. A
        // test that needs it off screen hides it afterwards.
        presenter->setShown(true);
        return presenter;
    }
    std::unique_ptr<MediaCardPresenter> card() {
        auto presenter = std::make_unique<MediaCardPresenter>(*model, clock, scheduler);
        presenter->setShown(true);
        return presenter;
    }
    // Brings the notch to the expanded activity by sending the arrival first and the hover second,
    // as the hover is what expands it. A failed assertion here leaves this helper but does not end
    // the calling test.
    void expand(const kit::ActivityPayload& payload) {
        model->send(kit::NotchEvent::activityArrived(payload));
        model->send(kit::NotchEvent::hoverBegan());
        ASSERT_EQ(model->state().tag(), kit::NotchState::Tag::activityExpanded);
    }

    std::unique_ptr<NotchViewModel> model = makeModel();
    RudaActions actions{*model, rudaEnvironment()};
    ArtworkTint tint;
    // A reference to the host's own list, so clearing it clears what the host has recorded.
    std::vector<MediaCommand>& sent = host.commands;
};

TEST(ViewClockTest, TicksAtItsIntervalOnlyWhileShown) {
    for (const double interval : {0.5, 30.0}) {
        kit::ManualClock clock;
        platform::ManualScheduler scheduler(clock);
        ViewClock viewClock(clock, scheduler, interval);
        QSignalSpy ticks(&viewClock, &ViewClock::ticked);
        // Time moves before the view is shown, so the reading expected below cannot be one left
        // over from construction.
        clock.advance(100);
        scheduler.advance(interval * 3);
        EXPECT_EQ(ticks.count(), 0);
        EXPECT_EQ(scheduler.activeCount(), 0U);

        // Shown: the time is read at once, then at every interval.
        viewClock.setShown(true);
        // Showing twice must neither tick again nor start a second timer. The count of 3 below is
        // one tick on showing and two intervals.
        viewClock.setShown(true);
        EXPECT_EQ(viewClock.now(), clock.now());
        scheduler.advance(interval * 2);
        EXPECT_EQ(ticks.count(), 3);
        EXPECT_EQ(viewClock.now(), clock.now());

        viewClock.setShown(false);
        scheduler.advance(interval * 4);
        EXPECT_EQ(ticks.count(), 3);
        EXPECT_EQ(scheduler.activeCount(), 0U);
    }
}

TEST_F(MediaPresentersTest, TheWidgetFollowsThePlayerTwiceASecondWhileShown) {
    // At 50 s of 200 s the fraction is 50 / 200 = 0.25, and 200 s reads as 3:20.
    model->setNowPlaying(playing());
    auto presenter = widget();
    EXPECT_EQ(presenter->content().elapsedText, QStringLiteral("0:50"));
    EXPECT_EQ(presenter->content().totalText, QStringLiteral("3:20"));
    EXPECT_DOUBLE_EQ(presenter->content().fraction, 0.25);
    scheduler.advance(10);
    EXPECT_EQ(presenter->content().elapsedText, QStringLiteral("1:00"));
    // Off screen the text stays as it was; back on screen it catches up at once.
    presenter->setShown(false);
    scheduler.advance(10);
    EXPECT_EQ(presenter->content().elapsedText, QStringLiteral("1:00"));
    presenter->setShown(true);
    // The 10 s spent hidden are counted in at once: 50 + 10 + 10 = 70 s, or 1:10.
    EXPECT_EQ(presenter->content().elapsedText, QStringLiteral("1:10"));
}

TEST_F(MediaPresentersTest, AClickInTheMiddleSeeksOnceAndShowsTheAccentForTheHold) {
    model->setNowPlaying(playing());
    auto presenter = widget();
    QSignalSpy changes(presenter.get(), &MediaPresenter::contentChanged);
    // The arguments are the pointer's position and the track's width, so 50 of 100 on a 200 s
    // track is 100 s, shown as 1:40. Dragging changes the content alone, and the seek goes out at
    // the end of the scrub.
    presenter->scrub(50, 100);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(presenter->content().elapsedText, QStringLiteral("1:40"));
    EXPECT_EQ(presenter->content().fillLeading, tokens::Accent::x400.toQColor());
    presenter->endScrub();
    ASSERT_EQ(sent, std::vector{MediaCommand::seek(100)});

    // Whatever the player reports meanwhile, the chosen position shows until the hold ends.
    model->setNowPlaying(playing(20));
    scheduler.advance(0.5);
    EXPECT_EQ(presenter->content().elapsedText, QStringLiteral("1:40"));
    scheduler.advance(0.2);
    EXPECT_EQ(presenter->content().elapsedText, QStringLiteral("0:20"));
    EXPECT_EQ(presenter->content().fillLeading, tokens::Stone::x200.toQColor());
    // The end of the hold must not send the seek a second time.
    EXPECT_EQ(sent.size(), 1U);
    EXPECT_GT(changes.count(), 0);
}

TEST_F(MediaPresentersTest, TheWidgetPaintsItsBarInTheChosenStyleWithTheArtsTint) {
    NowPlayingState state = playing();
    state.artwork = png(QColor(200, 40, 90));
    model->setNowPlaying(state);
    auto presenter = widget();
    // The expected color comes from the same tint object the widget uses, so the test does not
    // depend on how a tint is computed from the art.
    const QColor artTint = *tint.color(state.artwork);
    EXPECT_EQ(presenter->content().style, QStringLiteral("stacked"));
    EXPECT_EQ(presenter->content().fillLeading, tokens::Stone::x200.toQColor());

    // A change of the settings shows at once.
    settings.setMediaWidgetStyle(kit::MediaWidgetStyle::minimal);
    settings.setNowPlayingBarStyle(kit::MediaBarStyle::colored);
    EXPECT_EQ(presenter->content().style, QStringLiteral("minimal"));
    EXPECT_EQ(presenter->content().fillLeading, artTint);
    settings.setNowPlayingBarStyle(kit::MediaBarStyle::gradient);
    EXPECT_TRUE(presenter->content().fillIsGradient);
    EXPECT_EQ(presenter->content().fillTrailing, artTint);

    // Without art the gradient falls back to the plain stone.
    state.artwork.reset();
    model->setNowPlaying(state);
    // The gradient style is still set here. It is the missing tint that turns the bar plain.
    EXPECT_FALSE(presenter->content().fillIsGradient);
    EXPECT_EQ(presenter->content().fillLeading, tokens::Stone::x200.toQColor());
}

TEST_F(MediaPresentersTest, TheWidgetSendsTheTransportAndShowsThePromptWithoutATitle) {
    NowPlayingState state = playing();
    // The player is paused, which is checked once the title has arrived.
    state.isPlaying = false;
    state.title.reset();
    state.artwork = png(Qt::red);
    model->setNowPlaying(state);
    auto presenter = widget();
    // Art and timing alone do not make a player.
    EXPECT_FALSE(presenter->content().hasTitle);
    // The presenter made before the title came must pick it up from the model, so it is not
    // created again.
    state.title = QStringLiteral("Song");
    model->setNowPlaying(state);
    EXPECT_TRUE(presenter->content().hasTitle);
    EXPECT_FALSE(presenter->content().isPlaying);

    // Names the presenter does not know, here "play" and the empty string, are dropped without a
    // command. The three known ones arrive in order.
    for (const char* name : {"previous", "toggle", "next", "play", ""}) {
        presenter->command(QString::fromLatin1(name));
    }
    EXPECT_EQ(sent, (std::vector{MediaCommand::previous(), MediaCommand::toggle(), MediaCommand::next()}));
}

TEST_F(MediaPresentersTest, AStreamOfUnknownLengthShowsOneSecondAndTakesNoSeek) {
    // 3 s into the stream: full from 1 s on, unless a duration of 0 holds the position at 0.
    const std::pair<std::optional<double>, double> rows[] = {
        {std::nullopt, 1}, {std::numeric_limits<double>::infinity(), 1}, {0.0, 0}};
    for (const auto& [duration, fraction] : rows) {
        model->setNowPlaying(playing(3, duration));
        auto presenter = widget();
        EXPECT_EQ(presenter->content().totalText, QStringLiteral("0:01"));
        EXPECT_EQ(presenter->content().fraction, fraction);
        EXPECT_FALSE(presenter->content().takesDrags);
        // A track that takes no drags ignores the whole gesture: no scrubbing state is left behind
        // and no seek is sent.
        presenter->scrub(10, 100);
        presenter->endScrub();
        EXPECT_FALSE(presenter->content().scrubbing);
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(MediaPresentersTest, TheCardFallsBackOnTheActivitysTitleSubtitleAndArt) {
    const QByteArray ownArt = png(Qt::red);
    const QByteArray activityArt = png(Qt::blue);
    struct Row {
        const char* name;
        std::optional<QString> title, artist;
        std::optional<QByteArray> art;
        std::optional<std::string> activityTitle, activitySubtitle;
        std::optional<QByteArray> activityArt;
        QString shownTitle;
        std::optional<QString> shownArtist;
        std::optional<QByteArray> shownArt;
    };
    // In the first row both sources are filled and the record wins. In the last neither has
    // anything, so the title is empty and the artist and art are unset.
    const Row rows[] = {
        {"the record's own", QStringLiteral("Song"), QStringLiteral("Band"), ownArt, "Pill", "Sub",
         activityArt, QStringLiteral("Song"), QStringLiteral("Band"), ownArt},
        {"the activity's", std::nullopt, std::nullopt, std::nullopt, "Pill", "Sub", activityArt,
         QStringLiteral("Pill"), QStringLiteral("Sub"), activityArt},
        {"neither", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         QString(), std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Ends the hover left by the previous row, so that expand() can go through arrival and
        // hover again for the next activity.
        model->send(kit::NotchEvent::hoverEnded());
        NowPlayingState state;
        state.title = row.title;
        state.artist = row.artist;
        state.artwork = row.art;
        model->setNowPlaying(state);
        expand(mediaActivity(row.activityTitle, row.activitySubtitle, row.activityArt));
        auto presenter = card();
        const MediaPlayerContent& c = presenter->content();
        EXPECT_EQ(c.title, row.shownTitle);
        EXPECT_EQ(c.hasArtist, row.shownArtist.has_value());
        EXPECT_EQ(c.artist, row.shownArtist.value_or(QString()));
        EXPECT_EQ(c.artwork.artworkData, row.shownArt);
        // No timing: "0:00" of "--:--", no skips and a track that takes no drag.
        EXPECT_EQ(c.elapsedText, QStringLiteral("0:00"));
        EXPECT_EQ(c.totalText, QStringLiteral("--:--"));
        EXPECT_FALSE(c.showsSkips);
        // The card has no position to work from, so the drag and the skip are ignored. The toggle
        // needs no timing and goes through once per row, which makes three in the end.
        presenter->scrub(50, 100);
        presenter->endScrub();
        presenter->skipForward();
        presenter->command(QStringLiteral("toggle"));
    }
    // Only the transport gets through.
    EXPECT_EQ(sent, std::vector(3, MediaCommand::toggle()));
}

TEST_F(MediaPresentersTest, TheCardShowsSkipsAndTakesDragsOnlyWithKnownTiming) {
    struct Row {
        const char* name;
        std::optional<double> duration, elapsed;
        const char* elapsedText;
        const char* total;
        bool known;
    };
    // The length is withheld when either value is missing, even if the duration itself is known. A
    // track of 0.5 s does count as known, and its total is raised to 0:01.
    const Row rows[] = {
        {"both", 200, 50, "0:50", "3:20", true},
        {"no elapsed time", 200, std::nullopt, "0:00", "--:--", false},
        {"no duration", std::nullopt, 50, "0:50", "--:--", false},
        {"a short track", 0.5, 0.2, "0:00", "0:01", true},
    };
    expand(mediaActivity("Pill", std::nullopt, std::nullopt));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NowPlayingState state = playing(0, row.duration);
        // playing() takes the elapsed time as a plain number, so a row without one has to clear it
        // afterwards.
        state.elapsed = row.elapsed;
        model->setNowPlaying(state);
        auto presenter = card();
        EXPECT_EQ(presenter->content().elapsedText.toStdString(), row.elapsedText);
        EXPECT_EQ(presenter->content().totalText.toStdString(), row.total);
        EXPECT_EQ(presenter->content().showsSkips, row.known);
        EXPECT_EQ(presenter->content().takesDrags, row.known);
    }
}

TEST_F(MediaPresentersTest, TheCardsSkipsStopAtBothEndsOfTheTrack) {
    struct Row {
        double elapsed;
        std::optional<double> duration;
        double back, forward;
    };
    // A skip moves by 15 s and is kept within the track: 10 - 15 stops at 0, and 195 + 15 stops at
    // 200. The 0.5 s track counts as 1 s long, so skipping forward from 0.2 s ends at 1.
    const Row rows[] = {{10, 200, 0, 25}, {195, 200, 180, 200}, {0.2, 0.5, 0, 1}};
    expand(mediaActivity("Pill", std::nullopt, std::nullopt));
    for (const Row& row : rows) {
        sent.clear();
        model->setNowPlaying(playing(row.elapsed, row.duration));
        auto presenter = card();
        presenter->skipBack();
        // This skip also starts from the player's position, not from where the skip back went:
        // from 10 s it seeks to 25, not to 15.
        presenter->skipForward();
        EXPECT_EQ(sent, (std::vector{MediaCommand::seek(row.back), MediaCommand::seek(row.forward)}))
            << row.elapsed;
    }
    // A skip starts from the dragged position while it is held.
    sent.clear();
    model->setNowPlaying(playing(10, 200));
    auto presenter = card();
    presenter->scrub(50, 100);
    presenter->endScrub();
    // The drag to the middle chose 100 s, so the skip goes to 100 + 15 = 115 s and not to 25 s
    // from the player's own 10 s.
    presenter->skipForward();
    EXPECT_EQ(sent, (std::vector{MediaCommand::seek(100), MediaCommand::seek(115)}));
    // The skip does not cut the hold short: the accent stays until its time is up.
    EXPECT_EQ(presenter->content().fillLeading, tokens::Accent::x400.toQColor());
    scheduler.advance(0.6);
    EXPECT_EQ(presenter->content().fillLeading, tokens::Stone::x200.toQColor());
}

TEST_F(MediaPresentersTest, TheCardKeepsItsBandOverTheContentAsHighAsTheOpenHeader) {
    // No activity is expanded here, as the header's height follows from the screen's geometry.
    auto presenter = card();
    EXPECT_EQ(presenter->headerHeight(), 32);
    services::NotchGeometry plain = notchedScreen();
    plain.hasHardwareNotch = false;
    plain.notchSize = {200, 24};
    QSignalSpy changed(presenter.get(), &MediaCardPresenter::headerHeightChanged);
    model->setGeometry(plain);
    EXPECT_EQ(presenter->headerHeight(), 30);
    // A new geometry is announced once, though both the notch flag and its size changed.
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace vumo::app
