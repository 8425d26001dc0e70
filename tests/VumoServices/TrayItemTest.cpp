/*
 * Checks the record kept for one stored item: the wording of its size and subtitle, its type
 * lookup with a generic fallback, and its trip through JSON. fileItem() supplies a record with the
 * required fields set and the optional ones absent, and the tests alter copies of it. Reading JSON
 * gives an optional, which stays empty when a member has the wrong shape, while unknown members
 * and a null stack are tolerated.
 */
#include "VumoServices/tray/TrayItem.h"
#include "VumoServices/tray/FileSizeText.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace vumo;
using services::TrayItem;

namespace {

TrayItem fileItem() {
    TrayItem item;
    item.id = *kit::Uuid::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    item.displayName = QStringLiteral("Report.pdf");
    item.storedPath = QStringLiteral("/data/Vumo/Tray/E621E1F8-C36C-495A-93FC-0C247A3E6E5F/Report.pdf");
    item.utTypeIdentifier = QStringLiteral("application/pdf");
    item.byteSize = 2048;
    // The fraction is exactly one eighth, which a double holds without rounding, so the date can
    // be compared for equality after JSON.
    item.addedAt = kit::Date::fromSecondsSinceReferenceDate(786'000'000.125);
    return item;
}

QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

TEST(FileSizeText, WritesSizesAsTheDesktopDoes) {
    // Units step by 1000, not 1024. Rounding can carry into the next unit: 999'499 gives 999 KB,
    // but 999'999 would round to 1000 KB and so becomes 1 MB. Trailing zeros are dropped, as in
    // 1.1 GB, and zero or negative sizes share one wording.
    const std::vector<std::pair<std::int64_t, const char*>> rows{
        {0, "Zero KB"},
        {-5, "Zero KB"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {2048, "2 KB"},
        {1499, "1 KB"},
        {999'499, "999 KB"},
        {999'999, "1 MB"},
        {1'500'000, "1.5 MB"},
        {2'000'000, "2 MB"},
        {1'234'567'890, "1.23 GB"},
        {1'100'000'000, "1.1 GB"},
        {3'000'000'000'000, "3 TB"},
        {std::numeric_limits<std::int64_t>::max(), "9.22 EB"},
    };
    for (const auto& [bytes, text] : rows) {
        EXPECT_EQ(services::fileSizeText(bytes), QString::fromUtf8(text)) << bytes;
    }
}

TEST(TrayItemTest, SubtitleCountsAFoldersEntriesAndAddsItsSize) {
    struct Row {
        bool isDirectory;
        std::int64_t childCount;
        std::int64_t byteSize;
        const char* subtitle;
        bool sizeIsPartial = false;
    };
    // A folder of size zero shows only its count, even when the size is partial, whereas a file
    // has nothing but its size to show and so reads "Zero KB".
    const std::vector<Row> rows{
        {true, 1, 2048, "1 item \u00B7 2 KB"},
        {true, 0, 0, "0 items"},
        {true, 3, 0, "3 items"},
        {true, 12, 1'500'000, "12 items \u00B7 1.5 MB"},
        {false, 0, 0, "Zero KB"},
        {false, 0, 2048, "2 KB"},
        // A walk that stopped at its limit measured only part of the folder.
        {true, 50, 500'000, "50 items \u00B7 at least 500 KB", true},
        {true, 50, 0, "50 items", true},
    };
    for (const auto& row : rows) {
        TrayItem item = fileItem();
        item.isDirectory = row.isDirectory;
        item.childCount = row.childCount;
        item.byteSize = row.byteSize;
        // Left unset otherwise, so the other rows cover an absent flag rather than one stored as
        // false.
        if (row.sizeIsPartial) {
            item.sizeIsPartial = true;
        }
        EXPECT_EQ(item.subtitle(), QString::fromUtf8(row.subtitle)) << row.subtitle;
    }
}

TEST(TrayItemTest, AnUnknownTypeReadsAsTheGenericOne) {
    TrayItem item = fileItem();
    EXPECT_EQ(item.utType(), "application/pdf");
    item.utTypeIdentifier = QStringLiteral("no/such-type");
    EXPECT_EQ(item.utType(), TrayItem::genericType);
}

TEST(TrayItemTest, EveryFieldSurvivesTheIndexAndAbsentOnesAreLeftOut) {
    const TrayItem plain = fileItem();
    const QJsonObject plainJson = plain.toJson().toObject();
    for (const char* optional :
         {"originalPath", "bookmark", "thumbnailPath", "stackID", "fromOtherDevice", "sizeIsPartial"}) {
        EXPECT_FALSE(plainJson.contains(QLatin1String(optional))) << optional;
    }
    EXPECT_EQ(plainJson.value(QLatin1String("id")).toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(plainJson.value(QLatin1String("addedAt")).toDouble(), 786'000'000.125);

    TrayItem full = fileItem();
    full.originalPath = QStringLiteral("/home/me/Report.pdf");
    // The length is given because the leading zero byte would end a C string: three raw bytes and
    // four letters make 7. The byte 0xFE is never valid in UTF-8, so the bookmark cannot be stored
    // as plain text.
    full.bookmark = QByteArray("\x00\x01\xFEmark", 7);
    full.thumbnailPath = QStringLiteral("/cache/thumb.png");
    full.stackID = kit::Uuid::random();
    full.isDirectory = true;
    full.childCount = 4;
    // A double cannot hold 2^63 - 1 and would round it up by one, so equality below needs the size
    // to stay an integer all the way through.
    full.byteSize = std::numeric_limits<std::int64_t>::max();
    full.fromOtherDevice = true;
    full.sizeIsPartial = true;
    for (const auto& item : {plain, full}) {
        // Through the text, as the file holds it.
        const QByteArray text = item.toJson().toJson();
        EXPECT_EQ(TrayItem::fromJson(QJsonDocument::fromJson(text).object()), item) << text.toStdString();
    }
}

TEST(TrayItemTest, ReadsWhatAnotherWriterMayWriteAndRefusesWrongShapes) {
    // Lacks childCount on purpose: each row appends its own members, starting with a comma. The id
    // is in lower case, which must read as well.
    const char* base = R"("id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","displayName":"a","storedPath":"/t/a",)"
                       R"("utTypeIdentifier":"text/plain","byteSize":5,"addedAt":10.5,"isDirectory":false)";
    struct Row {
        std::string name;
        std::string members;
        bool reads;
    };
    // For childCount the value decides and not the notation: 2.0 is whole and reads, 2.5 does not.
    // An optional member of the wrong type refuses the whole record instead of being ignored.
    const std::vector<Row> rows{
        {"all required members", ",\"childCount\":0", true},
        {"a null stack is no stack", ",\"childCount\":0,\"stackID\":null", true},
        {"an unknown member is ignored", ",\"childCount\":0,\"colour\":\"red\"", true},
        {"a whole number written with a fraction", ",\"childCount\":2.0", true},
        {"childCount missing", "", false},
        {"childCount as text", ",\"childCount\":\"2\"", false},
        {"childCount with a fraction", ",\"childCount\":2.5", false},
        {"a stack that is no UUID", ",\"childCount\":0,\"stackID\":\"x\"", false},
        {"a bookmark that is no base64", ",\"childCount\":0,\"bookmark\":\"***\"", false},
        {"fromOtherDevice as a number", ",\"childCount\":0,\"fromOtherDevice\":1", false},
    };
    for (const auto& row : rows) {
        const std::string json = "{" + std::string(base) + row.members + "}";
        const auto item = TrayItem::fromJson(parse(json.c_str()));
        EXPECT_EQ(item.has_value(), row.reads) << row.name;
        // That the record reads does not yet show that null was taken as absent.
        if (item && row.name == "a null stack is no stack") {
            EXPECT_FALSE(item->stackID);
        }
    }
}

} // namespace
