/*
 * Drives the media widget and the expanded media card from a real notch model and checks what they
 * draw and send. A case puts a now-playing record into the model, loads a view bound to a
 * presenter through a QML context property, then reads items and pixels from a grabbed picture.
 * Presses travel the other way, from view to presenter to model, and end up as commands in the
 * host's list. Cover decoding and timed steps happen only when a case runs the manual queue or
 * advances the scheduler.
 */
#include "VumoNotch/NotchSurfaceFixture.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/core/artwork/ArtworkTint.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/media/MediaLaunchPromptModel.h"
#include "VumoNotch/desk/media/MediaWidgetPresenter.h"
#include "VumoNotch/views/MediaCardPresenter.h"
#include "VumoNotch/views/NotchRootPresenter.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoPlatform/support/QtBytes.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using services::NowPlayingState;
namespace tokens = ui::Vumo;

// One flat colour for the whole cover, so that any pixel of it found in a picture proves the art
// was drawn.
const QColor coverColour(200, 40, 90);

using test::findItem;

// How far from `left` row `y` is near `colour`, up to `right`; the capsule's softened first pixels
// count when the run reaches past them, and 0 when it does not start there.
int runOf(const QImage& shot, int y, int left, int right, QColor colour) {
    // The two skipped pixels are added back at the end: with left 10 and matching pixels 12 to 30,
    // x stops at 31 and the run is 21. `right` itself is not tested, so a full bar passed with
    // QRect::right() measures one pixel short, within the tolerance of the callers.
    int x = left + 2;
    while (x < right && test::isNear(shot.pixel(x, y), colour, 14)) {
        ++x;
    }
    return x == left + 2 ? 0 : x - left;
}

// The media views on black, bound to presenters over a real model, with a cover written by
// ImageMagick.
struct MediaViews : NotchSurfaceFixture {
    MediaViews() : reduceMotion(true) {
        // The members declared below already exist when this body runs, so the engine, cache and
        // model can be used here. The views are installed before the first load, whose QML imports
        // them.
        installRudaViews(scene.engine(), clock, reduceMotion, artworkCache);
        model->setHost(&host);
        const QString path = folder.filePath(QStringLiteral("cover.png"));
        // name() gives the colour as #rrggbb, so the argument reads xc:#c8285a, a plain canvas of
        // that colour.
        test::runToolOrFail(QStringLiteral("/usr/bin/convert"),
                            {QStringLiteral("-size"), QStringLiteral("64x64"),
                             QStringLiteral("xc:") + coverColour.name(), path});
        QFile file(path);
        // If the file cannot be opened, the cover stays empty; the first case asserts that it is
        // not.
        if (file.open(QIODevice::ReadOnly)) {
            cover = file.readAll();
        }
    }

    // "Song" by "Band", 200 s long, `elapsed` s in and paused, with the cover.
    NowPlayingState record(double elapsed = 50) const {
        NowPlayingState state;
        state.title = QStringLiteral("Song");
        state.artist = QStringLiteral("Band");
        state.duration = 200;
        state.elapsed = elapsed;
        // Stamped from the manual clock, the one the presenters are given, so real time spent
        // drawing does not age the position.
        state.elapsedAsOf = clock.now();
        state.artwork = cover;
        return state;
    }

