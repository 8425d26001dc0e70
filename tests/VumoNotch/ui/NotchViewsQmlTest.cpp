/*
 * Checks the pill, media, artwork and waveform views by loading small QML snippets, handing them
 * an ActivityPillContent through their `content` property and comparing pixels of the grabbed
 * image with the design tokens. Artwork is decoded on a queue that stands still until
 * `decodeArtwork` runs it, so tests can look at a view both before and after its picture arrives.
 * The waveform tests read time from a manual clock, and the reduced-motion switch can be flipped
 * while a view exists. Level bar moves and row growth are animated in real time, so those tests
 * wait for the end value.
 */
#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/views/ActivityPillContent.h"
#include "VumoNotch/views/NotchViews.h"
#include "VumoNotch/views/WaveformBars.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoPlatform/support/QtBytes.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/QmlScene.h"
#include "support/WaitUntil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using test::QmlScene;
using test::waitUntil;

// Encodes a single-colour picture in memory, so that a sampled pixel has one known colour wherever
// in the art it falls. The buffer writes straight into `bytes` and must be open before the image
// is saved to it.
QByteArray png(QColor color, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What an artwork view is handed for a pill showing `bytes` as its art.
QVariant artContent(const QByteArray& bytes) {
    app::ActivityPillContent content;
    content.glyph = app::ActivityPillContent::Glyph::artwork;
    content.artworkData = bytes;
    return QVariant::fromValue(content);
}

// Fills in the fields these tests don't vary, so a caller names just the kind, the leading glyph,
// the two texts and the trailing part.
kit::ActivityPayload payload(kit::ActivityKind kind, kit::ActivityGlyph leading,
                             std::optional<std::string> title, std::optional<std::string> subtitle,
                             kit::ActivityTrailing trailing) {
    return kit::ActivityPayload(kit::Uuid(), kind, kit::ActivityPriority::interrupt, std::nullopt,
                                std::move(leading), std::move(title), std::move(subtitle),
                                std::move(trailing), 1.5, std::nullopt, kit::Date());
}

class NotchViews : public testing::Test {
protected:
    // The engine needs the views, clock, motion setting and cache before a test creates its first
    // item. The members are handed over here and must outlive the scene, which is why `scene` is
    // declared after them and destroyed before them.
    NotchViews() { installNotchViews(scene.engine(), clock, reduceMotion, artworkCache); }

    kit::ManualClock clock;
    kit::FixedReduceMotion reduceMotion;
    // Decodes only when a test runs it, so that what shows before and after is certain.
    platform::ManualSerialQueue artworkQueue;
    ArtworkCache artworkCache{artworkQueue};
    QmlScene scene;

    // Runs the waiting decodes on the calling thread, then lets the event loop deliver what they
    // posted back. Without the second step a view could still show its placeholder although the
    // cache already holds the picture.
    void decodeArtwork() {
        artworkQueue.runPending();
        QCoreApplication::processEvents();
    }
};

TEST_F(NotchViews, SoundPillDrawsItsLevelBarFromTheRightEnd) {
    QQuickItem* pill = scene.load("import VumoNotch\nActivityPillView { cutoutWidth: 185 }", QSize(409, 32));
    ASSERT_NE(pill, nullptr);
    pill->setProperty("content",
                      QVariant::fromValue(ActivityPillContent::from(
                          payload(kit::ActivityKind::sound, kit::glyph::Symbol{"speaker.wave.2.fill"},
                                  std::nullopt, std::nullopt, kit::trailing::Bar{0.5}),
                          false, std::nullopt, false)));
    const QImage shot = scene.grab("pill-sound-bar");
    // The 92 pt track ends at the pill's right end, vertically centred; its first half is filled.
    const int y = 16;
    // The track covers x 317 to 409 and a level of 0.5 fills it up to 363. The samples at 337 and
    // 389 therefore lie well inside the filled and the empty half.
    EXPECT_TRUE(test::isNear(shot.pixel(409 - 92 + 20, y), ui::Vumo::Stone::x100.toQColor(), 6));
    EXPECT_TRUE(test::isNear(shot.pixel(409 - 20, y), ui::Vumo::Ink::x700.toQColor(), 6));
    // Nothing in front of the cutout.
    EXPECT_EQ(qAlpha(shot.pixel(204, y)), 0);
}

// A volume pill at `level` whose bar is drawn in `style` and moves at `speed`.
QVariant levelPill(double level, const char* style, const char* speed) {
    auto content =
        ActivityPillContent::from(payload(kit::ActivityKind::sound, kit::glyph::Symbol{"speaker.wave.2.fill"},
                                          std::nullopt, std::nullopt, kit::trailing::Bar{level}),
                                  false, std::nullopt, false);
    // Style and speed are set on the finished content, replacing whatever `from` put there, so a
    // test does not depend on the defaults.
    content.barStyle = QString::fromLatin1(style);
    content.barSpeed = QString::fromLatin1(speed);
    return QVariant::fromValue(content);
}

// Draws the same level in four styles and compares colour along the bar, light above it and the
// pictures as a whole.
TEST_F(NotchViews, ThePillsLevelBarTakesTheChosenStyle) {
    QQuickItem* pill = scene.load("import VumoNotch\nActivityPillView { cutoutWidth: 185 }", QSize(409, 32));
    ASSERT_NE(pill, nullptr);
    namespace V = ui::Vumo;
    // The level runs from the track's start (92 pt left of the pill's end) to its middle.
    const int start = 409 - 92;
    const int y = 16;
    struct Row {
        const char* style;
        QColor nearStart; // a tenth into the level
        QColor nearEnd;   // nine tenths into it
        bool halo;
    };
    // In the decibel row the two colours differ: that bar changes from one accent shade to another
    // along its length. The glow row has the accent row's colours and is told apart by its halo.
    const Row rows[] = {
        {"white", V::Stone::x100.toQColor(), V::Stone::x100.toQColor(), false},
        {"accent", V::Accent::x500.toQColor(), V::Accent::x500.toQColor(), false},
        {"glow", V::Accent::x500.toQColor(), V::Accent::x500.toQColor(), true},
        {"decibel", V::Accent::x700.toQColor(), V::Accent::x500.toQColor(), false},
    };
    QList<QImage> bars;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        // The instant speed puts the bar at its new level at once, so the grab below cannot catch
        // it on the way.
        pill->setProperty("content", levelPill(0.5, row.style, "instant"));
        const QImage shot = scene.grab(QStringLiteral("pill-bar-%1").arg(row.style));
        // The level is 46 px long, so 5 px and 41 px in are about a tenth and nine tenths of it.
        // The tolerance of 18 is wider than the 6 used for flat colours, as a gradient has not
        // quite its end colours at these points.
        EXPECT_LE(test::channelDistance(shot.pixel(start + 5, y), row.nearStart), 18);
        EXPECT_LE(test::channelDistance(shot.pixel(start + 41, y), row.nearEnd), 18);
        // The empty half of the track.
        EXPECT_TRUE(test::isNear(shot.pixel(409 - 20, y), V::Ink::x700.toQColor(), 6));
        // Only the glow lights the air above the level.
        const int above = qGray(test::brightestPixel(shot, QRect(start + 8, y - 6, 30, 3)));
        // The comparison works both ways: the glow row must be brighter than 20 above the bar and
        // the other three must not be.
        EXPECT_EQ(above > 20, row.halo) << above;
        // The copy begins 8 px left of the track so that light spilling past its start is part of
        // the comparison.
        bars.append(shot.copy(start - 8, 0, 100, 32));
    }
    // Starts at 1 because each picture is compared with the one before it. That covers white with
    // accent, accent with glow and glow with decibel, but not pairs further apart.
    for (int i = 1; i < bars.size(); ++i) {
        EXPECT_NE(bars[i], bars[i - 1]) << rows[i].style;
    }
}

