/*
 * Checks how JsonListFile reads a JSON array through a decoder that turns an object into a value
 * or nothing, and what it does with a file it could not fully decode. Text is put on disk, read
 * through JsonListFile and written over, and then the raw bytes of the list and of its damaged
 * copy are compared. The order matters: the damage found by the read is what makes the following
 * write set the old file aside first.
 */
#include "VumoPlatform/files/JsonListFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vumo::platform::JsonListFile;

namespace {

// A missing "n" gives an undefined value, which fails isDouble() just as the text "two" does, so
// neither is read as 0.
std::optional<int> decodeNumber(const QJsonObject& object) {
    const QJsonValue n = object.value(QLatin1String("n"));
    return n.isDouble() ? std::optional(n.toInt()) : std::nullopt;
}

class JsonListFileTest : public ::testing::Test {
protected:
    void writeText(const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray readText(const QString& which) {
        QFile file(which);
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    // Built from dir, so it has to stay declared after it.
    QString path = dir.filePath(QStringLiteral("list.json"));
};

TEST_F(JsonListFileTest, AMissingFileReadsAsNothingAndLeavesNoDamagedCopy) {
    JsonListFile file(path);
    EXPECT_FALSE(file.read<int>(decodeNumber));
    EXPECT_FALSE(file.isDamaged());
    ASSERT_TRUE(file.write({vumo::platform::JsonRecord{{QStringLiteral("n"), 1}}}));
    EXPECT_FALSE(QFile::exists(file.damagedCopyPath()));
    EXPECT_EQ(readText(path), R"([{"n":1}])");
}

TEST_F(JsonListFileTest, DamagedRecordsCostOnlyThemselvesAndTheOldFileIsKeptBeforeTheFirstWrite) {
    struct Row {
        const char* name;
        QByteArray text;
        std::vector<int> records;
    };
    const std::vector<Row> rows{
        {"one record of the wrong shape", R"([{"n":1},{"n":"two"},{"n":3}])", {1, 3}},
        {"an element that is no object", R"([{"n":1},7,{"n":3}])", {1, 3}},
        {"text that is not JSON", R"([{"n":1},)", {}},
        {"an object instead of an array", R"({"n":1})", {}},
    };
    for (const auto& row : rows) {
        writeText(row.text);
        // The rows share one path. A copy left by the row before would fail the check that a read
        // writes nothing.
        QFile::remove(path + QStringLiteral(".bad"));
        JsonListFile file(path);
        const auto records = file.read<int>(decodeNumber);
        ASSERT_TRUE(records) << row.name;
        EXPECT_EQ(*records, row.records) << row.name;
        EXPECT_TRUE(file.isDamaged()) << row.name;
        EXPECT_FALSE(QFile::exists(file.damagedCopyPath())) << row.name << ": nothing is written by a read";

        ASSERT_TRUE(file.write({})) << row.name;
        EXPECT_EQ(readText(file.damagedCopyPath()), row.text) << row.name;
        EXPECT_EQ(readText(path), "[]") << row.name;
        // Only the first write keeps a copy: the file it replaces next time is our own.
        writeText("garbage the next write must not keep");
        ASSERT_TRUE(file.write({})) << row.name;
        EXPECT_EQ(readText(file.damagedCopyPath()), row.text) << row.name;
    }
}

} // namespace
