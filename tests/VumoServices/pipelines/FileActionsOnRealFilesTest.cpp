// The standard file actions end to end on the real image and archive backends, over files written by
// other tools and checked with other tools.
#include "VumoPlatform/codecs/linux/ModuleBackends.h"
#include "VumoPlatform/documents/linux/LibreOfficeConverter.h"
#include "VumoPlatform/documents/linux/LocalePaperSource.h"
#include "VumoPlatform/pasteboard/fake/FakeClipboardWriter.h"
#include "VumoServices/pipelines/PipelineRegistry.h"
#include "VumoServices/pipelines/SystemDocumentWorker.h"
#include "support/ByteSafeTemporaryDir.h"
#include "support/FileSizeLimit.h"
#include "support/RunTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <unistd.h>

using namespace vumo;
using services::PipelineHandle;
using test::runTool;
using test::runToolOrFail;

namespace {

// Runs the standard registry's actions on real pictures, archives and text, then lets other
// programs judge the results. Inputs are made in in/ by ImageMagick, exiftool and similar tools,
// an action is picked by its id and writes to out/, and the outputs are read back by tools such as
// exiftool, qpdf, pdfimages and unzip. Failure cases compare the user's message and also check
// that out/ holds nothing. That check looks at the whole folder, so out/ must be empty before such
// a run starts.
const QString convert = QStringLiteral("/usr/bin/convert");
const QString exiftool = QStringLiteral("/usr/bin/exiftool");

// The fixture owns one scratch folder, the backends and a registry built from them. produced() is
// for runs that should succeed and failure() for runs that should not; both go through run(),
// which finds the action with pipeline(). The clipboard is a fake, while pictures, archives and
// documents use the Linux backends.
class FileActionsOnRealFiles : public ::testing::Test {
protected:
    // Makes out/ alone. in/ comes from write(), cameraPhoto() or the test itself, and a tool that
    // writes there fails if none of them has made it yet.
    FileActionsOnRealFiles() { QDir().mkpath(out()); }

    QString in(const QString& name) const { return m_dir.filePath(QStringLiteral("in/") + name); }
    QString out() const { return m_dir.filePath(QStringLiteral("out")); }

    // Searches the registry by id, so the tests run the very actions that the standard set holds
    // and not ones built for the test.
    PipelineHandle pipeline(kit::PipelineID id) const {
        for (const auto& candidate : m_registry.all()) {
            if (candidate->id() == id) {
                return candidate;
            }
        }
        ADD_FAILURE() << "no pipeline " << kit::rawValue(id);
        return nullptr;
    }

    // Takes paths as text, so it suits names that are valid text. A name in raw bytes needs a URL
    // made by hand and the pipeline called directly.
    services::PipelineOutcome run(kit::PipelineID id, const QStringList& paths) const {
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls.append(QUrl::fromLocalFile(path));
        }
        return pipeline(id)->run(urls, out(), {});
    }

    // Gives the bare file names in the order the pipeline returned them. A failed run is recorded
    // with its message and gives an empty list, so the caller's comparison fails as well.
    QStringList produced(kit::PipelineID id, const QStringList& paths) const {
        const auto outcome = run(id, paths);
        if (const auto* failure = std::get_if<services::PipelineFailure>(&outcome)) {
            ADD_FAILURE() << kit::rawValue(id)
                          << " failed: " << services::failureMessage(*failure).toStdString();
            return {};
        }
        QStringList names;
        for (const QUrl& url : std::get<QList<QUrl>>(outcome)) {
            names.append(QFileInfo(url.toLocalFile()).fileName());
        }
        return names;
    }

    // Gives an empty string when the run succeeds, so comparing it with an expected message also
    // catches an action that should have failed and did not.
    QString failure(kit::PipelineID id, const QStringList& paths) const {
        const auto outcome = run(id, paths);
        const auto* failed = std::get_if<services::PipelineFailure>(&outcome);
        return failed ? services::failureMessage(*failed) : QString();
    }