    QQuickItem* loadWidget(QSize size = {330, 150}) {
        // One presenter for every load, as in a notch window, where it outlives its views.
        if (!widget) {
            widget = std::make_unique<MediaWidgetPresenter>(
                *model, clock, scheduler, tint, std::make_unique<MediaLaunchPromptModel>(applications));
        }
        // Set before the load, because the QML below binds to this name as it is created.
        // loadCard() uses the same name, so the last of the two to run decides which presenter it
        // stands for.
        scene.engine().rootContext()->setContextProperty("mediaPresenter", widget.get());
        QQuickItem* ground =
            scene.load("import QtQuick\nimport VumoNotch\nimport VumoDesk\nRectangle { color: \"black\"\n"
                       "MediaWidget { anchors.fill: parent; presenter: mediaPresenter } }",
                       size);
        // The load is what asks for the cover, so decoding can only follow it; without this a grab
        // would show no art.
        decodeArtwork();
        return ground;
    }
    QQuickItem* loadCard() {
        if (!card) {
            card = std::make_unique<MediaCardPresenter>(*model, clock, scheduler);
        }
        scene.engine().rootContext()->setContextProperty("mediaPresenter", card.get());
        QQuickItem* ground =
            scene.load("import QtQuick\nimport VumoNotch\nimport VumoDesk\nRectangle { color: \"black\"\n"
                       "MediaExpandedCard { anchors.fill: parent; presenter: mediaPresenter } }",
                       QSize(392, 172));
        decodeArtwork();
        return ground;
    }
    // The queue runs nothing by itself. Its pending work goes first, and the event loop then
    // delivers what that work posted, so the views have the cover before a picture is taken.
    void decodeArtwork() {
        artworkQueue.runPending();
        QCoreApplication::processEvents();
    }

    kit::FixedReduceMotion reduceMotion;
    platform::ManualSerialQueue artworkQueue;
    ArtworkCache artworkCache{artworkQueue};
    ArtworkTint tint;
    QTemporaryDir folder;
    QByteArray cover;
    // Declared ahead of the actions and presenters, which are built on *model, so that it is
    // destroyed after them.
    std::unique_ptr<NotchViewModel> model = makeModel();
    RudaActions actions{*model, rudaEnvironment()};
    std::unique_ptr<MediaWidgetPresenter> widget;
    std::unique_ptr<MediaCardPresenter> card;
    std::unique_ptr<NotchRootPresenter> rootPresenter;
    // A reference to the host's own list, not a copy: it grows as commands arrive and is not
    // cleared between loads within a case.
    std::vector<services::MediaCommand>& sent = host.commands;
    // Last, so that its views go before the presenters they are bound to.
    test::QmlScene scene;
};

TEST_F(MediaViews, EveryLayoutDrawsInEveryBarStyle) {
    ASSERT_FALSE(cover.isEmpty());
    model->setNowPlaying(record());
    for (const auto style : kit::allCases<kit::MediaWidgetStyle>()) {
        for (const auto barStyle : kit::allCases<kit::MediaBarStyle>()) {
            // The two raw values give each combination a picture name of its own, which also
            // serves as the trace.
            const QString name = QStringLiteral("media-%1-%2")
                                     .arg(QString::fromUtf8(kit::rawValue(style).data()),
                                          QString::fromUtf8(kit::rawValue(barStyle).data()));
            SCOPED_TRACE(name.toStdString());
            // Both settings are in place before the load, so the widget is created in the
            // combination under test.
            settings.setMediaWidgetStyle(style);
            settings.setNowPlayingBarStyle(barStyle);
            QQuickItem* ground = loadWidget();
            ASSERT_NE(ground, nullptr);
            const QImage shot = scene.grab(name);
            QQuickItem* title = findItem(ground, QStringLiteral("mediaTitle"));
            ASSERT_NE(title, nullptr);
            EXPECT_GT(title->width(), 40);
            QQuickItem* bar = findItem(ground, QStringLiteral("mediaBar"));
            ASSERT_NE(bar, nullptr);
            EXPECT_GT(bar->width(), 80);
            // Only the minimal layout leaves out the art and the times. The bar, tinted by the art,
            // is left out of the search.
            const QRect barRect = test::sceneRect(bar);
            // Looks at every second pixel in both directions, which still hits any patch of at
            // least 2 by 2, and stops at the first match. bottom() is the last row of the bar, so
            // the skipped band includes it.
            bool coverShown = false;
            for (int y = 0; y < shot.height() && !coverShown; y += 2) {
                if (y >= barRect.top() && y <= barRect.bottom()) {
                    continue;
                }
                for (int x = 0; x < shot.width() && !coverShown; x += 2) {
                    coverShown = test::isNear(shot.pixel(x, y), coverColour, 6);
                }
            }
            const bool minimal = style == kit::MediaWidgetStyle::minimal;
            EXPECT_EQ(coverShown, !minimal);
            // The minimal layout has to keep this item and only hide it, since the result is used
            // without a null check.
            EXPECT_EQ(findItem(ground, QStringLiteral("mediaElapsed"))->isVisible(), !minimal);
            EXPECT_TRUE(findItem(ground, QStringLiteral("mediaToggle"))->isVisible());
        }
    }
}

