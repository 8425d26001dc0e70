#include "helpers/vumo-nowplaying/NowPlayingPayload.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vumo::nowplaying;

namespace {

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
    c.playbackStatus = "Paused";
    c.startedPlaying = 3;
    EXPECT_EQ(NowPlayingPayload::followed({&a, &b, &c}), &b);
    b.playbackStatus = "Stopped";
    EXPECT_EQ(NowPlayingPayload::followed({&a, &b, &c}), &a);
    a.playbackStatus = "Paused";
    EXPECT_EQ(NowPlayingPayload::followed({&a, &b, &c}), &c);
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
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const auto fromFile = NowPlayingPayload::readArtwork(QUrl::fromLocalFile(image).toString());
    ASSERT_TRUE(fromFile.has_value());
    EXPECT_EQ(fromFile->bytes, png);
    EXPECT_EQ(fromFile->mimeType, "image/png");

    const auto fromData = NowPlayingPayload::readArtwork("data:image/jpeg;base64," + png.toBase64());
    ASSERT_TRUE(fromData.has_value());
    EXPECT_EQ(fromData->bytes, png);
    EXPECT_EQ(fromData->mimeType, "image/jpeg") << "the declared type wins";
    EXPECT_EQ(NowPlayingPayload::readArtwork("data:;base64," + png.toBase64())->mimeType, "image/png");

    for (const QString& url :
         {QUrl::fromLocalFile(text).toString(), QUrl::fromLocalFile(fifo).toString(),
          QUrl::fromLocalFile(dir.filePath("missing.png")).toString(),
          QStringLiteral("https://example.org/cover.png"), QStringLiteral("data:image/png;base64,@@"),
          QStringLiteral("data:text/plain,hello"), QStringLiteral("data:image/png")}) {
        EXPECT_EQ(NowPlayingPayload::readArtwork(url), std::nullopt) << url.toStdString();
    }
}
