/*
 * Follows media reports from raw bytes to state: the line reader cuts chunks into lines, parse
 * turns a line into a payload or a trace text saying why it was dropped, and merge applies a
 * payload to an existing state. The reader keeps unfinished bytes between calls, so tests use a
 * fresh one wherever leftovers would matter. Merging depends on whether a key is absent, null or
 * of the wrong type, and Base64 decoding is checked on its own.
 */
#include "VumoServices/nowplaying/NowPlayingProtocol.h"
#include "VumoServices/nowplaying/NowPlayingLineReader.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace vumo::services;
using vumo::kit::Date;

namespace {

const Date T = Date::fromSecondsSince1970(1'800'000'000.0);

// Collects the lines of all chunks through one reader, so bytes left over from one chunk join the
// next. The overflow flag is not looked at here; tests that need it call append themselves.
std::vector<QByteArray> feed(NowPlayingLineReader& reader, std::initializer_list<QByteArray> chunks) {
    std::vector<QByteArray> lines;
    for (const QByteArray& chunk : chunks) {
        for (QByteArray& line : reader.append(chunk).lines) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

// Text that is not a JSON object gives an empty object without any error, so a typo in a test
// payload would look like a payload without keys.
QJsonObject object(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

// The state is taken by value, so the caller's copy stays untouched and can serve as the starting
// point of several merges. T is the time stamped on a reported position.
NowPlayingState merged(const char* payload, NowPlayingState state = {}) {
    NowPlayingProtocol::merge(object(payload), state, T);
    return state;
}

// Parse returns either a trace or a parsed line; an accepted line gives an empty string here.
QString traceOf(const QByteArray& line) {
    const auto parsed = NowPlayingProtocol::parse(line);
    return std::holds_alternative<QString>(parsed) ? std::get<QString>(parsed) : QString();
}

} // namespace

TEST(NowPlayingLineReader, CutsAtLineFeedsWhereverTheReadsSplitTheBytes) {
    const QByteArray euro = "\xe2\x82\xac"; // one character, three bytes
    struct Row {
        const char* name;
        std::initializer_list<QByteArray> chunks;
        std::vector<QByteArray> lines;
    };
    // Line feeds are the only separators. A character may be split between reads, as the euro sign
    // is after its first byte, because the reader joins bytes before anyone decodes them. An empty
    // line is still a line.
    const Row rows[] = {
        {"two lines and half a third", {"a\nb\nha", "lf\n"}, {"a", "b", "half"}},
        {"inside a multi-byte character", {"x" + euro.left(1), euro.mid(1) + "y\n"}, {"x" + euro + "y"}},
        {"a lone line feed", {"\n"}, {""}},
        {"carriage return stays", {"{}\r\n"}, {"{}\r"}},
        {"byte by byte", {"o", "k", "\n", "\n"}, {"ok", ""}},
    };
    for (const Row& row : rows) {
        NowPlayingLineReader reader;
        EXPECT_EQ(feed(reader, row.chunks), row.lines) << row.name;
    }
}

TEST(NowPlayingLineReader, DiscardsAnOverlongLineUpToItsLineFeedAndCanDropAnUnfinishedOne) {
    // With a limit of 8 bytes, the ninth overflows before any line feed has come. Everything up to
    // the next line feed belongs to that line, so "tail" is discarded too and "next" is the first
    // line to come out.
    NowPlayingLineReader reader(8);
    auto cut = reader.append("123456789");
    EXPECT_TRUE(cut.overflowed);
    EXPECT_TRUE(reader.append("still the same line").lines.empty());
    EXPECT_EQ(feed(reader, {"tail\nnext\n"}), std::vector<QByteArray>{"next"});

    cut = reader.append("0123456789\nfits\n");
    EXPECT_TRUE(cut.overflowed) << "too long even when its line feed comes in the same read";
    EXPECT_EQ(cut.lines, std::vector<QByteArray>{"fits"});

    // Six bytes wait without a line feed. If they were not dropped, the next line would come out
    // as those bytes joined to "{}" and fail to parse.
    reader.append("{\"payl");
    EXPECT_EQ(reader.dropUnfinished(), 6);
    EXPECT_EQ(feed(reader, {"{}\n"}), std::vector<QByteArray>{"{}"});
    EXPECT_EQ(reader.dropUnfinished(), 0);
}

TEST(NowPlayingProtocol, DroppedLinesAreTracedWithTheirReason) {
    struct Row {
        QByteArray line;
        QString trace;
    };
    // Sizes are counted in bytes, so the single euro sign gives 3. "[1]" is valid JSON but not an
    // object, and counts as a failed parse. A payload that is an array or null is treated like a
    // missing one; the keys are then listed in sorted order with quotes escaped.
    const Row rows[] = {
        {"[1]", "ingest: JSON parse FAILED for 3 bytes"},
        {"{\"payload\":", "ingest: JSON parse FAILED for 11 bytes"},
        {"\xe2\x82\xac", "ingest: JSON parse FAILED for 3 bytes"},
        {"{\"Payload\":{}}", "ingest: no payload key; keys=[\"Payload\"]"},
        {"{}", "ingest: no payload key; keys=[]"},
        {"{\"payload\":[],\"b\":1,\"a\\\"q\":2}",
         "ingest: no payload key; keys=[\"a\\\"q\", \"b\", \"payload\"]"},
        {"{\"payload\":null}", "ingest: no payload key; keys=[\"payload\"]"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(traceOf(row.line), row.trace) << row.line.constData();
    }
}

TEST(NowPlayingProtocol, OnlyTheJsonBooleanTrueMakesADiff) {
    const std::pair<const char*, bool> rows[] = {
        {R"({"payload":{},"diff":true})", true},
        {R"({"payload":{},"diff":false})", false},
        {R"({"payload":{}})", false},
        {R"({"payload":{},"diff":"true"})", false},
        {R"({"payload":{},"diff":1})", false},
        {"{\"payload\":{\"title\":\"x\"}}\r", false},
    };
    for (const auto& [line, diff] : rows) {
        const auto parsed = NowPlayingProtocol::parse(line);
        ASSERT_TRUE(std::holds_alternative<NowPlayingProtocol::Line>(parsed)) << line;
        EXPECT_EQ(std::get<NowPlayingProtocol::Line>(parsed).diff, diff) << line;
    }
}

TEST(NowPlayingProtocol, MergeSetsClearsOrKeepsEachFieldByItsValue) {
    // Numbers arrive as JSON doubles. Whole-number fields drop the fraction toward zero, so 3.9
    // becomes 3 and -2.5 becomes -2, while duration keeps its 180.5.
    NowPlayingState full =
        merged(R"({"title":"Song","artist":"Band","album":"LP","genre":"Rock","composer":"C",
        "bundleIdentifier":"mpv","mediaType":"music","contentItemIdentifier":"/t/1","artworkMimeType":"image/png",
        "duration":180.5,"trackNumber":3.9,"queueIndex":-2.5,"totalQueueCount":12,"elapsedTime":42,
        "playbackRate":1,"playing":true,"isMusicApp":true,"shuffleMode":"items","repeatMode":"all",
        "artworkData":"iVBORw==","unknownKey":1})");
    EXPECT_EQ(full.title, "Song");
    EXPECT_EQ(full.genre, "Rock");
    EXPECT_EQ(full.duration, 180.5);
    EXPECT_EQ(full.trackNumber, 3) << "fraction dropped";
    EXPECT_EQ(full.queueIndex, -2) << "toward zero";
    EXPECT_EQ(full.totalQueueCount, 12);
    EXPECT_EQ(full.elapsed, 42);
    EXPECT_EQ(full.elapsedAsOf, T);
    EXPECT_TRUE(full.isPlaying && full.isMusicApp);
    EXPECT_EQ(full.shuffle, ShuffleMode::items);
    EXPECT_EQ(full.repeatMode, RepeatMode::all);
    EXPECT_EQ(full.artwork, QByteArray::fromHex("89504e47"));

    EXPECT_EQ(merged("{}", full), full) << "an empty payload keeps everything";

    NowPlayingState later = full;
    // Moving the stamp back by 100 seconds makes it visible that the merge sets it anew, even
    // though the elapsed time itself is null.
    later.elapsedAsOf = T - 100;
    // A present key with null or a value of the wrong type clears its field: rate becomes 0,
    // playing false, the others empty. Artwork differs, since a number keeps the old image and
    // only null clears it. Album is absent here and therefore stays.
    later = merged(R"({"elapsedTime":null,"playbackRate":null,"playing":"yes","title":5,"artist":null,
        "artworkData":12,"shuffleMode":"Items","repeatMode":null,"trackNumber":"3","duration":true})",
                   later);
    EXPECT_EQ(later.elapsed, std::nullopt);
    EXPECT_EQ(later.elapsedAsOf, T) << "stamped whenever the key is there";
    EXPECT_EQ(later.playbackRate, 0);
    EXPECT_FALSE(later.isPlaying);
    EXPECT_EQ(later.title, std::nullopt);
    EXPECT_EQ(later.artist, std::nullopt);
    EXPECT_EQ(later.artwork, full.artwork) << "a number leaves the artwork alone";
    EXPECT_EQ(later.shuffle, std::nullopt);
    EXPECT_EQ(later.repeatMode, std::nullopt);
    EXPECT_EQ(later.trackNumber, std::nullopt);
    EXPECT_EQ(later.duration, std::nullopt);
    EXPECT_EQ(later.album, "LP");

    EXPECT_EQ(merged(R"({"artworkData":null})", full).artwork, std::nullopt);
    const NowPlayingState onlyTitle = merged(R"({"title":"x"})");
    EXPECT_FALSE(onlyTitle.isPlaying);
    EXPECT_EQ(onlyTitle.playbackRate, 0);
}

TEST(NowPlayingProtocol, IntegersOutsideTheRangeSaturate) {
    // Converting a double outside the target range to an integer is undefined in C++, so the
    // limits have to be applied first. The third number matters as well: as a double it rounds to
    // 2^63, one more than the largest value.
    const NowPlayingState state =
        merged(R"({"trackNumber":1e300,"queueIndex":-1e300,"totalQueueCount":9223372036854775807})");
    EXPECT_EQ(state.trackNumber, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(state.queueIndex, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(state.totalQueueCount, std::numeric_limits<std::int64_t>::max());
}

TEST(NowPlayingProtocol, ArtworkIsStrictPaddedBase64) {
    // Padding is required and must end the text, so "aGk" and "aGk=aGk=" both fail. Line breaks,
    // spaces and the URL alphabet's "-" are refused rather than skipped. Empty text is valid and
    // gives empty bytes, not a failure.
    const std::pair<const char*, std::optional<QByteArray>> rows[] = {
        {"aGk=", QByteArray("hi")},  {"aGk", std::nullopt},  {"aA==", QByteArray("h")},
        {"aA", std::nullopt},        {"", QByteArray()},     {"aGVs\nbG8=", std::nullopt},
        {"aGVs bG8=", std::nullopt}, {"aG-s", std::nullopt}, {"aGk=aGk=", std::nullopt},
        {"a===", std::nullopt},      {"aGvé", std::nullopt},
    };
    for (const auto& [text, bytes] : rows) {
        EXPECT_EQ(NowPlayingProtocol::decodeBase64(QString::fromUtf8(text)), bytes) << text;
    }
}