TEST_F(MediaViews, TheFillReachesItsFractionAndPaintsItsStyle) {
    model->setNowPlaying(record(50));
    QQuickItem* ground = loadWidget();
    ASSERT_NE(ground, nullptr);
    // Measured once and used for all the pictures below, so the bar must keep its place when the
    // style or the position changes.
    const QRect bar = test::sceneRect(findItem(ground, QStringLiteral("mediaBar")));
    const int y = bar.center().y();
    // A quarter of the way through a 200 s track, in stone.
    QImage shot = scene.grab("media-fill-quarter");
    EXPECT_NEAR(runOf(shot, y, bar.left(), bar.right(), tokens::Stone::x200.toQColor()), bar.width() / 4.0,
                2);

    // The gradient runs from the art's tint at 75 % to the tint at full strength, on black.
    settings.setNowPlayingBarStyle(kit::MediaBarStyle::gradient);
    // 100 of 200 s puts the end of the fill at the middle of the bar, so 3 px before the middle is
    // fill and 4 px after it is groove.
    model->setNowPlaying(record(100));
    shot = scene.grab("media-fill-gradient");
    // The same tint object the presenter was given, so the expected colour is the one the bar is
    // painted from. It is dereferenced directly and needs a decodable cover.
    const QColor artTint = *tint.color(cover);
    // Three pixels in, to stay off the softened end of the capsule.
    const QRgb leading = shot.pixel(bar.left() + 3, y);
    const QRgb trailing = shot.pixel(bar.left() + bar.width() / 2 - 3, y);
    // The faded end lets a quarter of the groove below show through.
    const QColor groove = tokens::Ink::x700.toQColor();
    // Blends the two colours per channel: a tint of 200 over a groove of 40 would give 150 + 10 =
    // 160.
    EXPECT_NEAR(qRed(leading), 0.75 * artTint.red() + 0.25 * groove.red(), 4);
    EXPECT_NEAR(qGreen(leading), 0.75 * artTint.green() + 0.25 * groove.green(), 4);
    EXPECT_NEAR(qBlue(leading), 0.75 * artTint.blue() + 0.25 * groove.blue(), 4);
    EXPECT_TRUE(test::isNear(trailing, artTint, 8));
    EXPECT_TRUE(
        test::isNear(shot.pixel(bar.left() + bar.width() / 2 + 4, y), tokens::Ink::x700.toQColor(), 4));

    // While scrubbing, the accent in every style, up to the dragged point; then the style again.
    widget->scrub(bar.width() * 0.75, bar.width());
    shot = scene.grab("media-fill-scrubbing");
    EXPECT_NEAR(runOf(shot, y, bar.left(), bar.right(), tokens::Accent::x400.toQColor()), bar.width() * 0.75,
                2);
    widget->endScrub();
    // The style is expected back only once this much scheduler time has passed after the release.
    scheduler.advance(0.6);
    shot = scene.grab("media-fill-after-hold");
    EXPECT_FALSE(test::isNear(shot.pixel(bar.left() + 3, y), tokens::Accent::x400.toQColor(), 14));
    // Compares the whole list, so a seek sent for the drag as well as for its end would fail, as
    // would one to another second.
    EXPECT_EQ(sent, std::vector{services::MediaCommand::seek(150)});
}

