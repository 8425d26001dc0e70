/*
 * Checks how cover art bytes become a tint colour and how scaled pictures are decoded, cached and
 * handed out. The tint tests feed encoded images made in memory to ArtworkTint and compare the
 * resulting colour. The cache tests first fix the key, the scaling and the two eviction limits.
 * They then follow a request through a manual queue, where nothing is decoded until the test runs
 * the queue, and the answer arrives once the event loop has been processed. That lets a test look
 * at the state between request, decoding and delivery.
 */
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/core/artwork/ArtworkTint.h"

#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vumo::app::ArtworkCache;
using vumo::app::ArtworkTint;

namespace {

// PNG is lossless, so the decoded pixels equal the fill colour and the tests can compare against
// exact fractions of 255. The default of 8 by 8 keeps the bytes small where only the colour
// matters.
QByteArray png(QColor colour, QSize size = {8, 8}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The whole colour is scaled by one factor, so the hue holds until a channel hits its cap. For
// grey 40 the luminance is 40 / 255 = 0.157, below the lower bound of 0.32, so each channel is
// multiplied by about 2.04.
TEST(ArtworkTintTest, HoldsTheAverageColourInTheReadableBand) {
    struct Case {
        QColor art;
        double r, g, b;
    };
    const Case cases[] = {
        {QColor(0, 0, 0), 0, 0, 0},                                     // black has nothing to brighten
        {QColor(128, 128, 128), 128 / 255.0, 128 / 255.0, 128 / 255.0}, // inside the band: unchanged
        {QColor(255, 255, 255), 0.82, 0.82, 0.82},                      // darkened to luminance 0.82
        {QColor(0, 0, 51), 0, 0, 1},                                    // dark blue brightened, capped at 1
        {QColor(40, 40, 40), 0.32, 0.32, 0.32},                         // dark grey lifted to 0.32
    };
    for (const auto& c : cases) {
        ArtworkTint tint;
        const auto colour = tint.color(png(c.art));
        ASSERT_TRUE(colour.has_value()) << c.art.name().toStdString();
        // One step of an 8-bit channel is about 0.0039, so 0.005 forgives a rounding of one step
        // but not of two.
        EXPECT_NEAR(colour->redF(), c.r, 0.005) << c.art.name().toStdString();
        EXPECT_NEAR(colour->greenF(), c.g, 0.005) << c.art.name().toStdString();
        EXPECT_NEAR(colour->blueF(), c.b, 0.005) << c.art.name().toStdString();
        EXPECT_EQ(colour->alphaF(), 1.0);
    }
}

// The top row is red and the bottom row blue, so a plain mean holds about 100 / 255 = 0.39 of
// each. The bound of 0.1 lies well below that and fails only if one half is left out or hardly
// counted.
TEST(ArtworkTintTest, AveragesEveryPixel) {
    QImage halves(QSize(2, 2), QImage::Format_RGB32);
    halves.fill(QColor(200, 0, 0));
    halves.setPixelColor(0, 1, QColor(0, 0, 200));
    halves.setPixelColor(1, 1, QColor(0, 0, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    halves.save(&buffer, "PNG");

    const auto colour = ArtworkTint::average(bytes);
    ASSERT_TRUE(colour.has_value());
    EXPECT_GT(colour->redF(), 0.1);
    EXPECT_GT(colour->blueF(), 0.1);
}

// The tint is read on the main thread: large art must not be decoded whole for it. With the reader
// allowed 1 MB, a 1200-pixel JPEG (5.8 MB of pixels) can only be read at the size the tint needs.
TEST(ArtworkTintTest, LargeArtIsNeverDecodedWhole) {
    QImage art(QSize(1200, 1200), QImage::Format_RGB32);
    art.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(art.save(&buffer, "JPEG", 90));

    // The limit holds for the whole process and counts in megabytes. It is put back before the
    // first ASSERT, because a failing ASSERT leaves the test at once and would leave later tests
    // with 1 MB.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    const auto colour = ArtworkTint::average(bytes);
    QImageReader::setAllocationLimit(limit);

    ASSERT_TRUE(colour.has_value());
    // JPEG is lossy, so the tolerance is about five 8-bit steps. The expected values are the
    // unscaled channels: average() returns the mean itself, without the luminance band that
    // color() applies.
    EXPECT_NEAR(colour->redF(), 30 / 255.0, 0.02);
    EXPECT_NEAR(colour->greenF(), 120 / 255.0, 0.02);
    EXPECT_NEAR(colour->blueF(), 200 / 255.0, 0.02);
}

// Missing, empty and undecodable bytes all give no colour, and none of them takes up a place in
// the memory.
TEST(ArtworkTintTest, NoTintAndNothingRememberedWithoutAPicture) {
    ArtworkTint tint;
    EXPECT_FALSE(tint.color(std::nullopt));
    EXPECT_FALSE(tint.color(QByteArray()));
    EXPECT_FALSE(tint.color(QByteArray("not a picture at all")));
    EXPECT_EQ(tint.cachedCount(), 0u);
}

// Sixteen reds from 0 to 150 fill the memory. The seventeenth picture empties it before going in,
// so the count falls from 16 to 1 instead of staying at 16 as it would if single entries were
// evicted.
TEST(ArtworkTintTest, StartsAfreshWhenTheSeventeenthPictureArrives) {
    ArtworkTint tint;
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(tint.color(png(QColor(i * 10, 50, 50))));
    }
    EXPECT_EQ(tint.cachedCount(), 16u);
    tint.color(png(QColor(0, 50, 50))); // a hit leaves the memory as it is
    EXPECT_EQ(tint.cachedCount(), 16u);
    tint.color(png(QColor(1, 200, 3)));
    EXPECT_EQ(tint.cachedCount(), 1u);
}

TEST(ArtworkCacheTest, KeyStandsForTheBytes) {
    const QByteArray small = QByteArray(400, 'a');
    const QByteArray smallOther = QByteArray(400, 'b');
    QByteArray large(2000, 'x');
    QByteArray largeMiddle = large;
    largeMiddle[1000] = 'y';
    QByteArray largeHead = large;
    largeHead[3] = 'y';

    // Up to 512 bytes only the length is read.
    EXPECT_EQ(ArtworkCache::cacheKey(small), ArtworkCache::cacheKey(smallOther));
    EXPECT_NE(ArtworkCache::cacheKey(small), ArtworkCache::cacheKey(QByteArray(401, 'a')));
    // Beyond that the two ends are, but not the middle.
    EXPECT_EQ(ArtworkCache::cacheKey(large), ArtworkCache::cacheKey(largeMiddle));
    EXPECT_NE(ArtworkCache::cacheKey(large), ArtworkCache::cacheKey(largeHead));
    // Having no artwork is a key of its own, distinct from that of real bytes.
    EXPECT_NE(ArtworkCache::cacheKey(small), ArtworkCache::cacheKey(std::nullopt));
}

// The longer side is brought down to the limit and the other follows: 600 by 300 at 66 pixels
// gives 66 by 33. A picture already within the limit keeps its size, as 20 by 40 does, and a limit
// that is not a number yields nothing.
TEST(ArtworkCacheTest, DownsamplesToTheGivenPixelsOnTheLongerSide) {
    const auto picture = ArtworkCache::downsample(png(Qt::red, {600, 300}), 22 * 3);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(66, 33));

    const auto smallOne = ArtworkCache::downsample(png(Qt::red, {20, 40}), 66);
    ASSERT_TRUE(smallOne.has_value());
    EXPECT_EQ(smallOne->size(), QSize(20, 40));

    EXPECT_FALSE(ArtworkCache::downsample(QByteArray("garbage"), 66));
    EXPECT_FALSE(ArtworkCache::downsample(png(Qt::red), std::nan("")));
}

// Each picture costs 10 * 10 * 4 = 400 bytes, far below the byte limit, so the count of twelve
// alone decides here. Looking a picture up counts as using it, which is why key 2 goes and key 1
// stays.
TEST(ArtworkCacheTest, EvictsTheLeastRecentlyUsedBeyondTwelvePictures) {
    vumo::platform::ManualSerialQueue queue;
    ArtworkCache cache(queue);
    const QImage picture(10, 10, QImage::Format_ARGB32);
    for (std::size_t key = 1; key <= 12; ++key) {
        cache.store(picture, key, 10);
    }
    ASSERT_TRUE(cache.image(1)); // 1 is now the most recently used; 2 is the oldest
    cache.store(picture, 13, 10);
    EXPECT_EQ(cache.count(), 12u);
    EXPECT_TRUE(cache.image(1));
    EXPECT_FALSE(cache.image(2));
    EXPECT_EQ(cache.totalCost(), 12 * 10 * 10 * 4);
}

// Three pictures of 8 MiB fill the limit exactly and may all stay. The fourth adds 4 bytes, which
// pushes out the oldest and leaves 16 MiB and 4 bytes.
TEST(ArtworkCacheTest, EvictsBeyondTwentyFourMebibytesOfPixels) {
    vumo::platform::ManualSerialQueue queue;
    ArtworkCache cache(queue);
    const QImage big(2048, 1024, QImage::Format_ARGB32); // 8 MiB
    cache.store(big, 1, 2048);
    cache.store(big, 2, 2048);
    cache.store(big, 3, 2048);
    EXPECT_EQ(cache.count(), 3u);
    cache.store(QImage(1, 1, QImage::Format_ARGB32), 4, 1);
    EXPECT_FALSE(cache.image(1));
    EXPECT_TRUE(cache.image(4));
    EXPECT_LE(cache.totalCost(), ArtworkCache::costLimit);
}

namespace {

// Answers from the decoding queue reach the cache through the main thread's event loop.
void deliverAnswers(vumo::platform::ManualSerialQueue& queue) {
    // The order matters: running the queue decodes and posts the answers, and processing the
    // events then delivers them. The other way round the answers would still be waiting when the
    // test looks.
    queue.runPending();
    QCoreApplication::processEvents();
}

// Stands for a view that asks for artwork. It is a QObject because the cache takes one with each
// request, and the callback captures this, so it must not run once the screen is gone.
struct Screen : QObject {
    std::vector<QSize> shown;
    ArtworkCache::Ready ready() {
        return [this](const QImage& picture) { shown.push_back(picture.size()); };
    }
};

} // namespace

TEST(ArtworkCacheTest, DecodesOnlyOnTheQueueOnceForEveryScreen) {
    vumo::platform::ManualSerialQueue queue;
    ArtworkCache cache(queue);
    const QByteArray cover = png(Qt::red, {3000, 1500});
    Screen first, second;

    EXPECT_FALSE(cache.picture(cover, 68, &first, first.ready()));
    EXPECT_FALSE(cache.picture(cover, 68, &second, second.ready()));
    EXPECT_EQ(cache.decodeCount(), 0); // nothing decoded while asked
    // Both requests share one job, since they ask for the same bytes at the same size.
    EXPECT_EQ(queue.pendingCount(), 1u);

    deliverAnswers(queue);
    EXPECT_EQ(cache.decodeCount(), 1);
    EXPECT_EQ(first.shown, std::vector<QSize>{QSize(68, 34)});
    EXPECT_EQ(second.shown, std::vector<QSize>{QSize(68, 34)});

    // From then on at once, also for a smaller view; a larger one decodes again.
    const auto cached = cache.picture(cover, 34, &first, first.ready());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->size(), QSize(68, 34));
    EXPECT_FALSE(cache.picture(cover, 136, &first, first.ready()));
    deliverAnswers(queue);
    EXPECT_EQ(cache.decodeCount(), 2);
    EXPECT_EQ(first.shown.back(), QSize(136, 68));
    // The larger picture takes the place of the smaller one under the same key, so the count stays
    // at one.
    EXPECT_EQ(cache.count(), 1u);
}

// Three requests for one cover make two jobs, one at 34 pixels and one at 68. Both are decoded,
// but the answer at 34 is overtaken, so the small screen is called once, with the 68 pixel
// picture.
TEST(ArtworkCacheTest, DropsAnswersOvertakenOrNoLongerWanted) {
    vumo::platform::ManualSerialQueue queue;
    ArtworkCache cache(queue);
    const QByteArray cover = png(Qt::red, {600, 600});
    Screen small, large;
    auto gone = std::make_unique<Screen>();
    bool goneCalled = false;

    cache.picture(cover, 34, &small, small.ready());
    cache.picture(cover, 34, gone.get(), [&](const QImage&) { goneCalled = true; });
    // A screen of twice the pixel ratio asks before the first answer is in.
    cache.picture(cover, 68, &large, large.ready());
    // The receiver dies after asking and before delivery, so its callback must be dropped along
    // with it.
    gone.reset();
    deliverAnswers(queue);

    EXPECT_EQ(cache.decodeCount(), 2);
    EXPECT_EQ(small.shown, std::vector<QSize>{QSize(68, 68)});
    EXPECT_EQ(large.shown, std::vector<QSize>{QSize(68, 68)});
    EXPECT_FALSE(goneCalled);
    EXPECT_EQ(cache.image(ArtworkCache::cacheKey(cover))->size(), QSize(68, 68));
}

// A failed decode calls nobody and stores nothing, and it also clears the pending mark, so the
// next request queues a new job.
TEST(ArtworkCacheTest, KeepsNothingOfBytesThatAreNoPicture) {
    vumo::platform::ManualSerialQueue queue;
    ArtworkCache cache(queue);
    Screen screen;
    const QByteArray garbage("not a picture at all");
    cache.picture(garbage, 34, &screen, screen.ready());
    deliverAnswers(queue);
    EXPECT_TRUE(screen.shown.empty());
    EXPECT_EQ(cache.count(), 0u);
    // Asked again, it is tried again rather than remembered as pending.
    cache.picture(garbage, 34, &screen, screen.ready());
    EXPECT_EQ(queue.pendingCount(), 1u);
}