TEST_F(NotchViews, ThePillsLevelBarMovesToANewLevelAtTheChosenSpeed) {
    QQuickItem* pill = scene.load("import VumoNotch\nActivityPillView { cutoutWidth: 185 }", QSize(409, 32));
    ASSERT_NE(pill, nullptr);
    const struct {
        const char* speed;
        int duration;
    } rows[] = {{"smooth", 450}, {"fast", 150}, {"instant", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.speed);
        // From 0.2, once it is drawn there, to 0.9 in place.
        pill->setProperty("content", levelPill(0.2, "white", row.speed));
        // The second and third rounds begin with the bar at 0.9 from the round before. The wait
        // for exactly 0.2 makes sure that the move measured next starts from a bar at rest.
        QQuickItem* bar = test::findItem(pill, QStringLiteral("pillLevelBar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(waitUntil([&] { return bar->property("drawnLevel").toDouble() == 0.2; }));
        pill->setProperty("content", levelPill(0.9, "white", row.speed));
        EXPECT_EQ(bar->property("moveDuration").toInt(), row.duration);
        // Read before the event loop runs again, so an animated bar cannot have arrived yet. Being
        // at 0.9 already is right for the instant speed and wrong for the other two.
        EXPECT_EQ(bar->property("drawnLevel").toDouble() == 0.9, row.duration == 0);
        EXPECT_TRUE(waitUntil([&] { return bar->property("drawnLevel").toDouble() == 0.9; }));
    }
    // Asked for less motion, every speed jumps.
    reduceMotion.on = true;
    pill->setProperty("content", levelPill(0.3, "white", "smooth"));
    QQuickItem* bar = test::findItem(pill, QStringLiteral("pillLevelBar"));
    EXPECT_EQ(bar->property("moveDuration").toInt(), 0);
    EXPECT_DOUBLE_EQ(bar->property("drawnLevel").toDouble(), 0.3);
}

TEST_F(NotchViews, ExpandedNowPlayingPillShowsArtTextTransportAndWaveform) {
    QQuickItem* pill = scene.load("import VumoNotch\nActivityPillView { cutoutWidth: 185 }", QSize(520, 48));
    ASSERT_NE(pill, nullptr);
    // The source is wider than it is high, while the view draws a square.
    const QByteArray red = png(Qt::red, QSize(300, 200));
    pill->setProperty(
        "content", QVariant::fromValue(ActivityPillContent::from(
                       payload(kit::ActivityKind::nowPlaying, kit::glyph::Artwork{platform::toImageData(red)},
                               "Song", "Band", kit::trailing::Waveform{true}),
                       true, std::nullopt, true)));
    // The art is decoded off the main thread; the placeholder shows until it arrives.
    decodeArtwork();
    // One cached picture proves that the decode succeeded, so a wrong colour below would point to
    // the drawing.
    ASSERT_EQ(artworkCache.count(), 1u);
    const QImage shot = scene.grab("pill-now-playing-expanded");
    // The 34 pt square starts at the pill's left end, vertically centred.
    EXPECT_TRUE(test::isNear(shot.pixel(17, 24), QColor(Qt::red), 6));
}

// No content is set at all, so besides the placeholder's colour the test expects the cache to stay
// empty.
TEST_F(NotchViews, ArtworkViewShowsThePlaceholderWithoutArt) {
    QQuickItem* art = scene.load("import VumoNotch\nArtworkView { size: 40 }", QSize(40, 40));
    ASSERT_NE(art, nullptr);
    const QImage shot = scene.grab("artwork-placeholder");
    EXPECT_TRUE(test::isNear(shot.pixel(4, 20), ui::Vumo::Ink::x800.toQColor(), 6));
    EXPECT_EQ(artworkCache.count(), 0u);
}

TEST_F(NotchViews, AmbientMediaViewGrowsItsRowsWhenExpanded) {
    QQuickItem* ambient = scene.load(
        "import VumoNotch\nAmbientMediaView { cutoutWidth: 185; hasCommandHandler: true }", QSize(300, 90));
    ASSERT_NE(ambient, nullptr);
    const QByteArray green = png(Qt::green, QSize(64, 64));
    ambient->setProperty("content", QVariant::fromValue(ActivityPillContent::from(
                                        payload(kit::ActivityKind::nowPlaying,
                                                kit::glyph::Artwork{platform::toImageData(green)}, "Song",
                                                "Band", kit::trailing::Waveform{false}),
                                        true, std::nullopt, true)));
    // Content alone doesn't enlarge the view: until `expanded` is set it keeps its single row of
    // 26.
    EXPECT_DOUBLE_EQ(ambient->implicitHeight(), 26);
    ambient->setProperty("expanded", true);
    // The threshold is 52, the 26 of the collapsed row plus 4 and 22. The height is polled because
    // it need not have grown as soon as the property is set.
    ASSERT_TRUE(waitUntil([&] { return ambient->implicitHeight() > 26 + 4 + 22; }));
    decodeArtwork();
    const QImage shot = scene.grab("ambient-media-expanded");
    // The art sits against the cutout: the right end of the 46 pt box left of it.
    const int left = static_cast<int>((ambient->width() - (46 + 185 + 46)) / 2);
    EXPECT_TRUE(test::isNear(shot.pixel(left + 46 - 13, 13), QColor(Qt::green), 6));
}

// A smoke test: both views are created in both states and drawn once after time has moved on. No
// pixel is compared, so it catches snippets that fail to load, not wrong drawing.
TEST_F(NotchViews, WaveformAndTransportLoadPlayingAndPaused) {
    QQuickItem* grid = scene.load(R"(
        import QtQuick
        import VumoNotch
        Grid {
            columns: 2
            WaveformView { isPlaying: true }
            MediaTransportControls { isPlaying: true }
            WaveformView { isPlaying: false }
            MediaTransportControls { isPlaying: false }
        }
    )",
                                  QSize(110, 44));
    ASSERT_NE(grid, nullptr);
    clock.advance(0.5);
    scene.grab("waveform-and-transport");
}

TEST_F(NotchViews, ArtworkThatIsNoPictureIsNotCachedAndKeepsThePlaceholder) {
    QQuickItem* art = scene.load("import VumoNotch\nArtworkView { size: 40 }", QSize(40, 40));
    ASSERT_NE(art, nullptr);
    art->setProperty("content", artContent(QByteArray("not a picture")));
    const QByteArray red = png(Qt::red, QSize(8, 8));
    // A second view of real art shows when decoding has finished; the first one's bytes never do.
    QQuickItem* other = qobject_cast<QQuickItem*>(scene.create("import VumoNotch\nArtworkView { size: 40 }"));
    ASSERT_NE(other, nullptr);
    other->setProperty("content", artContent(red));
    // One call runs the decodes of both views. By the time the good picture is in the cache, the
    // bad bytes have had their turn as well, so the placeholder seen below is final and not just
    // early.
    decodeArtwork();
    // Two sets of bytes were asked for and one entry exists, so the failed decode left nothing
    // behind.
    ASSERT_EQ(artworkCache.count(), 1u);
    const QImage shot = scene.grab("artwork-not-a-picture");
    EXPECT_TRUE(test::isNear(shot.pixel(4, 20), ui::Vumo::Ink::x800.toQColor(), 6));
}

TEST_F(NotchViews, ProgressRingGrowsClockwiseFromTheTop) {
    QQuickItem* pill = scene.load("import VumoNotch\nActivityPillView { cutoutWidth: 100 }", QSize(300, 32));
    ASSERT_NE(pill, nullptr);
    pill->setProperty("content", QVariant::fromValue(ActivityPillContent::from(
                                     payload(kit::ActivityKind::timerEnded, kit::glyph::ProgressRing{0.25},
                                             std::nullopt, std::nullopt, kit::trailing::None{}),
                                     false, std::nullopt, false)));
    const QImage shot = scene.grab("pill-progress-ring");
    // The 16 pt ring sits at the pill's left end, centred vertically: a quarter from 12 to 3 o'clock.
    const auto lit = [&](int x, int y) { return qAlpha(shot.pixel(x, y)) > 100; };
    EXPECT_TRUE(lit(8 + 5, 16 - 6));  // upper right
    EXPECT_FALSE(lit(8 - 5, 16 + 6)); // lower left
    EXPECT_FALSE(lit(8 + 5, 16 + 6)); // lower right
}

TEST_F(NotchViews, ReducedMotionHoldsTheWaveformStillWhilePlaying) {
    // Set before the bars are created, so they never get a chance to start moving.
    reduceMotion.on = true;
    QObject* bars =
        scene.create("import VumoNotch\nWaveformBars { isPlaying: true; minHeight: 3; maxHeight: 14 }");
    ASSERT_NE(bars, nullptr);
    EXPECT_FALSE(bars->property("animating").toBool());
    // The third bar rests at 7.4, which is 3 plus 0.4 of the 11 pt between the two limits. Reading
    // with value() gives 0 for a list that is too short, so the check fails instead of reading out
    // of bounds.
    EXPECT_NEAR(bars->property("heights").value<QList<qreal>>().value(2), 7.4, 1e-9);
}

TEST_F(NotchViews, AmbientAndPillArtIsDecodedOnceOffTheMainThreadForTheLargestView) {
    // The ambient view takes the top 26 pt and the pill the 48 below, 74 in all. The aliases on
    // the column let the test reach both children from the root object.
    QQuickItem* row = scene.load(R"(
        import QtQuick
        import VumoNotch
        Column {
            property alias ambient: ambient
            property alias pill: pill
            AmbientMediaView { id: ambient; cutoutWidth: 185 }
            ActivityPillView { id: pill; width: 520; height: 48; cutoutWidth: 185 }
        }
    )",
                                 QSize(520, 74));
    ASSERT_NE(row, nullptr);
    const QByteArray cover = png(Qt::green, QSize(1200, 1200));
    const auto nowPlaying =
        payload(kit::ActivityKind::nowPlaying, kit::glyph::Artwork{platform::toImageData(cover)}, "Song",
                "Band", kit::trailing::Waveform{true});
    auto* ambient = row->property("ambient").value<QQuickItem*>();
    ambient->setProperty(
        "content", QVariant::fromValue(ActivityPillContent::from(nowPlaying, false, std::nullopt, true)));
    row->property("pill").value<QQuickItem*>()->setProperty(
        "content", QVariant::fromValue(ActivityPillContent::from(nowPlaying, true, std::nullopt, true)));
    const int artX = 46 - 13; // the ambient view's art sits against the cutout

    // Placeholders until the queue has decoded; nothing was decoded while the views asked.
    EXPECT_EQ(artworkCache.decodeCount(), 0);
    EXPECT_TRUE(
        test::isNear(scene.grab("art-pending").pixel(artX - 10, 13), ui::Vumo::Ink::x800.toQColor(), 6));

    decodeArtwork();
    // Two requests for the same bytes lead to one decode, whose picture serves both views.
    EXPECT_EQ(artworkCache.decodeCount(), 1);
    const QImage shot = scene.grab("art-shared");
    EXPECT_TRUE(test::isNear(shot.pixel(artX, 13), QColor(Qt::green), 6));
    EXPECT_TRUE(test::isNear(shot.pixel(17, 26 + 24), QColor(Qt::green), 6));
    // Decoded for the largest square any view draws (the media widget's 104 pt) at this screen's
    // pixel ratio, not at full size.
    EXPECT_EQ(artworkCache.image(ArtworkCache::cacheKey(cover))->size(), QSize(104, 104));
}