TEST_F(MediaViews, APressOnTheBarSeeksWithoutReachingTheNotchBelow) {
    model->setNowPlaying(record(50));
    QQuickItem* ground = loadWidget();
    ASSERT_NE(ground, nullptr);
    QQuickItem* bar = findItem(ground, QStringLiteral("mediaBar"));
    const QRect rect = test::sceneRect(bar);
    QQuickWindow* window = ground->window();
    // Half of the 200 s track is 100 s. The slack of 2 s below covers whole-pixel rounding: on a
    // bar 300 px wide, one pixel is two thirds of a second.
    const QPoint middle(rect.left() + rect.width() / 2, rect.center().y());
    QTest::mousePress(window, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(window, Qt::LeftButton, {}, middle);
    // Press and release together must make one command. It is an assertion because the next line
    // reads the first element.
    ASSERT_EQ(sent.size(), 1U);
    const auto* seek = std::get_if<services::MediaCommand::Seek>(&sent[0].value());
    ASSERT_NE(seek, nullptr);
    EXPECT_NEAR(seek->seconds, 100, 2);
    // The toggle is clicked after the seek, which shows that the press on the bar did not leave
    // the pointer captured there.
    QTest::mouseClick(window, Qt::LeftButton, {},
                      test::sceneRect(findItem(ground, QStringLiteral("mediaToggle"))).center());
    EXPECT_EQ(sent.back(), services::MediaCommand::toggle());
}

TEST_F(MediaViews, TheCardShowsItsSkipsOnlyWithKnownTiming) {
    kit::ActivityPayloadFields fields;
    fields.kind = kit::ActivityKind::nowPlaying;
    fields.title = "Pill title";
    // An arrived activity followed by a hover opens the activity, the state in which the model's
    // header height is compared with the card below.
    model->send(
        kit::NotchEvent::activityArrived(kit::ActivityPayload(kit::Uuid::random(), fields, clock.now())));
    model->send(kit::NotchEvent::hoverBegan());
    struct Row {
        const char* name;
        std::optional<double> elapsed;
        bool skips;
    };
    for (const Row& row :
         {Row{"media-card-timed", 50, true}, Row{"media-card-untimed", std::nullopt, false}}) {
        SCOPED_TRACE(row.name);
        // The untimed row drops only the elapsed time and keeps the 200 s duration: a length
        // without a position is not enough for skipping.
        NowPlayingState state = record();
        state.elapsed = row.elapsed;
        model->setNowPlaying(state);
        QQuickItem* ground = loadCard();
        ASSERT_NE(ground, nullptr);
        const QImage shot = scene.grab(row.name);
        EXPECT_EQ(findItem(ground, QStringLiteral("cardBack"))->isVisible(), row.skips);
        EXPECT_EQ(findItem(ground, QStringLiteral("cardForward"))->isVisible(), row.skips);
        // Below the band clear of the camera.
        EXPECT_GE(test::sceneRect(findItem(ground, QStringLiteral("cardTitle"))).top(),
                  model->openHeaderHeight());
        const QRect track = test::sceneRect(findItem(ground, QStringLiteral("cardTrack")));
        const int run =
            runOf(shot, track.center().y(), track.left(), track.right(), tokens::Stone::x200.toQColor());
        // 50 of 200 s fills a quarter. Without a position runOf() must find no stone at the start
        // and return 0.
        EXPECT_NEAR(run, row.skips ? track.width() / 4.0 : 0, 2);
    }
}

// The card's skip arrows carry the 15 seconds they skip, each arrow turning the way it skips. At the
// card's own size the number's figures stand at least 7 px tall, inside the button; the number and the
// arrows' turn are read where they are large (tesseract reads no type this small beside a glyph).
TEST_F(MediaViews, TheCardsSkipArrowsCarryFifteen) {
    model->setNowPlaying(record());
    QQuickItem* card = loadCard();
    ASSERT_NE(card, nullptr);
    scene.grab("media-card-skips");
    for (const QString& name : {QStringLiteral("cardBack"), QStringLiteral("cardForward")}) {
        QQuickItem* button = findItem(card, name);
        QQuickItem* number = findItem(button, QStringLiteral("symbolNumber"));
        ASSERT_NE(number, nullptr) << name.toStdString();
        // The tight rectangle measures the ink of the digits, not the line height, which would be
        // larger and let too small a figure pass.
        const QRectF figures = QFontMetricsF(number->property("font").value<QFont>()).tightBoundingRect("15");
        EXPECT_GE(figures.height(), 7) << name.toStdString();
        // Both boxes are mapped to the scene, since the number's own coordinates start at its own
        // corner and not at the button's.
        const QRectF buttonBox = button->mapRectToScene(button->boundingRect());
        EXPECT_TRUE(buttonBox.contains(number->mapRectToScene(number->boundingRect()))) << name.toStdString();
    }
    // Taken from the card's own buttons, so the enlarged arrows below are the symbols the card
    // really uses and not names repeated in the test.
    const QString back = findItem(card, QStringLiteral("cardBack"))->property("symbol").toString();
    const QString forward = findItem(card, QStringLiteral("cardForward"))->property("symbol").toString();

    QQuickItem* arrows = scene.load("import QtQuick\nimport VumoUI\nRectangle { color: \"black\"\n"
                                    "Row { Symbol { name: \"" +
                                        back.toUtf8() +
                                        "\"; size: 96; width: 120; height: 120 }\n"
                                        "Symbol { name: \"" +
                                        forward.toUtf8() + "\"; size: 96; width: 120; height: 120 } } }",
                                    QSize(240, 120));
    ASSERT_NE(arrows, nullptr);
    const QImage shot = scene.grab("media-card-skip-arrows");
    // Each symbol has a cell of 120 px and the row has no spacing, so the second starts at 120.
    // The box read is 42 px wide from 39, centred on the cell's middle at 60, which keeps most of
    // the arrow out of the text.
    for (const int left : {0, 120}) {
        EXPECT_EQ(test::readFolded(shot, QRect(left + 39, 48, 42, 26)), "15") << left;
    }
    // Above the number, the backward arrow's head points left and the forward one's right.
    const auto lit = [&](const QRect& area) {
        // Counts pixels brighter than mid-grey. right() and bottom() are the last pixels inside,
        // so the loops include them and a 60 by 40 area covers 2400 pixels.
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += qGray(shot.pixel(x, y)) > 128 ? 1 : 0;
            }
        }
        return count;
    };
    // Compares the left and right halves of each cell in the top 40 rows, above the number's box
    // that starts at 48. Asking for twice as much light tells a head from the plain arc, and two
    // swapped arrows would fail both lines.
    EXPECT_GT(lit(QRect(0, 0, 60, 40)), 2 * lit(QRect(60, 0, 60, 40)));
    EXPECT_GT(lit(QRect(180, 0, 60, 40)), 2 * lit(QRect(120, 0, 60, 40)));
}

