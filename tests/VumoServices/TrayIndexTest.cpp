/*
 * Checks how a TrayIndex reads and writes the JSON list of stored items. The fixture makes items
 * whose copies really exist on disk, writes an index file by hand, and compares both what load()
 * returns and what the file holds afterwards. A record whose copy is missing makes load() rewrite
 * the file, while a damaged record stays in it until save() replaces the file and keeps the old
 * text under a .bad name. A record counts as damaged when its path leaves the folder of its own
 * id.
 */
#include "VumoServices/tray/TrayIndex.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vumo;
using services::TrayIndex;
using services::TrayItem;

namespace {

class TrayIndexTest : public ::testing::Test {
protected:
    // An item whose stored copy exists in its own folder, unless told otherwise.
    TrayItem item(const QString& name, bool stored = true) {
        TrayItem item;
        item.id = kit::Uuid::random();
        item.displayName = name;
        // Dereferenced without a check, so the name must be one the index accepts; the forged
        // records further down set their odd names afterwards instead.
        item.storedPath = *index.storedPath(item.id, name);
        item.utTypeIdentifier = QStringLiteral("text/plain");
        item.byteSize = 3;
        item.addedAt = kit::Date::fromSecondsSinceReferenceDate(100);
        if (stored) {
            // QFile makes no folders. This also brings the Tray folder itself into being, which
            // writeIndex() relies on.
            QDir().mkpath(index.itemFolder(item.id));
            QFile file(item.storedPath);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("abc");
        }
        return item;
    }
    void writeIndex(const QByteArray& text) {
        QFile file(index.indexPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The index as written: compact, each record's members in the item's field order.
    static QByteArray indexText(const std::vector<TrayItem>& items) {
        QByteArrayList records;
        for (const auto& i : items) {
            // The first call builds the value and the second renders it. A detour through
            // QJsonObject would sort the members by key and spoil the byte comparison.
            records.append(i.toJson().toJson());
        }
        return '[' + records.join(',') + ']';
    }
    QByteArray readIndex() {
        QFile file(index.indexPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    // Declared after dir because its initializer uses it.
    TrayIndex index{dir.filePath(QStringLiteral("Tray"))};
};

TEST_F(TrayIndexTest, ARecordWhoseCopyIsGoneIsDroppedAndTheIndexRewrittenAtOnce) {
    const auto first = item(QStringLiteral("a.txt"));
    const auto gone = item(QStringLiteral("b.txt"), false);
    const auto third = item(QStringLiteral("c.txt"));
    writeIndex(indexText({first, gone, third}));

    EXPECT_EQ(index.load(), (std::vector<TrayItem>{first, third}));
    EXPECT_EQ(readIndex(), indexText({first, third}));
}

TEST_F(TrayIndexTest, AnIndexWithNothingToDropIsNotRewritten) {
    const auto kept = item(QStringLiteral("a.txt"));
    // mid(1) drops the opening bracket and " [ " takes its place: still valid JSON, but spaced
    // unlike the writer's output, so a needless rewrite would show.
    for (const QByteArray& text : {QByteArray("[]"), QByteArray(" [ ") + indexText({kept}).mid(1)}) {
        writeIndex(text);
        index.load();
        EXPECT_EQ(readIndex(), text);
    }
}

TEST_F(TrayIndexTest, AMissingIndexGivesAnEmptyTrayAndWritesNothing) {
    EXPECT_TRUE(index.load().empty());
    EXPECT_FALSE(QFile::exists(index.indexPath()));
}

TEST_F(TrayIndexTest, ADamagedRecordCostsOnlyItselfAndTheOldIndexIsKeptWhenItIsFirstReplaced) {
    const auto first = item(QStringLiteral("a.txt"));
    const auto third = item(QStringLiteral("c.txt"));
    QJsonObject damaged = item(QStringLiteral("b.txt")).toJson().toObject();
    // Its copy exists on disk, so the missing required member is the only reason for load() to
    // leave this record out.
    damaged.remove(QLatin1String("childCount"));
    QJsonArray array{first.toJson().toObject(), damaged, third.toJson().toObject()};
    const QByteArray text = QJsonDocument(array).toJson(QJsonDocument::Compact);
    writeIndex(text);

    const auto items = index.load();
    EXPECT_EQ(items, (std::vector<TrayItem>{first, third}));
    EXPECT_EQ(readIndex(), text) << "reading alone leaves the file as it was";

    ASSERT_TRUE(index.save(items));
    QFile bad(index.indexPath() + QStringLiteral(".bad"));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll(), text);
    EXPECT_EQ(readIndex(), indexText({first, third}));
}

TEST_F(TrayIndexTest, ARecordPointingOutsideItsOwnFolderIsDamaged) {
    const auto honest = item(QStringLiteral("a.txt"));
    const auto other = item(QStringLiteral("b.txt"));
    const QString outside = dir.filePath(QStringLiteral("precious.txt"));
    // The file has to exist, or the record could be dropped for a missing copy rather than for its
    // path.
    QFile(outside).open(QIODevice::WriteOnly);
    struct Row {
        const char* name;
        QString displayName;
        QString storedPath;
    };
    const std::vector<Row> rows{
        {"a path outside the Tray", QStringLiteral("precious.txt"), outside},
        {"another item's folder", QStringLiteral("b.txt"), other.storedPath},
        {"a climb out of the item folder", QStringLiteral("a.txt"),
         index.itemFolder(honest.id) + QStringLiteral("/../../precious.txt")},
        {"a name that climbs", QStringLiteral(".."), index.itemFolder(honest.id) + QStringLiteral("/..")},
        {"the Tray folder itself", QStringLiteral("Tray"), index.folder()},
    };
    for (const auto& row : rows) {
        TrayItem forged = honest;
        forged.displayName = row.displayName;
        forged.storedPath = row.storedPath;
        // Both records carry the same id, so refusing the forged one must not cost the good one
        // that follows it.
        writeIndex(indexText({forged, honest}));
        EXPECT_EQ(index.load(), std::vector<TrayItem>{honest}) << row.name;
    }
}

} // namespace
