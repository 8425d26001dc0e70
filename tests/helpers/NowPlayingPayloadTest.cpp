/*
 * Tests how facts about a media player become a JSON payload: building the object, listing the
 * changes between two of them, choosing which player to follow and reading artwork. Payloads are
 * compared as JSON text, so an extra or absent key fails just like a wrong value. The artwork
 * tests pass image bytes as a local file and inside a data URL, then check the media type and the
 * bytes or the decoded picture.
 */
#include "helpers/vumo-nowplaying/NowPlayingPayload.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>

using namespace vumo::nowplaying;

namespace {

// QJsonObject keeps its keys sorted, so the text does not depend on the order of insertion and the
// expected strings list keys alphabetically.
QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The smallest PNG header a content sniffer recognises.
const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");

} // namespace

TEST(NowPlayingPayload, MapsMprisPropertiesToTheLineKeys) {
    PlayerFacts player;
    player.busName = "org.mpris.MediaPlayer2.vlc.instance42";
    player.playbackStatus = "Paused";
    player.rate = 1.5;
    player.shuffle = true;
    player.loopStatus = "Track";
    // The length is in microseconds, so 183500000 comes out as 183.5 seconds. Two artists are
    // joined into "A, B", and the empty genre list gives no key.
    player.metadata = {{"xesam:title", "Song"},
                       {"xesam:artist", QStringList{"A", "B"}},
                       {"xesam:album", "LP"},
                       {"xesam:genre", QStringList{}},
                       {"mpris:length", qlonglong(183500000)},
                       {"xesam:trackNumber", 7},
                       {"mpris:trackid", "/org/mpris/MediaPlayer2/TrackList/NoTrack"},
                       {"xesam:composer", 12}};
    EXPECT_EQ(json(NowPlayingPayload::of(player, std::nullopt)),
              R"({"album":"LP","artist":"A, B","bundleIdentifier":"vlc.instance42","duration":183.5,)"
              R"("playbackRate":0,"playing":false,"repeatMode":"one","shuffleMode":"items","title":"Song",)"
              R"("trackNumber":7})")
        << "a paused player's rate is 0; no trackid for NoTrack; a bad composer is left out";

    // The same facts are reused, so whatever is not set again carries over: the rate of 1.5 now
    // shows and shuffle still gives "items". The desktop entry takes the place of the bus name as
    // identifier, and the cleared loop status drops repeatMode.
    player.playbackStatus = "Playing";
    player.desktopEntry = "vlc";
    player.metadata = {{"mpris:trackid", "/track/3"}};
    player.loopStatus.clear();
    const QJsonObject playing =
        NowPlayingPayload::of(player, NowPlayingPayload::Artwork{QByteArray("hi"), "image/png"});
    EXPECT_EQ(json(playing),
              R"({"artworkData":"aGk=","artworkMimeType":"image/png","bundleIdentifier":"vlc",)"
              R"("contentItemIdentifier":"/track/3","playbackRate":1.5,"playing":true,)"
              R"("shuffleMode":"items"})");
}

TEST(NowPlayingPayload, ChangesNameWhatDiffersAndNullForWhatIsGone) {
    // The title differs and is sent anew, the artist is equal and left out, the duration is added.
    // The artwork exists only before, so it becomes null: without that, a receiver could not tell
    // a removed key from an unchanged one.
    const QJsonObject before{{"title", "A"}, {"artist", "X"}, {"artworkData", "aGk="}, {"playing", true}};
    const QJsonObject after{{"title", "B"}, {"artist", "X"}, {"playing", true}, {"duration", 3}};
    EXPECT_EQ(json(NowPlayingPayload::changes(before, after)),
              R"({"artworkData":null,"duration":3,"title":"B"})");
    EXPECT_TRUE(NowPlayingPayload::changes(after, after).isEmpty());
}

TEST(NowPlayingPayload, FollowsTheLatestToStartPlayingElseAPausedPlayer) {
    PlayerFacts a, b, c;
    a.playbackStatus = "Playing";
    a.startedPlaying = 1;
    b.playbackStatus = "Playing";
    b.startedPlaying = 2;
    // Paused with the highest start number, to show that a playing player comes before a later
    // start: b wins with 2 against c's 3.
    c.playbackStatus = "Paused";
    c.startedPlaying = 3;
    EXPECT_EQ(NowPlayingPayload::followed({&a, &b, &c}), &b);
    b.playbackStatus = "Stopped";
    EXPECT_EQ(NowPlayingPayload::followed({&a, &b, &c}), &a);
    a.playbackStatus = "Paused";
    EXPECT_EQ(NowPlayingPayload::followed({&a, &b, &c}), &c);
    // Stopped players are not followed, so a caller must be ready for a null result.
    c.playbackStatus = "Stopped";
    a.playbackStatus = "Stopped";
    EXPECT_EQ(NowPlayingPayload::followed({&a, &b, &c}), nullptr);
}