TEST_F(NotchViews, ArtworkViewDropsTheAnswerForArtItNoLongerShows) {
    QQuickItem* art = scene.load("import VumoNotch\nArtworkView { size: 40 }", QSize(40, 40));
    ASSERT_NE(art, nullptr);
    const QByteArray red = png(Qt::red, QSize(64, 64));
    const QByteArray blue = png(Qt::blue, QSize(64, 32));
    QObject other;
    // Puts blue into the cache ahead of the view's own request. The answer is ignored; `other`
    // merely stands in as the receiver.
    artworkCache.picture(blue, 34, &other, [](const QImage&) {});
    decodeArtwork();
    // Red is asked for, then blue, which is decoded already and shows at once; red's answer comes
    // in after that and must not replace it.
    art->setProperty("content", artContent(red));
    art->setProperty("content", artContent(blue));
    decodeArtwork();
    // Red was decoded and cached all the same. It is the view that drops the late answer, so the
    // picture is ready should it be wanted again.
    EXPECT_EQ(artworkCache.count(), 2u);
    EXPECT_TRUE(test::isNear(scene.grab("artwork-current").pixel(20, 20), QColor(Qt::blue), 6));
}

TEST_F(NotchViews, WaveformTimerRunsOnlyWhilePlayingAndVisible) {
    QQuickItem* view = scene.load("import VumoNotch\nWaveformView { isPlaying: true }", QSize(30, 14));
    ASSERT_NE(view, nullptr);
    auto* bars = view->findChild<WaveformBars*>();
    ASSERT_NE(bars, nullptr);
    struct Step {
        const char* what;
        bool playing;
        bool visible;
        bool ticking;
    };
    // The steps build on each other, since each starts from the state the previous one left. Order
    // matters: it covers both ways back to ticking, by being shown while playing and by playing
    // and being shown after a pause.
    const Step steps[] = {
        {"playing and shown", true, true, true},    {"hidden", true, false, false},
        {"shown again", true, true, true},          {"paused", false, true, false},
        {"paused and hidden", false, false, false}, {"playing while hidden", true, false, false},
        {"shown while playing", true, true, true},
    };
    for (const auto& step : steps) {
        view->setProperty("isPlaying", step.playing);
        view->setVisible(step.visible);
        EXPECT_EQ(bars->ticking(), step.ticking) << step.what;
    }
    // Taken out of its window, it stops as well.
    view->setParentItem(nullptr);
    EXPECT_FALSE(bars->ticking());
}

