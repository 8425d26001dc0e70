#include "VumoServices/clipboard/ClipboardService.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/pasteboard/fake/FakeGeneralPasteboard.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoPlatform/workspace/fake/FakeFrontmostApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace vumo;
using platform::FakeGeneralPasteboard;
using services::Clip;
using services::ClipboardService;
using Content = FakeGeneralPasteboard::Content;

namespace {

QImage picture(int width, int height, Qt::GlobalColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString uuidName() {
    return QString::fromStdString(kit::Uuid::random().toString()) + QStringLiteral(".png");
}

Content text(const QString& value) {
    return {{QStringLiteral("text/plain")}, {}, value, {}};
}

class ClipboardServiceTest : public ::testing::Test {
protected:
    ClipboardServiceTest() { frontmost.id = QStringLiteral("org.example.Editor"); }

    ClipboardService& make() {
        service = std::make_unique<ClipboardService>(pasteboard, frontmost, clock, images, folder());
        return *service;
    }
    QString folder() const { return dir.filePath(QStringLiteral("Vumo")); }
    QString media() const { return folder() + QStringLiteral("/Clipboard"); }
    QString store() const { return folder() + QStringLiteral("/clipboard.json"); }

    // Another application copies and the owner polls; a picture's file is written meanwhile.
    void copy(Content content) {
        pasteboard.copy(std::move(content));
        service->poll();
        images.runPending();
        QCoreApplication::sendPostedEvents();
    }
    QStringList texts() const {
        QStringList list;
        for (const Clip& clip : service->clips()) {
            list.append(clip.text);
        }
        return list;
    }
    Clip imageClip(const QString& path) const {
        return {kit::Uuid::random(), Clip::Kind::image, QStringLiteral("Image"), path, clock.now(), {}};
    }

    QTemporaryDir dir;
    FakeGeneralPasteboard pasteboard;
    platform::ManualSerialQueue images;
    platform::FakeFrontmostApplication frontmost;
    kit::ManualClock clock;
    std::unique_ptr<ClipboardService> service;
};

TEST_F(ClipboardServiceTest, EachCopyIsClassifiedByTheFirstRuleThatDecides) {
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    const QString photos = dir.filePath(QStringLiteral("Photos"));
    struct Row {
        const char* name;
        Content content;
        std::optional<Clip::Kind> kind;
        QString text;
        std::optional<QString> storedPath;
    };
    const QImage red = picture(9, 4, Qt::red);
    const std::vector<Row> rows{
        {"a file wins over text",
         {{}, {report, other}, QStringLiteral("words"), red},
         Clip::Kind::file,
         QStringLiteral("report.pdf"),
         report},
        {"a folder is named by its last component",
         {{}, {photos + QStringLiteral("/")}, {}, {}},
         Clip::Kind::file,
         QStringLiteral("Photos"),
         photos},
        {"text wins over an image",
         {{}, {}, QStringLiteral("hello\n"), red},
         Clip::Kind::text,
         QStringLiteral("hello\n"),
         {}},
        {"https link",
         text(QStringLiteral("https://example.org/a")),
         Clip::Kind::url,
         QStringLiteral("https://example.org/a"),
         {}},
        {"http link",
         text(QStringLiteral("http://example.org")),
         Clip::Kind::url,
         QStringLiteral("http://example.org"),
         {}},
        {"a link after spaces is text, spaces kept",
         text(QStringLiteral("  https://example.org")),
         Clip::Kind::text,
         QStringLiteral("  https://example.org"),
         {}},
        {"an upper-case scheme is text",
         text(QStringLiteral("HTTPS://EXAMPLE.ORG")),
         Clip::Kind::text,
         QStringLiteral("HTTPS://EXAMPLE.ORG"),
         {}},
        {"blank text falls through to the image",
         {{}, {}, QStringLiteral(" \n\t "), red},
         Clip::Kind::image,
         QStringLiteral("Image"),
         {}},
        {"blank text alone records nothing", text(QStringLiteral(" \n\t ")), {}, {}, {}},
        {"nothing readable records nothing",
         {{QStringLiteral("application/x-unknown")}, {}, {}, {}},
         {},
         {},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        make();
        clock.advance(5);
        copy(row.content);
        if (!row.kind) {
            EXPECT_TRUE(service->clips().empty());
            continue;
        }
        ASSERT_EQ(service->clips().size(), 1u);
        const Clip& clip = service->clips().front();
        EXPECT_EQ(clip.kind, *row.kind);
        EXPECT_EQ(clip.text, row.text);
        EXPECT_EQ(clip.copiedAt, clock.now());
        EXPECT_EQ(clip.sourceApp, frontmost.id);
        if (clip.kind == Clip::Kind::image) {
            ASSERT_TRUE(clip.storedPath);
            EXPECT_EQ(QFileInfo(*clip.storedPath).path(), media());
            const QImage stored(*clip.storedPath, "PNG");
            EXPECT_EQ(stored.size(), red.size());
            EXPECT_EQ(stored.pixelColor(2, 2), QColor(Qt::red));
        } else {
            EXPECT_EQ(clip.storedPath, row.storedPath);
        }
    }
}

TEST_F(ClipboardServiceTest, ConcealedCopiesAreNeverReadAndTheirChangeIsConsumed) {
    for (const char* type : ClipboardService::concealedTypes) {
        SCOPED_TRACE(type);
        make();
        const int readsBefore = pasteboard.contentReads();
        copy({{QStringLiteral("text/plain"), QString::fromLatin1(type)}, {}, QStringLiteral("hunter2"), {}});
        service->poll();
        EXPECT_TRUE(service->clips().empty());
        EXPECT_EQ(pasteboard.contentReads(), readsBefore);
    }
}

TEST_F(ClipboardServiceTest, OnlyChangesAfterCreationAreReadAndEachOnlyOnce) {
    pasteboard.copy(text(QStringLiteral("there before")));
    make();
    service->poll();
    EXPECT_TRUE(service->clips().empty());
    EXPECT_EQ(pasteboard.contentReads(), 0);

    frontmost.id.reset();
    copy(text(QStringLiteral("new")));
    const int reads = pasteboard.contentReads();
    service->poll();
    EXPECT_EQ(pasteboard.contentReads(), reads);
    ASSERT_EQ(texts(), QStringList{QStringLiteral("new")});
    EXPECT_FALSE(service->clips().front().sourceApp);
}

TEST_F(ClipboardServiceTest, TheSameContentAgainMovesToTheFrontAsANewEntry) {
    make();
    copy(text(QStringLiteral("one")));
    const Clip first = service->clips().front();
    copy(text(QStringLiteral("two")));
    clock.advance(60);
    frontmost.id = QStringLiteral("org.example.Terminal");
    copy(text(QStringLiteral("one")));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    const Clip& again = service->clips().front();
    EXPECT_NE(again.id, first.id);
    EXPECT_EQ(again.copiedAt, clock.now());
    EXPECT_EQ(again.sourceApp, QStringLiteral("org.example.Terminal"));
}

TEST_F(ClipboardServiceTest, ANewImageReplacesTheOldOneAndItsFile) {
    make();
    copy({{}, {}, {}, picture(3, 3, Qt::red)});
    const QString oldFile = *service->clips().front().storedPath;
    copy(text(QStringLiteral("between")));
    copy({{}, {}, {}, picture(5, 5, Qt::blue)});
    ASSERT_EQ(texts(), (QStringList{QStringLiteral("Image"), QStringLiteral("between")}));
    EXPECT_FALSE(QFile::exists(oldFile));
    EXPECT_TRUE(QFile::exists(*service->clips().front().storedPath));
    EXPECT_EQ(QDir(media()).entryList(QDir::Files).size(), 1);
}

TEST_F(ClipboardServiceTest, WhileAPictureIsWrittenTheClipboardWaitsThenTheNewestCopyFollows) {
    make();
    pasteboard.copy({{}, {}, {}, picture(4, 4, Qt::red)});
    service->poll();
    EXPECT_TRUE(service->isTakingInCopy());
    EXPECT_TRUE(service->clips().empty());

    pasteboard.copy(text(QStringLiteral("first")));
    pasteboard.copy(text(QStringLiteral("second")));
    const int reads = pasteboard.contentReads();
    service->poll();
    EXPECT_EQ(pasteboard.contentReads(), reads);

    images.runPending();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Image")});
    service->poll();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("second"), QStringLiteral("Image")}));
}