TEST(NowPlayingPayload, ReadsArtworkFromLocalFilesAndDataUrisOnly) {
    QTemporaryDir dir;
    const QString image = dir.filePath("cover.png");
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    const QString text = dir.filePath("notes.txt");
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("plain words\n");
    notes.close();
    const QString fifo = dir.filePath("fifo");
    // Opening a FIFO to read normally blocks until a writer comes, and none does here. Reading it
    // without checking the file type first could hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const auto fromFile = NowPlayingPayload::readArtwork(QUrl::fromLocalFile(image).toString());
    ASSERT_TRUE(fromFile.has_value());
    // The file holds just the start of a PNG, so bytes that cannot be decoded as a picture are
    // still passed on unchanged once their type is recognised.
    EXPECT_EQ(fromFile->bytes, png);
    EXPECT_EQ(fromFile->mimeType, "image/png");

    const auto fromData = NowPlayingPayload::readArtwork("data:image/jpeg;base64," + png.toBase64());
    ASSERT_TRUE(fromData.has_value());
    EXPECT_EQ(fromData->bytes, png);
    EXPECT_EQ(fromData->mimeType, "image/jpeg") << "the declared type wins";
    EXPECT_EQ(NowPlayingPayload::readArtwork("data:;base64," + png.toBase64())->mimeType, "image/png");

    // In turn: contents that are no image, a FIFO, an absent file, a remote URL, characters
    // outside base64, a type that is no image, and no comma to start the data.
    for (const QString& url :
         {QUrl::fromLocalFile(text).toString(), QUrl::fromLocalFile(fifo).toString(),
          QUrl::fromLocalFile(dir.filePath("missing.png")).toString(),
          QStringLiteral("https://example.org/cover.png"), QStringLiteral("data:image/png;base64,@@"),
          QStringLiteral("data:text/plain,hello"), QStringLiteral("data:image/png")}) {
        EXPECT_EQ(NowPlayingPayload::readArtwork(url), std::nullopt) << url.toStdString();
    }
}

namespace {

// A picture whose left half is red and right half blue, with a clear top right corner when asked.
QImage halves(QSize size, bool transparent) {
    QImage image(size, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width() / 2; ++x) {
            image.setPixelColor(x, y, Qt::red);
        }
    }
    if (transparent) {
        // The corner is an eighth of each side: 250 pixels of 2000, still 64 after scaling to 512,
        // so its outermost pixel stays fully clear.
        for (int y = 0; y < size.height() / 8; ++y) {
            for (int x = size.width() * 7 / 8; x < size.width(); ++x) {
                image.setPixelColor(x, y, Qt::transparent);
            }
        }
    }
    return image;
}

// The transformation is stored beside the pixels as orientation data and the pixels stay as drawn,
// so a reader must apply it to see the picture upright.
QByteArray encoded(const QImage& image, const char* format,
                   QImageIOHandler::Transformations stored = QImageIOHandler::TransformationNone) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(stored);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

TEST(NowPlayingPayload, ArtLargerThanTheNotchDrawsComesScaledDownUprightAndTheRestAsItIs) {
    const QByteArray smallJpeg = encoded(halves({400, 300}, false), "jpeg");
    // The longer side is brought to 512: for 1500 by 1000 the other becomes 341.3, so 341. The
    // turned photo, 1200 by 600 as stored, is 600 by 1200 upright and so 256 by 512, with its
    // left, red half on top. Transparency needs PNG, as JPEG has no alpha.
    const struct {
        const char* name;
        QByteArray bytes;
        QString mimeType;  // what comes out
        QSize size;        // upright
        bool redOnTheLeft; // else red on top
        bool transparent;
    } cases[] = {
        {"a large photo",
         encoded(halves({1500, 1000}, false), "jpeg"),
         "image/jpeg",
         {512, 341},
         true,
         false},
        {"a photo stored turned",
         encoded(halves({1200, 600}, false), "jpeg", QImageIOHandler::TransformationRotate90),
         "image/jpeg",
         {256, 512},
         false,
         false},
        {"a large picture with transparency",
         encoded(halves({2000, 2000}, true), "png"),
         "image/png",
         {512, 512},
         true,
         true},
        {"art that fits", smallJpeg, "image/jpeg", {400, 300}, true, false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        QFile file(dir.filePath(QString::fromUtf8(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        for (const QString& url : {QUrl::fromLocalFile(file.fileName()).toString(),
                                   QStringLiteral("data:%1;base64,%2").arg(c.mimeType, c.bytes.toBase64())}) {
            const auto art = NowPlayingPayload::readArtwork(url);
            ASSERT_TRUE(art.has_value()) << c.name;
            EXPECT_EQ(art->mimeType, c.mimeType) << c.name;
            QByteArray bytes = art->bytes;
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            // An orientation mark left in the result must not be applied here, or a picture that
            // was not turned upright would pass.
            reader.setAutoTransform(false);
            const QImage image = reader.read();
            ASSERT_EQ(image.size(), c.size) << c.name << " from " << url.left(60).toStdString();
            const QPoint first =
                c.redOnTheLeft ? QPoint(4, c.size.height() / 2) : QPoint(c.size.width() / 2, 4);
            const QPoint last = c.redOnTheLeft ? QPoint(c.size.width() - 5, c.size.height() / 2)
                                               : QPoint(c.size.width() / 2, c.size.height() - 5);
            EXPECT_TRUE(near(image.pixelColor(first), Qt::red)) << c.name;
            EXPECT_TRUE(near(image.pixelColor(last), Qt::blue)) << c.name;
            EXPECT_EQ(image.pixelColor(c.size.width() - 1, 0).alpha() == 0, c.transparent) << c.name;
        }
    }
    // Art within the limit must come back byte for byte, as encoding a JPEG again would lose
    // quality.
    EXPECT_EQ(
        NowPlayingPayload::readArtwork(QUrl::fromLocalFile(dir.filePath("art that fits")).toString())->bytes,
        smallJpeg);
}