    // A 4000 × 3000 photo stored sideways with Orientation 6, GPS, XMP, a comment and an EXIF
    // thumbnail, as a camera and a photo organiser leave it.
    QString cameraPhoto(const QString& name) const {
        QDir().mkpath(in({}));
        const QString path = in(name);
        runToolOrFail(convert, {QStringLiteral("-size"), QStringLiteral("4000x3000"),
                                QStringLiteral("gradient:red-blue"), QStringLiteral("-quality"),
                                QStringLiteral("90"), path});
        // The thumbnail is a file of its own because exiftool, in the next step, reads it from
        // disk.
        runToolOrFail(convert, {path, QStringLiteral("-resize"), QStringLiteral("160x120"),
                                in(QStringLiteral("thumb.jpg"))});
        // The # after Orientation makes exiftool take 6 as the raw value and not as a description,
        // and <= fills a tag with the contents of a file. Orientation 6 means that the picture has
        // to be turned a quarter to be seen upright.
        runToolOrFail(exiftool,
                      {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                       QStringLiteral("-Orientation#=6"), QStringLiteral("-GPSLatitude=59.33"),
                       QStringLiteral("-GPSLatitudeRef=N"), QStringLiteral("-XMP-dc:Title=Holiday"),
                       QStringLiteral("-Comment=kept nowhere"),
                       QStringLiteral("-ThumbnailImage<=") + in(QStringLiteral("thumb.jpg")), path});
        return path;
    }

    // exiftool's tags of a file, by group and name ("IFD0:Orientation").
    QJsonObject tags(const QString& path) const {
        // -n gives plain numbers, so Orientation reads 6 and a latitude 59.33. -G1 puts the exact
        // group before each name, and -a keeps tags that occur more than once.
        const QString json = runToolOrFail(exiftool, {QStringLiteral("-j"), QStringLiteral("-n"),
                                                      QStringLiteral("-G1"), QStringLiteral("-a"), path});
        // exiftool answers with an array that has one object for each file, and one file was asked
        // for.
        return QJsonDocument::fromJson(json.toUtf8()).array().at(0).toObject();
    }

    // The first picture of a PDF as stored there, when that is a JPEG.
    QString firstJpeg(const QString& pdf) const {
        // pdfimages adds a number and an extension to this prefix, so the first picture is
        // extracted-000.jpg. The name is the same on every call, so callers in a loop delete the
        // file after use.
        const QString extracted = m_dir.filePath(QStringLiteral("extracted"));
        runToolOrFail(QStringLiteral("/usr/bin/pdfimages"), {QStringLiteral("-j"), pdf, extracted});
        return extracted + QStringLiteral("-000.jpg");
    }

    // A digest of a picture's decoded pixels: the same for the same coded picture.
    static QString pixelSignature(const QString& file) {
        return runToolOrFail(QStringLiteral("/usr/bin/identify"),
                             {QStringLiteral("-format"), QStringLiteral("%#"), file});
    }