TEST_F(MediaViews, TheNotchShowsTheCardWhileTheMediaActivityIsExpanded) {
    model->setNowPlaying(record());
    // Kept in the fixture and not in a local, so that it is still alive when the scene, destroyed
    // first, takes down the view bound to it.
    rootPresenter = std::make_unique<NotchRootPresenter>(*model);
    NotchRootPresenter& root = *rootPresenter;
    card = std::make_unique<MediaCardPresenter>(*model, clock, scheduler);
    scene.engine().rootContext()->setContextProperty("rootPresenter", &root);
    scene.engine().rootContext()->setContextProperty("mediaPresenter", card.get());
    QQuickItem* view = scene.load("import VumoNotch\nimport VumoDesk\nNotchRootView { presenter: "
                                  "rootPresenter; mediaCardPresenter: mediaPresenter }",
                                  QSize(900, 260));
    ASSERT_NE(view, nullptr);
    kit::ActivityPayloadFields fields;
    fields.kind = kit::ActivityKind::nowPlaying;
    model->send(
        kit::NotchEvent::activityArrived(kit::ActivityPayload(kit::Uuid::random(), fields, clock.now())));
    model->send(kit::NotchEvent::hoverBegan());
    // The model has switched to the card already; the items in the view may need longer, which the
    // wait below allows for.
    ASSERT_EQ(root.view(), QStringLiteral("mediaCard"));
    QQuickItem* toggle = nullptr;
    // Looks the button up again on each try, since it may not exist at first, and leaves it in
    // `toggle` for the click. The surface is read only after the button was found, so the view has
    // a child by then. Waiting for the final size keeps the rectangles below from being measured
    // midway.
    ASSERT_TRUE(test::waitUntil([&] {
        toggle = findItem(view, QStringLiteral("cardToggle"));
        QQuickItem* surface = view->childItems().value(0);
        return toggle != nullptr && toggle->isVisible() && surface->width() == root.surfaceWidth() &&
               surface->height() == root.surfaceHeight();
    }));
    scene.grab("media-card-in-notch");
    // Inside the outline, which is as large as the model says.
    const QRect outline = test::sceneRect(view->childItems().value(0));
    // The presenter's sizes can be fractional while the scene rectangle is in whole pixels, hence
    // the rounding.
    EXPECT_EQ(outline.size(), QSize(qRound(root.surfaceWidth()), qRound(root.surfaceHeight())));
    EXPECT_GE(root.surfaceHeight(), model->currentContentSize().height);
    EXPECT_TRUE(outline.contains(test::sceneRect(findItem(view, QStringLiteral("cardTitle")))));
    EXPECT_TRUE(outline.contains(test::sceneRect(findItem(view, QStringLiteral("cardNext")))));
    // A button sends its command and is no click on the notch, which would open the Desk.
    QTest::mouseClick(view->window(), Qt::LeftButton, {}, test::sceneRect(toggle).center());
    // Exactly one command: a click handled twice would toggle back.
    EXPECT_EQ(sent, std::vector{services::MediaCommand::toggle()});
    EXPECT_EQ(model->state().tag(), kit::NotchState::Tag::activityExpanded);
}