TEST_F(ClipboardServiceTest, WhileACopyIsReadLaterChangesWaitThenTheNewestFollows) {
    make();
    pasteboard.holdReads(true);
    pasteboard.copy(text(QStringLiteral("from a slow owner")));
    service->poll();
    ASSERT_TRUE(pasteboard.hasHeldRead());

    frontmost.id = QStringLiteral("org.example.Terminal");
    pasteboard.copy(text(QStringLiteral("first")));
    pasteboard.copy(text(QStringLiteral("second")));
    service->poll();
    EXPECT_TRUE(service->clips().empty());
    EXPECT_TRUE(service->isTakingInCopy()) << "a read under way";

    // Who copied is known from the moment the change was seen, not from when the owner answered.
    pasteboard.answerHeldRead();
    ASSERT_EQ(texts(), QStringList{QStringLiteral("from a slow owner")});
    EXPECT_EQ(service->clips().front().sourceApp, QStringLiteral("org.example.Editor"));
    service->poll();
    pasteboard.answerHeldRead();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("second"), QStringLiteral("from a slow owner")}));
    EXPECT_EQ(service->clips().front().sourceApp, QStringLiteral("org.example.Terminal"));

    // An answer that comes after the service went is dropped.
    pasteboard.copy(text(QStringLiteral("late")));
    service->poll();
    service.reset();
    pasteboard.answerHeldRead();
}