    // Makes the missing folders too, so a name such as trip/photos/1.txt builds a small tree.
    QString write(const QString& name, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(in(name)).path());
        QFile file(in(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return in(name);
    }

    // Hidden entries are listed as well, so a temporary file left behind by a failed write would
    // show up. A folder that does not exist gives an empty list.
    QStringList outputNames() const {
        return QDir(out()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Declared first because the converter below takes its profile path from it, and destroyed
    // last for the same reason.
    test::ByteSafeTemporaryDir m_dir;
    platform::ModuleImageCodec m_images;
    platform::ModuleArchiver m_archives;
    platform::FakeClipboardWriter m_clipboard;
    platform::LibreOfficeConverter m_office{m_dir.filePath(QStringLiteral("office-profile"))};
    platform::ModulePdfTextReader m_pdfText;
    services::SystemDocumentWorker m_documents{m_office, m_pdfText};
    platform::LocalePaperSource m_paper;
    // Has to follow the members it is built from, since members are initialised in the order of
    // their declaration.
    services::PipelineRegistry m_registry =
        services::PipelineRegistry::standard({m_images, m_archives, m_clipboard, m_documents, m_paper});
};

TEST_F(FileActionsOnRealFiles, CompressingTurnsThePhotoUprightKeepsWhereItWasTakenAndNeverOverwrites) {
    const QString photo = cameraPhoto(QStringLiteral("photo.jpg"));
    EXPECT_EQ(produced(kit::PipelineID::compressImage, {photo}),
              QStringList{QStringLiteral("photo-compressed.jpg")});
    // The same run again: the first result is still there, so the second gets a number.
    EXPECT_EQ(produced(kit::PipelineID::compressImage, {photo}),
              QStringList{QStringLiteral("photo-compressed-1.jpg")});

    const QJsonObject compressed = tags(out() + QStringLiteral("/photo-compressed.jpg"));
    // Turned upright, 4000 × 3000 becomes 3000 × 4000. Fitting the long side to 2048 scales by
    // 0.512, and 3000 × 0.512 is 1536.
    EXPECT_EQ(compressed[QStringLiteral("File:ImageWidth")].toInt(), 1536);
    EXPECT_EQ(compressed[QStringLiteral("File:ImageHeight")].toInt(), 2048);
    // Its pixels are upright now, so the tag says so.
    EXPECT_EQ(compressed[QStringLiteral("IFD0:Orientation")].toInt(), 1);
    EXPECT_NEAR(compressed[QStringLiteral("GPS:GPSLatitude")].toDouble(), 59.33, 0.01);
    // The place is kept, but the title, the comment and the thumbnail are not. An old thumbnail
    // would still lie sideways beside upright pixels.
    EXPECT_FALSE(compressed.contains(QStringLiteral("XMP-dc:Title")));
    EXPECT_FALSE(compressed.contains(QStringLiteral("File:Comment")));
    EXPECT_FALSE(compressed.contains(QStringLiteral("IFD1:ThumbnailImage")));
}

TEST_F(FileActionsOnRealFiles, ConvertingKeepsFullSizeAndTheStoredOrientation) {
    const QString photo = cameraPhoto(QStringLiteral("shot.jpeg"));
    EXPECT_EQ(produced(kit::PipelineID::convertFormat, {photo}), QStringList{QStringLiteral("shot.png")});
    const QJsonObject png = tags(out() + QStringLiteral("/shot.png"));
    // Nothing is scaled or turned here: the width is still the stored 4000, and the tag still says
    // 6 so that viewers turn the picture.
    EXPECT_EQ(png[QStringLiteral("PNG:ImageWidth")].toInt(), 4000);
    EXPECT_EQ(png[QStringLiteral("IFD0:Orientation")].toInt(), 6);
    EXPECT_NEAR(png[QStringLiteral("GPS:GPSLatitude")].toDouble(), 59.33, 0.01);
    // A PNG converted to PNG is a new full-size copy beside the first.
    EXPECT_EQ(produced(kit::PipelineID::convertFormat, {out() + QStringLiteral("/shot.png")}),
              QStringList{QStringLiteral("shot-1.png")});
}

TEST_F(FileActionsOnRealFiles, StrippingLeavesNoMetadataAtAll) {
    // The extension is in capitals on purpose: the output has to keep it as it was,
    // IMG_7-clean.JPG.
    const QString photo = cameraPhoto(QStringLiteral("IMG_7.JPG"));
    EXPECT_EQ(produced(kit::PipelineID::stripEXIF, {photo}), QStringList{QStringLiteral("IMG_7-clean.JPG")});
    const QJsonObject clean = tags(out() + QStringLiteral("/IMG_7-clean.JPG"));
    // No tag is left to say the pixels lie sideways, so they are turned upright.
    EXPECT_EQ(clean[QStringLiteral("File:ImageWidth")].toInt(), 3000);
    // Checks against a list of allowed groups, so a kind of metadata nobody thought of fails too.
    // The group is the part before the colon, IFD0 in IFD0:Make; SourceFile has no colon and comes
    // back whole.
    for (auto it = clean.begin(); it != clean.end(); ++it) {
        const QString group = it.key().section(QLatin1Char(':'), 0, 0);
        EXPECT_TRUE(group == QLatin1String("SourceFile") || group == QLatin1String("ExifTool") ||
                    group == QLatin1String("System") || group == QLatin1String("File") ||
                    group == QLatin1String("JFIF") || group == QLatin1String("Composite"))
            << it.key().toStdString();
    }
}

TEST_F(FileActionsOnRealFiles, StrippingLeavesNoMetadataInAnyFormatItWrites) {
    QDir().mkpath(in({}));
    const QString png = in(QStringLiteral("tagged.png"));
    // The PNG is made first because the other four formats are all converted from it, so all share
    // the size of 64 × 48 checked later.
    runToolOrFail(convert, {QStringLiteral("-size"), QStringLiteral("64x48"),
                            QStringLiteral("gradient:red-blue"), png});
    runToolOrFail(convert, {png, in(QStringLiteral("tagged.jpg"))});
    runToolOrFail(convert, {png, in(QStringLiteral("tagged.tiff"))});
    runToolOrFail(QStringLiteral("/usr/bin/cwebp"),
                  {QStringLiteral("-quiet"), QStringLiteral("-q"), QStringLiteral("80"), png,
                   QStringLiteral("-o"), in(QStringLiteral("tagged.webp"))});
    runToolOrFail(QStringLiteral("/usr/bin/heif-enc"),
                  {QStringLiteral("-q"), QStringLiteral("80"), png, QStringLiteral("-o"),
                   in(QStringLiteral("tagged.heic"))});
    const struct {
        const char* extension;
        const char* fileType;
    } rows[] = {{"jpg", "JPEG"}, {"png", "PNG"}, {"tiff", "TIFF"}, {"webp", "WEBP"}, {"heic", "HEIC"}};
    // What a camera and a photo organiser leave, in each format's own places for it.
    const QStringList secrets{QStringLiteral("SecretCam"), QStringLiteral("Alice"),
                              QStringLiteral("Holiday")};
    QStringList inputs;
    for (const auto& row : rows) {
        const QString input = in(QStringLiteral("tagged.") + QLatin1String(row.extension));
        runToolOrFail(exiftool, {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                 QStringLiteral("-GPSLatitude=10.5"), QStringLiteral("-GPSLatitudeRef=N"),
                                 QStringLiteral("-Make=SecretCam"), QStringLiteral("-Artist=Alice"),
                                 QStringLiteral("-XMP-dc:Title=Holiday"), input});
        // Makes sure the tag really went in. A format that exiftool had left untouched would
        // otherwise pass as stripped.
        ASSERT_NEAR(tags(input)[QStringLiteral("GPS:GPSLatitude")].toDouble(), 10.5, 0.01) << row.extension;
        inputs.append(input);
    }

    // All five go in one run. The results are matched with the rows by position, so inputs are
    // added in the order of the rows.
    const QStringList names = produced(kit::PipelineID::stripEXIF, inputs);
    // Stops the test on a wrong count, since the loop below uses the same index for both lists.
    ASSERT_EQ(names.size(), std::size(rows));
    for (qsizetype index = 0; index < names.size(); ++index) {
        const auto& row = rows[index];
        SCOPED_TRACE(row.extension);
        const QString output = out() + QLatin1Char('/') + names[index];
        EXPECT_EQ(names[index], QStringLiteral("tagged-clean.") + QLatin1String(row.extension));
        const QJsonObject found = tags(output);
        // The type is read from the contents, so a picture written in another format under its old
        // extension would be noticed.
        EXPECT_EQ(found[QStringLiteral("File:FileType")].toString(), QLatin1String(row.fileType));
        // Another decoder still reads the whole picture.
        EXPECT_EQ(runToolOrFail(convert, {output + QStringLiteral("[0]"), QStringLiteral("-format"),
                                          QStringLiteral("%w %h"), QStringLiteral("info:")}),
                  QStringLiteral("64 48"));
        // Each format has structural groups of its own, so this test names the groups that must
        // not appear, not the ones that may.
        for (auto it = found.begin(); it != found.end(); ++it) {
            const QString group = it.key().section(QLatin1Char(':'), 0, 0);
            // A TIFF's first directory is its picture's own description, not metadata beside it.
            const bool metadata =
                group == QLatin1String("ExifIFD") || group == QLatin1String("GPS") ||
                group == QLatin1String("IFD1") || group == QLatin1String("InteropIFD") ||
                group == QLatin1String("IPTC") || group.startsWith(QLatin1String("XMP")) ||
                group.startsWith(QLatin1String("ICC")) ||
                (group == QLatin1String("IFD0") && row.extension != std::string_view("tiff"));
            EXPECT_FALSE(metadata) << it.key().toStdString();
            // The values are searched as well, because a TIFF is let off the IFD0 check and that
            // is where Make and Artist are kept.
            for (const QString& secret : secrets) {
                EXPECT_FALSE(it.value().toVariant().toString().contains(secret)) << it.key().toStdString();
            }
        }
        // A missing tag counts as 1 here, so both no orientation and an upright one are accepted.
        EXPECT_EQ(found[QStringLiteral("IFD0:Orientation")].toInt(1), 1);
    }
}

TEST_F(FileActionsOnRealFiles, ImagesBecomeOnePdfPageEachOrNoPdfAtAll) {
    QDir().mkpath(in({}));
    // 600 × 300 px at 300 dpi is a 2 × 1 inch page.
    runToolOrFail(convert, {QStringLiteral("-size"), QStringLiteral("600x300"), QStringLiteral("xc:green"),
                            QStringLiteral("-units"), QStringLiteral("PixelsPerInch"),
                            QStringLiteral("-density"), QStringLiteral("300"), in(QStringLiteral("a.png"))});
    runToolOrFail(convert, {QStringLiteral("-size"), QStringLiteral("400x200"), QStringLiteral("plasma:"),
                            in(QStringLiteral("b.jpg"))});
    runToolOrFail(QStringLiteral("/usr/bin/heif-enc"),
                  {QStringLiteral("-q"), QStringLiteral("50"), QStringLiteral("-o"),
                   in(QStringLiteral("c.heic")), in(QStringLiteral("b.jpg"))});

    // A PDF of several pictures is called Images.pdf, while a single picture gives its own name,
    // as sideways.jpg does further down.
    EXPECT_EQ(
        produced(kit::PipelineID::imagesToPDF,
                 {in(QStringLiteral("a.png")), in(QStringLiteral("b.jpg")), in(QStringLiteral("c.heic"))}),
        QStringList{QStringLiteral("Images.pdf")});
    const QString pdf = out() + QStringLiteral("/Images.pdf");
    runToolOrFail(QStringLiteral("/usr/bin/qpdf"), {QStringLiteral("--check"), pdf});
    // With a page range pdfinfo prints a size line for each page, which the check on page 1 needs.
    const QString info =
        runToolOrFail(QStringLiteral("/usr/bin/pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                           QStringLiteral("-l"), QStringLiteral("3"), pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // 600 pixels at 300 to the inch are 2 inches, or 144 points, and 300 pixels are 72 points.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+144 x 72 pts"))))
        << info.toStdString();
    // The PNG page is stored without loss, the JPEG one as JPEG.
    const QStringList images =
        runToolOrFail(QStringLiteral("/usr/bin/pdfimages"), {QStringLiteral("-list"), pdf})
            .split(QLatin1Char('\n'));
    // The list opens with two heading lines, so index 2 is the first picture, the one from a.png.
    ASSERT_GE(images.size(), 4);
    EXPECT_FALSE(images.at(2).contains(QLatin1String(" jpeg "))) << images.at(2).toStdString();

    // A photo stored sideways makes an upright page; it states no resolution, so a pixel is a point.
    EXPECT_EQ(produced(kit::PipelineID::imagesToPDF, {cameraPhoto(QStringLiteral("sideways.jpg"))}),
              QStringList{QStringLiteral("sideways.pdf")});
    const QString sideways =
        runToolOrFail(QStringLiteral("/usr/bin/pdfinfo"), {out() + QStringLiteral("/sideways.pdf")});
    // The stored 4000 × 3000 has changed sides, so the page follows the orientation tag and not
    // the raw pixel size.
    EXPECT_TRUE(sideways.contains(QRegularExpression(QStringLiteral("Page size:\\s+3000 x 4000 pts"))))
        << sideways.toStdString();

    // The earlier PDFs have to go first, or the empty listing at the end could not show that the
    // failed run wrote nothing.
    QDir(out()).removeRecursively();
    // Replaces the good b.jpg. The readable a.png stands before it, so the failure comes after one
    // picture that could have made a page.
    write(QStringLiteral("b.jpg"), "not a picture");
    EXPECT_EQ(
        failure(kit::PipelineID::imagesToPDF, {in(QStringLiteral("a.png")), in(QStringLiteral("b.jpg"))}),
        QStringLiteral("Couldn't read b.jpg"));
    EXPECT_EQ(outputNames(), QStringList{});
}

TEST_F(FileActionsOnRealFiles, APdfPageIsThePicturesSizeAndAJpegKeepsItsOwnCoding) {
    QDir().mkpath(in({}));
    const QString pdfinfo = QStringLiteral("/usr/bin/pdfinfo");
    const QString pdfimages = QStringLiteral("/usr/bin/pdfimages");
    // Each row holds the arguments that make the picture and what its page must look like. The
    // resolutions are chosen for the rounding in PNG: 96 to the inch is stored as about 3780
    // pixels per metre, which read back plainly would make 100 pixels 74.99 points, yet the row
    // asks for 75.
    const struct {
        const char* name;
        QStringList make;
        const char* pageSize;
        // pdfimages' encoding of the page's picture.
        const char* encoding;
        // The page shows the file's own coded picture.
        bool sameCoding;
    } rows[] = {
        // No stated resolution: a pixel is a point.
        {"screen.png", {"-size", "2560x1440", "xc:red"}, "2560 x 1440", "image", false},
        {"screen.jpg", {"-size", "2560x1440", "plasma:"}, "2560 x 1440", "jpeg", true},
        {"dot.jpg", {"-size", "1x1", "xc:blue"}, "1 x 1", "jpeg", true},
        {"odd.png", {"-size", "1001x333", "xc:green"}, "1001 x 333", "image", false},
        {"grey.jpg", {"-size", "64x48", "gradient:", "-colorspace", "Gray"}, "64 x 48", "jpeg", true},
        // A stated resolution as PNG stores it, in whole pixels per metre.
        {"print.png",
         {"-size", "600x300", "xc:red", "-units", "PixelsPerInch", "-density", "300"},
         "144 x 72",
         "image",
         false},
        {"web.png",
         {"-size", "100x50", "xc:red", "-units", "PixelsPerInch", "-density", "96"},
         "75 x 37.5",
         "image",
         false},
        {"print.jpg",
         {"-size", "600x300", "plasma:", "-units", "PixelsPerInch", "-density", "300"},
         "144 x 72",
         "jpeg",
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString picture = in(QLatin1String(row.name));
        // The picture's path is appended to a copy of the arguments, as the rows are const, and
        // becomes the output file.
        runToolOrFail(convert, QStringList(row.make) << picture);
        // Where a camera or a phone wrote it: none of it may travel into the PDF.
        if (row.sameCoding) {
            runToolOrFail(exiftool,
                          {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                           QStringLiteral("-GPSLatitude=59.33"), QStringLiteral("-GPSLatitudeRef=N"),
                           QStringLiteral("-Comment=private"), picture});
        }
        const QStringList names = produced(kit::PipelineID::imagesToPDF, {picture});
        ASSERT_EQ(names.size(), 1);
        const QString pdf = out() + QLatin1Char('/') + names.front();
        // A well-formed file, cross-reference table and all, without a single warning.
        runToolOrFail(QStringLiteral("/usr/bin/qpdf"), {QStringLiteral("--check"), pdf});
        const QString info = runToolOrFail(pdfinfo, {pdf});
        // The size is escaped because 37.5 has a dot, which would match any character. The white
        // space before it keeps 1 x 1 from matching the end of a longer number.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+") +
                                                     QRegularExpression::escape(QLatin1String(row.pageSize)) +
                                                     QStringLiteral(" pts"))))
            << info.toStdString();
        const QStringList list =
            runToolOrFail(pdfimages, {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
        // Two heading lines and at least one picture have to be there before index 2 is read.
        ASSERT_GE(list.size(), 3);
        // page, number, type, width, height, colour, components, bits, encoding
        const QStringList columns = list.at(2).simplified().split(QLatin1Char(' '));
        ASSERT_GT(columns.size(), 8);
        EXPECT_EQ(columns.at(8), QLatin1String(row.encoding));
        // The PNG rows end here: their pictures are not stored as JPEG, so pdfimages would write
        // no .jpg to compare.
        if (!row.sameCoding) {
            continue;
        }
        // The same coded picture: its pixels are the file's, exactly, with nothing else from the file.
        const QString embedded = firstJpeg(pdf);
        // Coding a JPEG again changes its pixels slightly, so equal signatures show that the
        // original coding was carried over.
        EXPECT_EQ(pixelSignature(embedded), pixelSignature(picture));
        const QJsonObject found = tags(embedded);
        EXPECT_FALSE(found.contains(QStringLiteral("GPS:GPSLatitude")));
        EXPECT_FALSE(found.contains(QStringLiteral("File:Comment")));
        // The next row extracts to the same name. If that step wrote no JPEG, a leftover would be
        // compared in its place.
        QFile::remove(embedded);
    }
}

// A small limit on file size takes the place of a full disk, so writes really fail in the system.
// Each action has to name the output it could not write, give the system's reason and leave out/
// empty for the next row.
TEST_F(FileActionsOnRealFiles, AFullDiskNamesTheFileAndTheSystemsReasonAndLeavesNothing) {
    QDir().mkpath(in({}));
    const QString picture = in(QStringLiteral("photo.png"));
    // The plasma pattern is noisy and compresses badly, so the picture stays well above the limit
    // of 1024 bytes whichever action handles it.
    runToolOrFail(convert,
                  {QStringLiteral("-size"), QStringLiteral("300x200"), QStringLiteral("plasma:"), picture});
    // A text long enough that its PDF outgrows the limit.
    const QString text = write(QStringLiteral("notes.txt"),
                               QByteArray("A line of the notes, written again and again.\n").repeated(200));
    // EFBIG is the error for a file grown past its limit. Its text is asked from the system, so
    // the test does not depend on one fixed wording.
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    const struct {
        kit::PipelineID id;
        QString input;
        QString message;
    } rows[] = {
        {kit::PipelineID::compressImage, picture,
         QStringLiteral("Couldn't write photo-compressed.jpg: ") + reason},
        {kit::PipelineID::convertFormat, picture, QStringLiteral("Couldn't write photo.png: ") + reason},
        {kit::PipelineID::stripEXIF, picture, QStringLiteral("Couldn't write photo-clean.png: ") + reason},
        {kit::PipelineID::imagesToPDF, picture, QStringLiteral("Couldn't write photo.pdf: ") + reason},
        {kit::PipelineID::zip, picture, QStringLiteral("Couldn't write photo.zip: ") + reason},
        {kit::PipelineID::documentConvert, text, QStringLiteral("Couldn't write notes.pdf: ") + reason},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(kit::rawValue(row.id));
        // Declared outside the inner block so that the comparison happens after the limit object
        // is gone and does not run under it.
        QString message;
        {
            const test::FileSizeLimit limit(1024);
            // Tells a limit that could not be set from an action that failed to report it.
            ASSERT_TRUE(limit.applied());
            message = failure(row.id, {row.input});
        }
        EXPECT_EQ(message.toStdString(), row.message.toStdString());
        EXPECT_EQ(outputNames(), QStringList{});
    }
    // A renamed copy's name comes from the date.
    QString renamed;
    {
        const test::FileSizeLimit limit(1024);
        renamed = failure(kit::PipelineID::rename, {picture});
    }
    // The name may hold anything but a slash, so a message that gave the whole path would not
    // match. The anchors leave no room for extra words around the reason.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Couldn't write [^/]+\\.png: ") +
                                   QRegularExpression::escape(reason) + QStringLiteral("$"))
                    .match(renamed)
                    .hasMatch())
        << renamed.toStdString();
    EXPECT_EQ(outputNames(), QStringList{});
}