TEST_F(MediaViews, ARecordWithoutATitleShowsAFreshLaunchPrompt) {
    // One installed player, so the prompt is expected to offer one tile.
    applications.applications = {
        {QStringLiteral("mpv"), QStringLiteral("mpv"), QStringLiteral("/apps/mpv.desktop")}};
    NowPlayingState untitled = record();
    // Artist, timing and cover stay, so the missing title alone has to bring up the prompt.
    untitled.title.reset();
    model->setNowPlaying(untitled);
    QQuickItem* ground = loadWidget();
    ASSERT_NE(ground, nullptr);
    scene.grab("media-prompt");
    // Asks the presenter's prompt anew on each call, so the same lambda serves before and after
    // the list changes.
    const auto tiles = [&] { return widget->launchPrompt()->property("apps").toList().size(); };
    ASSERT_NE(findItem(ground, QStringLiteral("mediaPrompt")), nullptr);
    EXPECT_EQ(findItem(ground, QStringLiteral("mediaTitle")), nullptr);
    EXPECT_EQ(tiles(), 1);

    // The player replaces it once the record has a title; a prompt shown again looks afresh.
    applications.applications.clear();
    // The view is not loaded again from here on; prompt and player must replace each other inside
    // the living scene as the record changes.
    model->setNowPlaying(record());
    EXPECT_EQ(findItem(ground, QStringLiteral("mediaPrompt")), nullptr);
    EXPECT_NE(findItem(ground, QStringLiteral("mediaTitle")), nullptr);
    model->setNowPlaying(untitled);
    ASSERT_NE(findItem(ground, QStringLiteral("mediaPrompt")), nullptr);
    // The applications were cleared while the player was showing, so a prompt that kept its
    // earlier list would still count 1.
    EXPECT_EQ(tiles(), 0);
}

} // namespace
} // namespace vumo::app