TEST_F(NotchViews, WaveformDrawsItsFiveCapsulesAroundTheMiddle) {
    // Paused, the bars stand still at uneven heights: the first about 5 pt tall, the third about 7.
    QQuickItem* view = scene.load("import VumoNotch\nWaveformView { isPlaying: false }", QSize(23, 14));
    ASSERT_NE(view, nullptr);
    // The later checks read alpha, so the grab is brought to a format that is known to carry it.
    QImage shot = scene.grab("waveform-paused").convertToFormat(QImage::Format_ARGB32);
    const QColor bar = ui::Vumo::Stone::x200.toQColor();
    for (int index = 0; index < WaveformBars::count; ++index) {
        // The samples fall at x 1, 6, 11, 16 and 21, each inside a bar. Three pixels further right
        // lies the gap, for example 4 between the bars at 0 to 2.5 and 5 to 7.5. The last bar has
        // no gap after it to check.
        const int x = index * 5 + 1; // 2.5 pt bars, 2.5 pt apart
        EXPECT_TRUE(test::isNear(shot.pixel(x, 7), bar, 8)) << "bar " << index;
        if (index + 1 < WaveformBars::count) {
            EXPECT_EQ(qAlpha(shot.pixel(x + 3, 7)), 0) << "gap after bar " << index;
        }
    }
    // Centred on y 7, a bar 5 pt tall reaches from 4.5 to 9.5 and leaves row 2 empty, while the
    // third, about 7 pt tall, already covers row 4.
    EXPECT_EQ(qAlpha(shot.pixel(1, 2)), 0);
    EXPECT_TRUE(test::isNear(shot.pixel(11, 4), bar, 8));
    // Playing, they move and are drawn where they now stand.
    view->setProperty("isPlaying", true);
    auto* bars = view->findChild<WaveformBars*>();
    ASSERT_NE(bars, nullptr);
    shot = scene.grab("waveform-playing").convertToFormat(QImage::Format_ARGB32);
    for (int index = 0; index < WaveformBars::count; ++index) {
        // The clock isn't advanced between the grab and this read, so the heights are those of the
        // picture. A bar 10 pt tall has half 5: row 3 must be filled and row 1 empty. A bar of the
        // full 14 pt gives -1 for the row above and skips that check, as the row would lie outside
        // the image.
        const double half = bars->heights().at(index) / 2;
        const int x = index * 5 + 1;
        EXPECT_TRUE(test::isNear(shot.pixel(x, static_cast<int>(7 - half + 1)), bar, 8)) << "bar " << index;
        if (const int above = static_cast<int>(std::floor(7 - half)) - 1; above >= 0) {
            EXPECT_EQ(qAlpha(shot.pixel(x, above)), 0) << "bar " << index;
        }
    }
}