// Names from an old archive, in Latin-1: each picture is read by its bytes, also where Qt reads it
// (BMP) and where a JPEG's own coding goes into a PDF, and its output is named in text.
TEST_F(FileActionsOnRealFiles, PicturesWhoseNamesAreNotTextAreRead) {
    QDir().mkpath(in({}));
    const struct {
        const char* made;
        QByteArray name;
        kit::PipelineID action;
        QString produced;
    } rows[] = {
        {"made.jpg", "caf\xe9.jpg", kit::PipelineID::stripEXIF, QStringLiteral("caf\uFFFD-clean.jpg")},
        {"made.bmp", "caf\xe9.bmp", kit::PipelineID::stripEXIF, QStringLiteral("caf\uFFFD-clean.bmp")},
        {"made.jpg", "men\xfa.jpg", kit::PipelineID::imagesToPDF, QStringLiteral("men\uFFFD.pdf")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.produced.toStdString());
        const QString made = in(QLatin1String(row.made));
        // Made anew for each row, since the rename takes the file away and two rows start from
        // made.jpg.
        runToolOrFail(convert,
                      {QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("plasma:"), made});
        // Taken before the rename, because the tool is given its path as text and could not be
        // handed the Latin-1 name.
        const QString signature = pixelSignature(made);
        const QByteArray latin1 = QFile::encodeName(in({})) + row.name;
        ASSERT_EQ(::rename(QFile::encodeName(made).constData(), latin1.constData()), 0);
        // Calls the pipeline directly with an encoded URL, in which 0xE9 travels as %E9. The
        // fixture's run() would pass the name through QString and lose it.
        const auto outcome =
            pipeline(row.action)
                ->run({QUrl::fromEncoded("file://" + latin1.toPercentEncoding("/"))}, out(), {});
        // Removed by its bytes: the folder's own removal lists names as text, and would miss it.
        ::unlink(latin1.constData());
        // Null when the run failed. The failure's message is then read in the assertion, whose
        // text is put together only if the check fails, so a success never asks for the missing
        // alternative.
        const auto* produced = std::get_if<QList<QUrl>>(&outcome);
        ASSERT_TRUE(produced)
            << services::failureMessage(std::get<services::PipelineFailure>(outcome)).toStdString();
        ASSERT_EQ(produced->size(), 1);
        const QString output = produced->front().toLocalFile();
        EXPECT_EQ(output, out() + QLatin1Char('/') + row.produced);
        // The output's name holds U+FFFD, a real character, so Qt can look it up as ordinary text.
        EXPECT_TRUE(QFile::exists(output));
        if (row.action == kit::PipelineID::imagesToPDF) {
            // The page holds the JPEG's own coded picture, read from the file, not a copy coded anew.
            const QString embedded = firstJpeg(output);
            EXPECT_EQ(pixelSignature(embedded), signature);
            QFile::remove(embedded);
        }
    }
}