TEST_F(ClipboardServiceTest, ALongTextAndALargePictureAreKeptWithinTheirBounds) {
    make();
    // Three bytes a character, so that the bound falls inside one.
    const QString longText = QString(100'000, QChar(0x20AC));
    copy(text(longText));
    const QString kept = service->clips().front().text;
    EXPECT_LE(kept.toUtf8().size(), ClipboardService::longestText);
    EXPECT_GT(kept.toUtf8().size(), ClipboardService::longestText - 3);
    EXPECT_TRUE(longText.startsWith(kept));

    copy({{}, {}, {}, picture(ClipboardService::largestImageSide * 2, 100, Qt::red)});
    ASSERT_EQ(service->clips().front().kind, Clip::Kind::image);
    EXPECT_EQ(QImage(*service->clips().front().storedPath).size(),
              QSize(ClipboardService::largestImageSide, 50));
}

TEST_F(ClipboardServiceTest, APictureWrittenAfterTheServiceWentIsNotRecordedAndGoesAtTheNextStart) {
    make();
    pasteboard.copy({{}, {}, {}, picture(4, 4, Qt::red)});
    service->poll();
    service.reset();
    images.runPending();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QDir(media()).entryList(QDir::Files).size(), 1);

    make();
    EXPECT_TRUE(service->clips().empty());
    EXPECT_TRUE(QDir(media()).entryList(QDir::Files).isEmpty());
}

TEST_F(ClipboardServiceTest, AFileOfTheSameNameElsewhereReplacesTheEntryButNoFileIsTouched) {
    make();
    QDir().mkpath(dir.filePath(QStringLiteral("a")));
    QDir().mkpath(dir.filePath(QStringLiteral("b")));
    const QString first = dir.filePath(QStringLiteral("a/notes.txt"));
    const QString second = dir.filePath(QStringLiteral("b/notes.txt"));
    writeFile(first, "a");
    writeFile(second, "b");
    copy({{}, {first}, {}, {}});
    copy({{}, {second}, {}, {}});
    ASSERT_EQ(service->clips().size(), 1u);
    EXPECT_EQ(service->clips().front().storedPath, second);
    EXPECT_TRUE(QFile::exists(first));
}

TEST_F(ClipboardServiceTest, TheCapacityCutsTheOldestAtTheNextRecordDeletingOnlyImageFiles) {
    make();
    const QString userFile = dir.filePath(QStringLiteral("keep.txt"));
    writeFile(userFile, "mine");
    copy({{}, {}, {}, picture(2, 2, Qt::green)});
    const QString image = *service->clips().front().storedPath;
    copy({{}, {userFile}, {}, {}});
    for (const char* word : {"c", "d", "e"}) {
        copy(text(QString::fromLatin1(word)));
    }
    ASSERT_EQ(service->clips().size(), 5u);

    service->setMaxItems(2);
    EXPECT_EQ(service->clips().size(), 5u) << "lowering the capacity waits for the next entry";
    copy(text(QStringLiteral("f")));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("f"), QStringLiteral("e")}));
    EXPECT_FALSE(QFile::exists(image));
    EXPECT_TRUE(QFile::exists(userFile));

    service->setMaxItems(-3);
    EXPECT_EQ(service->maxItems(), 0);
    copy(text(QStringLiteral("g")));
    EXPECT_TRUE(service->clips().empty());
}

