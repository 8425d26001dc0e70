#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/core/artwork/ArtworkLoader.h"
#include "VumoNotch/core/artwork/ArtworkTint.h"

#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using vumo::app::ArtworkCache;
using vumo::app::ArtworkLoader;
using vumo::app::ArtworkTint;

namespace {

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
        EXPECT_NEAR(colour->redF(), c.r, 0.005) << c.art.name().toStdString();
        EXPECT_NEAR(colour->greenF(), c.g, 0.005) << c.art.name().toStdString();
        EXPECT_NEAR(colour->blueF(), c.b, 0.005) << c.art.name().toStdString();
        EXPECT_EQ(colour->alphaF(), 1.0);
    }
}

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

TEST(ArtworkTintTest, NoTintAndNothingRememberedWithoutAPicture) {
    ArtworkTint tint;
    EXPECT_FALSE(tint.color(std::nullopt));
    EXPECT_FALSE(tint.color(QByteArray()));
    EXPECT_FALSE(tint.color(QByteArray("not a picture at all")));
    EXPECT_EQ(tint.cachedCount(), 0u);
}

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

TEST(ArtworkCacheTest, KeyStandsForTheBytesAndTheWholePointsOfTheSize) {
    const QByteArray small = QByteArray(400, 'a');
    const QByteArray smallOther = QByteArray(400, 'b');
    QByteArray large(2000, 'x');
    QByteArray largeMiddle = large;
    largeMiddle[1000] = 'y';
    QByteArray largeHead = large;
    largeHead[3] = 'y';

    EXPECT_EQ(ArtworkCache::cacheKey(small, 22), ArtworkCache::cacheKey(small, 22.7));
    EXPECT_NE(ArtworkCache::cacheKey(small, 22), ArtworkCache::cacheKey(small, 34));
    // Up to 512 bytes only the length is read.
    EXPECT_EQ(ArtworkCache::cacheKey(small, 22), ArtworkCache::cacheKey(smallOther, 22));
    // Beyond that the two ends are, but not the middle.
    EXPECT_EQ(ArtworkCache::cacheKey(large, 22), ArtworkCache::cacheKey(largeMiddle, 22));
    EXPECT_NE(ArtworkCache::cacheKey(large, 22), ArtworkCache::cacheKey(largeHead, 22));
    EXPECT_NE(ArtworkCache::cacheKey(small, 22), ArtworkCache::cacheKey(std::nullopt, 22));
    // Sizes that are not numbers or out of range still give a key.
    EXPECT_EQ(ArtworkCache::cacheKey(small, std::nan("")), ArtworkCache::cacheKey(small, 0));
    ArtworkCache::cacheKey(small, std::numeric_limits<double>::infinity());
}

TEST(ArtworkCacheTest, DownsamplesToThreePixelsPerPointOnTheLongerSide) {
    const auto picture = ArtworkCache::downsample(png(Qt::red, {600, 300}), 22 * 3);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(66, 33));

    const auto smallOne = ArtworkCache::downsample(png(Qt::red, {20, 40}), 66);
    ASSERT_TRUE(smallOne.has_value());
    EXPECT_EQ(smallOne->size(), QSize(20, 40));

    EXPECT_FALSE(ArtworkCache::downsample(QByteArray("garbage"), 66));
    EXPECT_FALSE(ArtworkCache::downsample(png(Qt::red), std::nan("")));
}

TEST(ArtworkCacheTest, EvictsTheLeastRecentlyUsedBeyondTwelvePictures) {
    ArtworkCache cache;
    const QImage picture(10, 10, QImage::Format_ARGB32);
    for (std::size_t key = 1; key <= 12; ++key) {
        cache.store(picture, key);
    }
    ASSERT_TRUE(cache.image(1)); // 1 is now the most recently used; 2 is the oldest
    cache.store(picture, 13);
    EXPECT_EQ(cache.count(), 12u);
    EXPECT_TRUE(cache.image(1));
    EXPECT_FALSE(cache.image(2));
    EXPECT_EQ(cache.totalCost(), 12 * 10 * 10 * 4);
}

TEST(ArtworkCacheTest, EvictsBeyondTwentyFourMebibytesOfPixels) {
    ArtworkCache cache;
    const QImage big(2048, 1024, QImage::Format_ARGB32); // 8 MiB
    cache.store(big, 1);
    cache.store(big, 2);
    cache.store(big, 3);
    EXPECT_EQ(cache.count(), 3u);
    cache.store(QImage(1, 1, QImage::Format_ARGB32), 4);
    EXPECT_FALSE(cache.image(1));
    EXPECT_TRUE(cache.image(4));
    EXPECT_LE(cache.totalCost(), ArtworkCache::costLimit);
}

namespace {

struct ArtworkLoaderTest : ::testing::Test {
    // Decodes what the queue holds, then delivers the results on the main thread.
    void finishDecoding() {
        queue.runPending();
        QCoreApplication::sendPostedEvents();
    }

    ArtworkCache cache;
    vumo::platform::ManualSerialQueue queue;
};

} // namespace

TEST_F(ArtworkLoaderTest, DecodesOnceAtThreePixelsPerPointAndSharesTheResult) {
    const QByteArray art = png(Qt::blue, {400, 200});
    ArtworkLoader first(cache, queue);
    first.show(art, 22);
    EXPECT_TRUE(first.image().isNull()); // the placeholder meanwhile
    finishDecoding();
    EXPECT_EQ(first.image().size(), QSize(66, 33));
    EXPECT_EQ(cache.count(), 1u);

    ArtworkLoader second(cache, queue);
    second.show(art, 22);
    EXPECT_EQ(queue.pendingCount(), 0u);
    EXPECT_EQ(second.image().size(), QSize(66, 33));

    second.show(art, 34); // another size is decoded again, the old picture staying meanwhile
    EXPECT_EQ(queue.pendingCount(), 1u);
    EXPECT_EQ(second.image().size(), QSize(66, 33));
    finishDecoding();
    EXPECT_EQ(second.image().size(), QSize(102, 51));
}

TEST_F(ArtworkLoaderTest, KeepsWhatItShowsForBytesThatAreNoPictureAndClearsWithoutArt) {
    ArtworkLoader loader(cache, queue);
    loader.show(QByteArray("no picture"), 22);
    finishDecoding();
    EXPECT_TRUE(loader.image().isNull());
    EXPECT_EQ(cache.count(), 0u);

    loader.show(png(Qt::red), 22);
    finishDecoding();
    ASSERT_FALSE(loader.image().isNull());
    loader.show(QByteArray("still no picture"), 22);
    finishDecoding();
    EXPECT_FALSE(loader.image().isNull());

    loader.show(std::nullopt, 22);
    EXPECT_TRUE(loader.image().isNull());
}

TEST_F(ArtworkLoaderTest, ALateDecodeNeverReplacesTheCurrentPicture) {
    ArtworkLoader loader(cache, queue);
    loader.show(png(Qt::red, {300, 300}), 22);
    loader.show(png(Qt::green, {150, 300}), 22);
    finishDecoding();
    EXPECT_EQ(loader.image().size(), QSize(33, 66));
    EXPECT_EQ(cache.count(), 2u); // the earlier one is still kept for later

    // A loader gone before its decode finished leaves nothing to deliver to.
    auto gone = std::make_unique<ArtworkLoader>(cache, queue);
    gone->show(png(Qt::yellow, {90, 90}), 40);
    gone.reset();
    finishDecoding();
    EXPECT_EQ(cache.count(), 2u);
}