// A picture cut short is refused, not filled with grey: a user who deletes the original after
// stripping it would keep a broken copy.
TEST_F(FileActionsOnRealFiles, APictureCutShortIsCalledDamagedAndMakesNothing) {
    QDir().mkpath(in({}));
    for (const char* name : {"cut.jpg", "cut.png"}) {
        SCOPED_TRACE(name);
        const QString whole = in(QStringLiteral("whole-") + name);
        runToolOrFail(convert,
                      {QStringLiteral("-size"), QStringLiteral("600x400"), QStringLiteral("plasma:"), whole});
        // Keeps the first 20000 bytes, so the header and the size are intact and only the end of
        // the picture data is missing. The whole file has to be longer than that for the cut to
        // mean anything. The paths arrive as $0 and $1, so the shell does not interpret them.
        runToolOrFail(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("head -c 20000 \"$0\" > \"$1\""), whole, in(name)});
        // Images to PDF belongs here although it can carry a JPEG over without coding it anew: the
        // damage has to be noticed on that way too.
        for (const auto id : {kit::PipelineID::stripEXIF, kit::PipelineID::compressImage,
                              kit::PipelineID::convertFormat, kit::PipelineID::imagesToPDF}) {
            EXPECT_EQ(failure(id, {in(name)}),
                      QStringLiteral("Couldn't read %1: the file is damaged").arg(name))
                << kit::rawValue(id);
            EXPECT_EQ(outputNames(), QStringList{});
        }
    }
}