TEST_F(NotchViews, WaveformRepaintsOnlyOnceABarEndHasMovedADevicePixel) {
    QQuickItem* view = scene.load("import VumoNotch\nWaveformView { isPlaying: true }", QSize(30, 14));
    ASSERT_NE(view, nullptr);
    auto* bars = view->findChild<WaveformBars*>();
    ASSERT_NE(bars, nullptr);
    // Computes where the bars should stand at a given time, independently of the item under test.
    // The limits 3 and 14 have to be those the view uses, because the heights are compared
    // exactly.
    const auto movingAt = [](double time) {
        QList<qreal> heights;
        for (int bar = 0; bar < WaveformBars::count; ++bar) {
            heights << WaveformBars::height(bar, time, 3, 14);
        }
        return heights;
    };
    const auto largestStep = [](const QList<qreal>& a, const QList<qreal>& b) {
        double step = 0;
        for (qsizetype bar = 0; bar < a.size(); ++bar) {
            step = std::max(step, std::abs(a[bar] - b[bar]));
        }
        return step;
    };
    int repaints = 0;
    int frames = 0;
    QList<qreal> drawn = bars->heights();
    // Confirms that the formula and the item agree at the start; the comparisons in the loop rest
    // on that.
    ASSERT_EQ(drawn, movingAt(clock.now().secondsSinceReferenceDate()));
    // Two seconds at 100 frames a second: while no bar's height has changed by two pixels (one at
    // each end) the drawing stays, then every bar moves to where it is now.
    for (; frames < 200; ++frames) {
        clock.advance(0.01);
        // The tick is made by hand right after the clock moves, so each frame sees exactly 0.01 s
        // more.
        bars->tick();
        const QList<qreal> now = movingAt(clock.now().secondsSinceReferenceDate());
        // The change is measured from the heights last drawn, not from the previous frame, so slow
        // movement adds up until it counts. A single bar that has changed by 2 is enough to move
        // all five.
        if (largestStep(now, drawn) < 2) {
            ASSERT_EQ(bars->heights(), drawn) << frames;
        } else {
            ASSERT_EQ(bars->heights(), now) << frames;
            drawn = now;
            ++repaints;
        }
    }
    // More than 5 repaints shows that the bars do move, and fewer than 50 of the 200 frames that
    // most are skipped. Repaints are counted through changes in `heights`, not by watching the
    // painting itself.
    EXPECT_GT(repaints, 5);
    EXPECT_LT(repaints, frames / 4);
}

} // namespace
} // namespace vumo::app