TEST_F(ClipboardServiceTest, ARestorePutsEachKindBackAndItsOwnChangeIsSkipped) {
    const QString goneFile = dir.filePath(QStringLiteral("gone.txt"));
    struct Row {
        const char* name;
        Clip::Kind kind;
        QString text;
        bool imageExists;
        std::optional<QString> storedPath;
        Content expected;
    };
    const QImage blue = picture(4, 6, Qt::blue);
    const std::vector<Row> rows{
        {"text",
         Clip::Kind::text,
         QStringLiteral(" two  words "),
         false,
         {},
         text(QStringLiteral(" two  words "))},
        {"link",
         Clip::Kind::url,
         QStringLiteral("https://example.org"),
         false,
         {},
         text(QStringLiteral("https://example.org"))},
        {"image",
         Clip::Kind::image,
         QStringLiteral("Image"),
         true,
         {},
         {{QStringLiteral("image/png")}, {}, {}, blue}},
        {"image whose file is gone", Clip::Kind::image, QStringLiteral("Image"), false,
         media() + "/" + uuidName(), text(QStringLiteral("latest"))},
        {"file that no longer exists",
         Clip::Kind::file,
         QStringLiteral("gone.txt"),
         false,
         goneFile,
         {{QStringLiteral("text/uri-list")}, {goneFile}, {}, {}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        make();
        copy(text(QStringLiteral("latest")));
        Clip clip{kit::Uuid::random(), row.kind, row.text, row.storedPath, clock.now(), {}};
        if (row.imageExists) {
            clip.storedPath = media() + "/" + uuidName();
            ASSERT_TRUE(blue.save(*clip.storedPath, "PNG"));
        }
        const auto before = service->clips();

        service->restore(clip);
        // A picture's file is read on the image queue.
        images.runPending();
        QCoreApplication::sendPostedEvents();
        const Content& now = pasteboard.content();
        EXPECT_EQ(now.types, row.expected.types);
        EXPECT_EQ(now.text, row.expected.text);
        EXPECT_EQ(now.files, row.expected.files);
        EXPECT_EQ(now.image.has_value(), row.expected.image.has_value());
        if (now.image && row.expected.image) {
            EXPECT_EQ(now.image->convertToFormat(QImage::Format_RGB32), *row.expected.image);
        }
        service->poll();
        EXPECT_EQ(service->clips(), before);
        copy(text(QStringLiteral("afterwards")));
        EXPECT_EQ(texts().first(), QStringLiteral("afterwards")) << "later changes are recorded again";
    }
}

TEST_F(ClipboardServiceTest, OnlyTheRestoresOwnWriteIsSkippedAndACopyAfterItIsRecorded) {
    make();
    copy(text(QStringLiteral("kept")));
    copy(text(QStringLiteral("newer")));
    service->restore(service->clips().back());
    // Another application copies before the next poll: that copy is the user's, and recorded.
    copy(text(QStringLiteral("recorded")));
    EXPECT_EQ(texts(),
              (QStringList{QStringLiteral("recorded"), QStringLiteral("newer"), QStringLiteral("kept")}));
}

TEST_F(ClipboardServiceTest, OnlyTheImageFolderOwnUuidPngFilesAreEverDeleted) {
    make();
    const QString outside = dir.filePath(uuidName());
    writeFile(outside, "elsewhere");
    const QString plainName = media() + QStringLiteral("/holiday.png");
    writeFile(plainName, "not ours");
    QDir().mkpath(media() + QStringLiteral("/nested"));
    const QString nested = media() + QStringLiteral("/nested/") + uuidName();
    writeFile(nested, "deeper");
    const QString link = media() + "/" + uuidName();
    ASSERT_TRUE(QFile::link(outside, link));
    const QString sneaky = media() + QStringLiteral("/nested/../../") + uuidName();
    const QString sneakyTarget = QDir::cleanPath(sneaky);
    writeFile(sneakyTarget, "above");
    const QString own = media() + "/" + uuidName();
    writeFile(own, "ours");

    for (const QString& path : {outside, plainName, nested, link, sneaky, own}) {
        service->remove(imageClip(path));
    }
    for (const QString& kept : {outside, plainName, nested, sneakyTarget}) {
        EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "a link is never followed nor removed";
    EXPECT_FALSE(QFile::exists(own));
}

TEST_F(ClipboardServiceTest, AtCreationImagesTheHistoryDoesNotNameAreDeleted) {
    QDir().mkpath(media());
    const QString named = media() + "/" + uuidName();
    const QString unnamed = media() + "/" + uuidName();
    const QString foreign = media() + QStringLiteral("/wallpaper.png");
    for (const QString& path : {named, unnamed, foreign}) {
        writeFile(path, "png");
    }
    writeFile(store(), QJsonDocument(QJsonArray{imageClip(named).toJson().toObject()}).toJson());
    make();
    EXPECT_TRUE(QFile::exists(named));
    EXPECT_FALSE(QFile::exists(unnamed));
    EXPECT_TRUE(QFile::exists(foreign));
}

TEST_F(ClipboardServiceTest, RemoveDeletesTheImageSavesAndNotifiesEvenForAnUnlistedEntry) {
    make();
    service->setPersists(true);
    int notified = 0;
    service->setOnChange([&](const std::vector<Clip>&) { ++notified; });
    copy(text(QStringLiteral("stays")));
    const QString orphan = media() + "/" + uuidName();
    writeFile(orphan, "png");
    service->remove(imageClip(orphan));
    EXPECT_FALSE(QFile::exists(orphan));
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("stays")});

    service->remove(service->clips().front());
    EXPECT_EQ(readFile(store()), "[]");
}

TEST_F(ClipboardServiceTest, ClearWritesAnEmptyListOnlyWhenPersisting) {
    for (const bool persisting : {false, true}) {
        SCOPED_TRACE(persisting);
        make();
        service->setPersists(true);
        copy({{}, {}, {}, picture(2, 2, Qt::red)});
        const QString image = *service->clips().front().storedPath;
        const QByteArray saved = readFile(store());
        service->setPersists(persisting);
        std::optional<std::vector<Clip>> told;
        service->setOnChange([&](const std::vector<Clip>& clips) { told = clips; });
        service->clear();
        EXPECT_TRUE(service->clips().empty());
        ASSERT_TRUE(told);
        EXPECT_TRUE(told->empty());
        EXPECT_FALSE(QFile::exists(image));
        EXPECT_EQ(readFile(store()), persisting ? QByteArray("[]") : saved);
    }
}

// A history that is not kept is dropped with its images when the application quits.
TEST_F(ClipboardServiceTest, DeletingTheImagesLeavesTheListAndOtherFilesAlone) {
    make();
    const QString copied = dir.filePath(QStringLiteral("report.txt"));
    writeFile(copied, "kept");
    copy({{}, {copied}, {}, {}});
    copy({{}, {}, {}, picture(2, 2, Qt::red)});
    const QString image = *service->clips().front().storedPath;
    ASSERT_TRUE(QFile::exists(image));
    service->deleteImages();
    EXPECT_FALSE(QFile::exists(image));
    EXPECT_TRUE(QFile::exists(copied));
    EXPECT_EQ(service->clips().size(), 2u);
}

// A quit can come while a picture's file is still being written, or written and not yet in the list.
TEST_F(ClipboardServiceTest, DeletingTheImagesTakesAPictureStillOnItsWay) {
    const auto pngs = [&] { return QDir(media()).entryList({QStringLiteral("*.png")}, QDir::Files); };
    for (const bool written : {false, true}) {
        SCOPED_TRACE(written ? "written, not listed" : "still queued");
        make();
        pasteboard.copy({{}, {}, {}, picture(2, 2, Qt::blue)});
        service->poll();
        if (written) {
            images.runPending();
            ASSERT_EQ(pngs().size(), 1);
        }
        service->deleteImages();
        images.runPending();
        EXPECT_TRUE(pngs().isEmpty()) << pngs().join(' ').toStdString();
        QCoreApplication::sendPostedEvents();
        service.reset();
    }
}

TEST_F(ClipboardServiceTest, TheHistoryRoundTripsThroughItsFile) {
    make();
    service->setPersists(true);
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    copy({{}, {report}, {}, {}});
    frontmost.id.reset();
    clock.advance(0.25);
    copy(text(QStringLiteral("https://example.org")));
    copy({{}, {}, {}, picture(2, 2, Qt::red)});
    copy(text(QStringLiteral("plain\ttext")));
    const auto written = service->clips();

    const QJsonArray array = QJsonDocument::fromJson(readFile(store())).array();
    ASSERT_EQ(array.size(), 4);
    const QJsonObject link = array[2].toObject();
    EXPECT_EQ(link.value("kind"), "url");
    EXPECT_FALSE(link.contains("storedPath"));
    EXPECT_FALSE(link.contains("sourceApp"));
    EXPECT_DOUBLE_EQ(link.value("copiedAt").toDouble(), clock.now().secondsSinceReferenceDate());
    const QJsonObject file = array[3].toObject();
    EXPECT_EQ(file.value("storedPath"), report);
    EXPECT_EQ(file.value("sourceApp"), "org.example.Editor");
    EXPECT_EQ(file.value("id").toString(), file.value("id").toString().toUpper());

    service->forgetOnDisk();
    EXPECT_FALSE(QFile::exists(store()));
    EXPECT_EQ(service->clips(), written);
    service->clear();
    service->record(written[1]);
    make();
    EXPECT_EQ(service->clips(), std::vector<Clip>{written[1]});
}

TEST_F(ClipboardServiceTest, ADamagedRecordCostsOnlyItselfAndTheOldFileIsKept) {
    QDir().mkpath(folder());
    const QByteArray damaged =
        R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","kind":"text","text":"first","copiedAt":10},)"
        R"({"id":"0D1C2A2E-4B57-4C49-9B5E-6E3B5A4A8E11","kind":"sound","text":"odd","copiedAt":11},)"
        R"({"id":"not-a-uuid","kind":"text","text":"bad id","copiedAt":12},)"
        R"({"id":"9B1DEB4D-3B7D-4BAD-9BDD-2B0D7B3DCB6D","kind":"url","text":"https://a","copiedAt":"late"},)"
        R"({"id":"1B4E28BA-2FA1-4D3B-A3F5-EF19B5A7633B","kind":"text","text":"last","copiedAt":13,"sourceApp":7},)"
        R"({"id":"6FA459EA-EE8A-4CA4-894E-DB77E160355E","text":"no kind","copiedAt":14},)"
        R"({"sourceApp":"org.example.Mail","text":"third","kind":"text","copiedAt":15.5,"id":"16FD2706-8BAF-433B-82EB-8C7FADA847DA"}])";
    writeFile(store(), damaged);
    make();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("first"), QStringLiteral("third")}));
    EXPECT_EQ(service->clips()[1].copiedAt, kit::Date::fromSecondsSinceReferenceDate(15.5));
    EXPECT_EQ(readFile(store()), damaged) << "nothing is written before a change";

    service->setPersists(true);
    copy(text(QStringLiteral("new")));
    EXPECT_EQ(readFile(store() + QStringLiteral(".bad")), damaged);
    make();
    EXPECT_EQ(texts(),
              (QStringList{QStringLiteral("new"), QStringLiteral("first"), QStringLiteral("third")}));
}