TEST_F(FileActionsOnRealFiles, ZipsPassOtherToolsAndKeepBothFilesOfOneName) {
    write(QStringLiteral("trip/café.txt"), "crème");
    write(QStringLiteral("trip/photos/1.txt"), "one");
    write(QStringLiteral("a/notes.txt"), "first");
    write(QStringLiteral("b/notes.txt"), "second");
    // The folder goes in with its tree under trip/, while the two loose files lose their parents
    // a/ and b/. Both would then be notes.txt, so the second becomes notes-1.txt.
    EXPECT_EQ(produced(kit::PipelineID::zip, {in(QStringLiteral("trip")), in(QStringLiteral("a/notes.txt")),
                                              in(QStringLiteral("b/notes.txt"))}),
              QStringList{QStringLiteral("Archive.zip")});
    const QString archive = out() + QStringLiteral("/Archive.zip");
    // Both tools read every entry and compare checksums, so two independent readers have to accept
    // the archive.
    runToolOrFail(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-tq"), archive});
    runToolOrFail(QStringLiteral("/usr/bin/7z"), {QStringLiteral("t"), archive});
    const QString names = runToolOrFail(QStringLiteral("/usr/bin/zipinfo"), {QStringLiteral("-1"), archive});
    // The names are given in UTF-8, so the accented one also shows that another tool decodes it
    // properly.
    for (const char* name : {"trip/café.txt", "trip/photos/1.txt", "notes.txt", "notes-1.txt"}) {
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name << " in " << names.toStdString();
    }

    // And back: ours unpacks it into a folder of its own.
    EXPECT_EQ(produced(kit::PipelineID::unzip, {archive}), QStringList{QStringLiteral("Archive.unzipped")});
    QFile second(out() + QStringLiteral("/Archive.unzipped/notes-1.txt"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    // The contents show that notes-1.txt is the file from b/ and not a second copy of the first.
    EXPECT_EQ(second.readAll(), "second");
}

TEST_F(FileActionsOnRealFiles, UnzippingAnArchiveThatReachesOutsideWritesNothing) {
    const QString archive = in(QStringLiteral("evil.zip"));
    QDir().mkpath(in({}));
    // Python's zipfile stores the entry name as it is given, ../ included. The harmless entry
    // comes first, so an unpacker that checked names only as it went would already have written
    // fine.txt.
    runToolOrFail(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import sys, zipfile\n"
                                  "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                  "    z.writestr('fine.txt', 'fine')\n"
                                  "    z.writestr('../evil.txt', 'evil')\n"),
                   archive});
    const QString message = failure(kit::PipelineID::unzip, {archive});
    // The message has to name the entry that caused the refusal.
    EXPECT_TRUE(message.contains(QLatin1String("../evil.txt"))) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("evil.txt"))));
    // Holds whether the folder was never made or was left empty; what counts is that fine.txt is
    // not in it.
    EXPECT_EQ(
        QDir(out() + QStringLiteral("/evil.unzipped")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{});
}

TEST_F(FileActionsOnRealFiles, RenamingCopiesFilesAndFoldersUnderTheirNewNames) {
    write(QStringLiteral("trip.jpg"), "jpeg bytes");
    write(QStringLiteral("album/cover.txt"), "cover");
    // One counter runs through the whole selection, files and folders alike: the picture gets 1
    // and the folder 2.
    EXPECT_EQ(
        produced(kit::PipelineID::rename, {in(QStringLiteral("trip.jpg")), in(QStringLiteral("album"))}),
        (QStringList{QStringLiteral("trip-1.jpg"), QStringLiteral("album-2.")}));
    // The action copies, so the original must still be in its place.
    EXPECT_TRUE(QFileInfo::exists(in(QStringLiteral("trip.jpg"))));
    // The folder's contents have to come along, not just a folder with the new name.
    EXPECT_TRUE(QFileInfo(out() + QStringLiteral("/album-2./cover.txt")).isFile());
}

} // namespace
