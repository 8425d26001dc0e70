#include "VumoServices/tray/TrayThumbnails.h"

#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoServices/tray/TrayIndex.h"
#include "support/RunTool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace vumo;
using services::TrayItem;
using services::TrayThumbnails;

namespace {

const QString convertTool = QStringLiteral("/usr/bin/convert");

bool near(QRgb pixel, QColor expected) {
    const QColor seen(pixel);
    return std::abs(seen.red() - expected.red()) < 40 && std::abs(seen.green() - expected.green()) < 40 &&
           std::abs(seen.blue() - expected.blue()) < 40;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A 400 × 200 picture, red on the left half and blue on the right.
void writeRedBlue(const QString& path) {
    test::runToolOrFail(convertTool,
                        {QStringLiteral("-size"), QStringLiteral("400x200"), QStringLiteral("xc:red"),
                         QStringLiteral("-fill"), QStringLiteral("blue"), QStringLiteral("-draw"),
                         QStringLiteral("rectangle 200,0 399,199"), path});
}

class TrayThumbnailsTest : public ::testing::Test {
protected:
    // An item whose stored copy `write` makes in its own folder; its type follows its name.
    template <typename Write>
    TrayItem item(const QString& name, Write write) {
        TrayItem item;
        item.id = kit::Uuid::random();
        item.displayName = name;
        item.storedPath = *index.storedPath(item.id, name);
        item.utTypeIdentifier = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
        QDir().mkpath(index.itemFolder(item.id));
        write(item.storedPath);
        return item;
    }
    QString cachePath(const TrayItem& item) const {
        return index.itemFolder(item.id) + QStringLiteral("/thumb.png");
    }
    // Runs the queue and the main thread's posted work; the picture delivered, if any.
    std::optional<QImage> ask(const TrayItem& item, double size) {
        QObject receiver;
        std::optional<QImage> delivered;
        thumbnails->thumbnail(item, size, &receiver, [&](const QImage& picture) { delivered = picture; });
        queue.runPending();
        QCoreApplication::sendPostedEvents();
        return delivered;
    }

    QTemporaryDir folder;
    services::TrayIndex index{folder.path() + QStringLiteral("/Tray")};
    platform::ManualSerialQueue queue;
    std::unique_ptr<TrayThumbnails> thumbnails = std::make_unique<TrayThumbnails>(index, queue);
};

// Every generated picture fits the asked size at two pixels per point, shows the file's first
// picture as seen (orientation applied) and is cached as PNG.
TEST_F(TrayThumbnailsTest, GeneratesPicturesOfImagesAndPdfsAndCachesThem) {
    struct Row {
        const char* name;
        QString file;
        std::function<void(const QString&)> write;
        QSize size;
        QColor first;  // at the top left
        QColor second; // at the bottom right
    };
    const std::vector<Row> rows{
        // Stored sideways, tagged to be turned a quarter clockwise: the red left half becomes the top.
        {"jpeg with orientation", QStringLiteral("photo.jpg"),
         [](const QString& path) {
             // An EXIF block (little-endian TIFF) whose one entry is the orientation, 6.
             const QString exif = path + QStringLiteral(".app1");
             QFile block(exif);
             ASSERT_TRUE(block.open(QIODevice::WriteOnly));
             block.write(QByteArray::fromHex("457869660000"
                                             "49492a0008000000"
                                             "0100"
                                             "120103000100000006000000"
                                             "00000000"));
             block.close();
             const QString plain = path + QStringLiteral(".png");
             writeRedBlue(plain);
             test::runToolOrFail(convertTool,
                                 {plain, QStringLiteral("-profile"), QStringLiteral("APP1:") + exif, path});
             QFile::remove(plain);
             QFile::remove(exif);
         },
         QSize(56, 112), Qt::red, Qt::blue},
        {"heic", QStringLiteral("photo.heic"),
         [](const QString& path) {
             // heif-enc reads only true-colour PNG, not the palette one convert makes of two colours.
             const QString png = path + QStringLiteral(".png");
             writeRedBlue(QStringLiteral("PNG24:") + png);
             test::runToolOrFail(
                 QStringLiteral("/usr/bin/heif-enc"),
                 {QStringLiteral("-q"), QStringLiteral("90"), png, QStringLiteral("-o"), path});
             QFile::remove(png);
         },
         QSize(112, 56), Qt::red, Qt::blue},
        // Two pages: only the first, red at its top, is drawn.
        {"pdf", QStringLiteral("paper.pdf"),
         [](const QString& path) {
             QPdfWriter writer(path);
             writer.setPageSize(QPageSize(QPageSize::A4));
             QPainter painter(&writer);
             const QRect page = painter.viewport();
             painter.fillRect(QRect(0, 0, page.width(), page.height() / 2), Qt::red);
             writer.newPage();
             painter.fillRect(page, Qt::blue);
         },
         QSize(79, 112), Qt::red, Qt::white},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TrayItem made = item(row.file, row.write);
        const auto picture = ask(made, 56);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->size(), row.size);
        EXPECT_TRUE(near(picture->pixel(3, 3), row.first))
            << QColor(picture->pixel(3, 3)).name().toStdString();
        EXPECT_TRUE(near(picture->pixel(picture->width() - 4, picture->height() - 4), row.second))
            << QColor(picture->pixel(picture->width() - 4, picture->height() - 4)).name().toStdString();
        EXPECT_EQ(QImage(cachePath(made)).size(), row.size);
    }
}

TEST_F(TrayThumbnailsTest, TheCacheIsUsedWhateverTheSizeAndNeverRenewed) {
    const TrayItem photo = item(QStringLiteral("photo.png"), writeRedBlue);
    ASSERT_EQ(ask(photo, 56)->size(), QSize(112, 56));
    const QByteArray cached = readAll(cachePath(photo));
    EXPECT_EQ(ask(photo, 200)->size(), QSize(112, 56));
    EXPECT_EQ(readAll(cachePath(photo)), cached);

    // A cache in place wins even over a file that could be pictured; one that does not decode is
    // replaced by a picture of the file.
    const TrayItem other = item(QStringLiteral("other.png"), writeRedBlue);
    QImage green(3, 3, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(cachePath(other)));
    EXPECT_EQ(ask(other, 56), green);
    QFile damaged(cachePath(other));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a png");
    damaged.close();
    EXPECT_EQ(ask(other, 56)->size(), QSize(112, 56));
    EXPECT_EQ(QImage(cachePath(other)).size(), QSize(112, 56));
}

// What cannot be pictured gets its type's icon at the asked size, and nothing is cached.
TEST_F(TrayThumbnailsTest, EverythingElseGetsAnIconAndNoCache) {
    const auto text = [](const QByteArray& bytes) {
        return [bytes](const QString& path) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
    };
    const std::vector<TrayItem> items{
        item(QStringLiteral("data.unknownkind"), text("\x01\x02\x03")),
        item(QStringLiteral("notes.txt"), text("hello")),
        item(QStringLiteral("broken.png"), text("not a png")),
        item(QStringLiteral("broken.pdf"), text("%PDF-1.4 nothing")),
        item(QStringLiteral("Folder"), [](const QString& path) { QDir().mkpath(path); }),
    };
    for (const auto& made : items) {
        SCOPED_TRACE(made.displayName.toStdString());
        const auto picture = ask(made, 20);
        ASSERT_TRUE(picture.has_value());
        EXPECT_FALSE(picture->isNull());
        EXPECT_LE(std::max(picture->width(), picture->height()), 40);
        EXPECT_FALSE(QFile::exists(cachePath(made)));
    }
    EXPECT_EQ(items[0].utType(), QString::fromLatin1(TrayItem::genericType));
}

// Its stored copy sits where the cache would: it is pictured like any other and never overwritten.
TEST_F(TrayThumbnailsTest, AnItemNamedLikeTheCacheGetsNoCache) {
    const TrayItem named = item(QStringLiteral("thumb.png"), writeRedBlue);
    const QByteArray stored = readAll(named.storedPath);
    EXPECT_EQ(ask(named, 56)->size(), QSize(112, 56));
    EXPECT_EQ(ask(named, 28)->size(), QSize(56, 28));
    EXPECT_EQ(readAll(named.storedPath), stored);
    EXPECT_EQ(QDir(index.itemFolder(named.id)).entryList(QDir::Files),
              QStringList{QStringLiteral("thumb.png")});
}

TEST_F(TrayThumbnailsTest, NothingArrivesOnceTheReceiverOrTheServiceIsGone) {
    const TrayItem photo = item(QStringLiteral("photo.png"), writeRedBlue);
    enum class Gone { receiverBeforeWork, receiverBeforeAnswer, serviceBeforeAnswer };
    for (const Gone gone :
         {Gone::receiverBeforeWork, Gone::receiverBeforeAnswer, Gone::serviceBeforeAnswer}) {
        SCOPED_TRACE(static_cast<int>(gone));
        thumbnails = std::make_unique<TrayThumbnails>(index, queue);
        auto receiver = std::make_unique<QObject>();
        int delivered = 0;
        thumbnails->thumbnail(photo, 56, receiver.get(), [&](const QImage&) { ++delivered; });
        if (gone == Gone::receiverBeforeWork) {
            receiver.reset();
        }
        queue.runPending();
        if (gone == Gone::receiverBeforeAnswer) {
            receiver.reset();
        } else if (gone == Gone::serviceBeforeAnswer) {
            thumbnails.reset();
        }
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(delivered, 0);
    }
}

} // namespace