TEST_F(ClipboardServiceTest, TheImageFolderAndTheHistoryFileAreTheUsersAlone) {
    QDir().mkpath(media());
    QFile::setPermissions(media(), QFile::Permissions(0x7755));
    writeFile(store(), "[]");
    QFile::setPermissions(store(), QFile::Permissions(0x6644));
    make();
    service->setPersists(true);
    copy({{}, {}, {}, picture(2, 2, Qt::red)});
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    EXPECT_EQ(QFileInfo(media()).permissions() & ~QFile::Permissions(0x0700), ownerOnly | QFile::ExeOwner);
    EXPECT_EQ(QFileInfo(store()).permissions() & ~QFile::Permissions(0x0700), ownerOnly);
    EXPECT_EQ(QFileInfo(*service->clips().front().storedPath).permissions() & ~QFile::Permissions(0x0700),
              ownerOnly);

    QFile::remove(store());
    service->clear();
    EXPECT_EQ(QFileInfo(store()).permissions() & ~QFile::Permissions(0x0700), ownerOnly) << "a new file too";
}

TEST(ClipPreview, ShowsOneTidyLineOfAtMost120Characters) {
    const QString a119 = QString(119, QLatin1Char('a'));
    const QString accent = QStringLiteral("e\u0301");
    const struct {
        QString text;
        QString preview;
    } rows[] = {
        {QStringLiteral("one\ntwo\tthree   four "), QStringLiteral("one two three four")},
        {QStringLiteral("  \n\t "), QString()},
        {QStringLiteral("keep\u00a0nbsp\rand\vothers"), QStringLiteral("keep\u00a0nbsp\rand\vothers")},
        {a119 + QLatin1Char('b'), a119 + QLatin1Char('b')},
        {a119 + QStringLiteral("bc"), a119 + QStringLiteral("b\u2026")},
        {a119 + accent + QLatin1Char('x'), a119 + accent + QStringLiteral("\u2026")},
        {a119 + accent, a119 + accent},
    };
    for (const auto& row : rows) {
        Clip clip;
        clip.text = row.text;
        EXPECT_EQ(clip.preview(), row.preview) << row.text.toStdString();
    }
}

} // namespace
