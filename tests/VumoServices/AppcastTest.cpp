/*
 * Feeds small RSS documents to the update feed parser and checks what it keeps. The helpers build
 * a feed from items, each of them complete unless a test replaces its enclosure, and unwrap the
 * parser's result, which is either an appcast or an error text. The tests draw a line between two
 * kinds of bad input: a faulty item is dropped while the rest of the feed still counts, but a
 * document that is no feed at all is refused with a message.
 */
#include "VumoServices/updates/Appcast.h"

#include <gtest/gtest.h>

#include <variant>

using vumo::services::Appcast;

namespace {

const QUrl feedURL(QStringLiteral("https://updates.example.org/vumo/appcast.xml"));

// The vumo prefix is bound here, on the root element, so items using it make sense only inside
// this wrapper.
QByteArray feed(const QByteArray& items) {
    return "<?xml version=\"1.0\"?>\n"
           "<rss version=\"2.0\" xmlns:vumo=\"https://tolvane.app/xmlns/vumo-updates\"><channel>"
           "<title>VumoNotch</title>" +
           items + "</channel></rss>";
}

// A null enclosure, which is the default and also what {} gives, means the complete standard
// attributes. Any text replaces them all, so a row that leaves one out must spell out the others.
// The extra elements go in front of the enclosure.
QByteArray item(const QByteArray& version, const QByteArray& enclosure = {}, const QByteArray& extra = {}) {
    const QByteArray attributes =
        enclosure.isNull() ? "url=\"VumoNotch-" + version + ".deb\" length=\"1200\" vumo:signature=\"c2ln\""
                           : enclosure;
    return "<item><title>Version " + version + "</title><vumo:version>" + version + "</vumo:version>" +
           extra + "<enclosure " + attributes + " type=\"application/vnd.debian.binary-package\"/></item>";
}

// An error is recorded as a failure without ending the test, and an empty appcast is returned.
// Callers therefore assert on the items or on newest() before they use them.
Appcast parsed(const QByteArray& document) {
    auto result = Appcast::parse(document, feedURL);
    if (const auto* error = std::get_if<QString>(&result)) {
        ADD_FAILURE() << error->toStdString();
        return {};
    }
    return std::get<Appcast>(result);
}

} // namespace

TEST(Appcast, NewestOfSeveralItemsWinsWhateverTheirOrder) {
    // Versions compare number by number, so 2.10.0 beats 2.9.3 although it sorts lower as text.
    // The beta comes last in the feed and ranks below the release of the same number, so neither
    // position nor prefix decides.
    const Appcast appcast =
        parsed(feed(item("2.4.0") + item("2.10.0") + item("2.9.3") + item("2.10.0-beta")));
    ASSERT_EQ(appcast.items().size(), 4u);
    const auto newest = appcast.newest();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->version.text(), QStringLiteral("2.10.0"));
    EXPECT_EQ(newest->title, QStringLiteral("Version 2.10.0"));
    // Relative package addresses are the feed's neighbours.
    EXPECT_EQ(newest->packageURL,
              QUrl(QStringLiteral("https://updates.example.org/vumo/VumoNotch-2.10.0.deb")));
    EXPECT_EQ(newest->length, 1200);
    EXPECT_EQ(newest->signature, QStringLiteral("c2ln"));
}

TEST(Appcast, ItemsMissingWhatAnInstallNeedsAreLeftOutAndTheRestStillCount) {
    const QByteArray good = item("2.0.0");
    // Each row breaks one thing in an item that would otherwise be the newest.
    const std::vector<std::pair<const char*, QByteArray>> broken{
        {"no version",
         "<item><title>x</title><enclosure url=\"a.deb\" length=\"5\" vumo:signature=\"c2ln\"/></item>"},
        {"unreadable version", item("3.0-", {})},
        {"no enclosure", "<item><vumo:version>3.0</vumo:version></item>"},
        {"no url", item("3.0", "length=\"5\" vumo:signature=\"c2ln\"")},
        {"no length", item("3.0", "url=\"a.deb\" vumo:signature=\"c2ln\"")},
        {"zero length", item("3.0", "url=\"a.deb\" length=\"0\" vumo:signature=\"c2ln\"")},
        {"negative length", item("3.0", "url=\"a.deb\" length=\"-4\" vumo:signature=\"c2ln\"")},
        {"text length", item("3.0", "url=\"a.deb\" length=\"big\" vumo:signature=\"c2ln\"")},
        {"no signature", item("3.0", "url=\"a.deb\" length=\"5\"")},
        {"empty signature", item("3.0", "url=\"a.deb\" length=\"5\" vumo:signature=\"\"")},
        // The attribute counts only in its own namespace.
        {"signature outside the namespace", item("3.0", "url=\"a.deb\" length=\"5\" signature=\"c2ln\"")},
        {"version outside the namespace", "<item><version>3.0</version><enclosure url=\"a.deb\" length=\"5\" "
                                          "vumo:signature=\"c2ln\"/></item>"},
    };
    for (const auto& [why, bad] : broken) {
        // The broken item follows the good one and mostly claims 3.0. Were it kept, the count
        // would be 2 and the newest version would no longer be 2.0.0.
        const Appcast appcast = parsed(feed(good + bad));
        ASSERT_EQ(appcast.items().size(), 1u) << why;
        EXPECT_EQ(appcast.newest()->version.text(), QStringLiteral("2.0.0")) << why;
    }
}

TEST(Appcast, DocumentsThatAreNoFeedAreRefused) {
    // Cutting at 120 bytes ends the text inside the closing tag of the channel title, before the
    // first item. The last row is well-formed XML and is refused for its root element alone.
    const std::vector<std::pair<const char*, QByteArray>> rows{
        {"empty", ""},
        {"not XML", "{\"version\": \"3.0\"}"},
        {"cut short", feed(item("2.0")).left(120)},
        {"unclosed item", "<rss version=\"2.0\"><channel><item><title>a</title></channel></rss>"},
        {"another root", "<feed><item/></feed>"},
    };
    for (const auto& [why, document] : rows) {
        const auto result = Appcast::parse(document, feedURL);
        ASSERT_TRUE(std::holds_alternative<QString>(result)) << why;
        EXPECT_FALSE(std::get<QString>(result).isEmpty()) << why;
    }
}

TEST(Appcast, AFeedWithoutUsableItemsHasNoNewest) {
    // An empty channel is still a valid feed, so parsing succeeds and newest() has nothing to
    // give, unlike the refused documents above.
    const Appcast appcast = parsed(feed(""));
    EXPECT_TRUE(appcast.items().empty());
    EXPECT_FALSE(appcast.newest());
}

TEST(Appcast, ReleaseNotesKeepTheirMarkupAsText) {
    // CDATA keeps the markup from being read as elements, so the notes must come out character for
    // character. The null enclosure keeps the item complete, as it would otherwise be dropped.
    const Appcast appcast = parsed(feed(
        item("2.0", {},
             "<description><![CDATA[<h2>New</h2><img src=\"https://t.example/x.png\">]]></description>")));
    ASSERT_TRUE(appcast.newest());
    EXPECT_EQ(appcast.newest()->releaseNotes,
              QStringLiteral("<h2>New</h2><img src=\"https://t.example/x.png\">"));
}
