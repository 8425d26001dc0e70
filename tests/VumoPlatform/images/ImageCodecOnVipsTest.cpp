// The libvips codec against pictures written and checked by other tools: ImageMagick, exiftool,
// heif-enc and cwebp.
#include "VumoPlatform/codecs/linux/ModuleBackends.h"
#include "VumoPlatform/images/ImageThumbnail.h"
#include "support/FileSizeLimit.h"
#include "support/RunTool.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

using namespace vumo::platform;
using vumo::test::runToolOrFail;

namespace {

// Absolute paths, so which tool runs does not depend on the PATH of whoever starts the tests.
const QString convert = QStringLiteral("/usr/bin/convert");
const QString exiftool = QStringLiteral("/usr/bin/exiftool");

// Red and blue lie 255 apart in two channels, so even the widest tolerance used below, 40, cannot
// take one for the other.
const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor white(255, 255, 255);

// Compares channel by channel, bounds included, and leaves alpha out. An invalid QColor reads as
// black, which is near none of the three colours above, so a failed pixel lookup fails the check
// too.
bool near(const QColor& actual, const QColor& expected, int tolerance) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

std::string describe(const QColor& colour) {
    return QStringLiteral("rgb(%1,%2,%3)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .toStdString();
}

// Gives each test an empty directory and a codec of its own. Sources are made by outside tools and
// results are mostly read back by them, so a mistake the codec made both in writing and in reading
// would still show.
class ImageCodecOnVips : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on to build paths in
    // a directory that was not created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The decoded page; none when the file could not be read.
    std::optional<PageImage> decodePage(const QString& file) {
        // The result holds either a page or a status, and the status is dropped here. Tests that
        // care why a picture was refused call decodeUpright themselves.
        auto decoded = m_codec.decodeUpright(file);
        auto* page = std::get_if<PageImage>(&decoded);
        return page ? std::optional(std::move(*page)) : std::nullopt;
    }

    // 120×80, left half red and right half blue, stored sideways (Orientation 6: shown turned a
    // quarter clockwise, so red on top), with every kind of metadata and a Display P3 profile.
    QString richJpeg() {
        const QString file = path("rich.jpg");
        // The file doubles as the cache: a test may call this several times and the tools run
        // once. The directory belongs to one test, so nothing is carried over to the next.
        if (QFile::exists(file)) {
            return file;
        }
        // +append sets the two 60×80 pictures side by side, which gives the 120×80 stored pixels.
        runToolOrFail(convert, {"-size", "60x80", "xc:red", "-size", "60x80", "xc:blue", "+append",
                                "-quality", "95", file});
        // Embedded below as the EXIF thumbnail, which exiftool lists under IFD1; that group must
        // be gone from what the codec writes.
        runToolOrFail(convert, {"-size", "16x16", "xc:green", path("thumb.jpg")});
        // With #= exiftool takes the raw number 6 instead of a description of the turn, and with
        // <= it reads the value from a file. The profile is only attached: the stored pixel values
        // stay as they were.
        runToolOrFail(exiftool,
                      {"-q", "-overwrite_original", "-Orientation#=6", "-Make=VumoCam", "-ExposureTime=0.01",
                       "-GPSLatitude=48.85", "-GPSLatitudeRef=N", "-GPSLongitude=2.35", "-GPSLongitudeRef=E",
                       "-IPTC:Keywords=vumo", "-XMP-dc:Title=xmptitle", "-Comment=hello",
                       "-ICC_Profile<=" + p3Profile(), "-ThumbnailImage<=" + path("thumb.jpg"), file});
        return file;
    }

    // Display P3, taken from libvips' own copy by ImageMagick.
    QString p3Profile() {
        const QString profile = path("p3.icc");
        if (!QFile::exists(profile)) {
            // PNG24 forces three channels. A plain grey picture could be stored with one, which
            // would not fit the sRGB input profile named in the next step.
            runToolOrFail(convert, {"-size", "4x4", "xc:gray", "PNG24:" + path("grey.png")});
            runToolOrFail("/usr/bin/vips", {"icc_transform", path("grey.png"), path("p3.png"), "p3",
                                            "--input-profile", "srgb"});
            // Writing to a name ending in .icc makes ImageMagick save the embedded profile instead
            // of the pixels.
            runToolOrFail(convert, {path("p3.png"), profile});
        }
        return profile;
    }

    // `colour` in a file of its own, with nothing else.
    QString plain(const QString& name, const QString& colour, const QString& size = "30x20",
                  const QStringList& options = {}) {
        const QString file = path(name);
        // The options stand after the picture and before the output name, so they are in force
        // when the file is written. The file is made anew on each call, unlike the cached ones
        // above.
        runToolOrFail(convert, QStringList{"-size", size, "xc:" + colour} + options + QStringList{file});
        return file;
    }

    // Every tag exiftool finds, keyed "Group:Tag", numbers as numbers.
    static QJsonObject tags(const QString& file) {
        // -G1 gives the exact group, such as IFD0 or IFD1, -a keeps tags whose name occurs more
        // than once, and -n prints plain numbers.
        const QString output = runToolOrFail(exiftool, {"-G1", "-a", "-n", "-j", file});
        // exiftool prints an array with one object per file. Output that cannot be parsed ends as
        // an empty object, so a test that only looks for absent tags should also check something
        // that must be there.
        return QJsonDocument::fromJson(output.toUtf8()).array().at(0).toObject();
    }

    // The size and colours as stored, read by ImageMagick (no orientation applied).
    static QSize sizeOf(const QString& file) {
        // [0] picks the first picture. Without it the format is printed once per frame with
        // nothing between: three 10×10 frames give "10 1010 1010 10", four parts, and so an
        // invalid size.
        const QStringList parts =
            runToolOrFail(convert, {file + "[0]", "-format", "%w %h", "info:"}).split(' ');
        return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
    }

    // Reads the stored colour of one pixel of the first picture. Alpha is switched off, not
    // blended, and an embedded profile is not applied, so a picture in Display P3 gives its P3
    // numbers.
    static QColor pixel(const QString& file, int x, int y) {
        const QString at = QStringLiteral("p{%1,%2}").arg(x).arg(y);
        // fx yields channels from 0 to 1, hence the factor 255. The single arg() call fills in the
        // position at all three places.
        const QStringList parts =
            runToolOrFail(
                convert,
                {file + "[0]", "-alpha", "off", "-colorspace", "sRGB", "-format",
                 QStringLiteral("%[fx:round(255*%1.r)] %[fx:round(255*%1.g)] %[fx:round(255*%1.b)]").arg(at),
                 "info:"})
                .split(' ');
        return parts.size() == 3 ? QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()) : QColor();
    }

    QTemporaryDir m_dir;
    ModuleImageCodec m_codec;
};

// Without maxDimension the picture keeps its full size. Fields not set here, such as the quality,
// keep the defaults of ImageEncoding.
ImageEncoding encodingOf(ImageType type, std::optional<double> maxDimension = std::nullopt,
                         bool strip = false) {
    ImageEncoding encoding;
    encoding.type = type;
    encoding.maxDimension = maxDimension;
    encoding.stripMetadata = strip;
    return encoding;
}

TEST_F(ImageCodecOnVips, KeepsExifIptcAndProfileAsFarAsEachFormatHoldsThemAndDropsTheRest) {
    // Bits, so that one number describes a row: JPEG keeps 1+2+4+8 = 15, PNG 1+2+8 = 11, TIFF 8
    // and GIF nothing.
    enum Kept { exif = 1, gps = 2, iptc = 4, profile = 8 };
    struct Row {
        ImageType type;
        const char* fileType;
        int kept;
    };
    // The second column is the name exiftool gives the format. HEIC and HEIF share one, and
    // "Extended WEBP" is the WebP layout that has room for metadata.
    const Row rows[] = {
        {ImageType::jpeg, "JPEG", exif | gps | iptc | profile},
        {ImageType::png, "PNG", exif | gps | profile},
        {ImageType::heic, "HEIC", exif | gps | profile},
        {ImageType::heif, "HEIC", exif | gps | profile},
        {ImageType::webp, "Extended WEBP", exif | gps | profile},
        {ImageType::tiff, "TIFF", profile},
        {ImageType::gif, "GIF", 0},
        {ImageType::bmp, "BMP", 0},
    };
    const QString source = richJpeg();
    for (const Row& row : rows) {
        // Full size and shrunk must keep the same metadata; 60 is half the longest side of the
        // 120×80 source.
        for (const std::optional<double> maxDimension :
             {std::optional<double>(), std::optional<double>(60)}) {
            SCOPED_TRACE(preferredExtension(row.type).toStdString() +
                         (maxDimension ? " shrunk" : " full size"));
            // The caller writes to a temporary name: the type, not the name, picks the format.
            const QString output = path("out-" + preferredExtension(row.type) + ".part");
            // Both sizes go to the same name, so a file left from the first round could otherwise
            // pass for the output of the second.
            QFile::remove(output);
            ASSERT_EQ(m_codec.reencode(source, output, encodingOf(row.type, maxDimension)).status,
                      ImageCodingStatus::written);
            const QJsonObject found = tags(output);
            EXPECT_EQ(found.value("File:FileType").toString(), row.fileType);
            EXPECT_EQ(found.contains("IFD0:Make"), (row.kept & exif) != 0);
            EXPECT_EQ(found.contains("ExifIFD:ExposureTime"), (row.kept & exif) != 0);
            // A missing tag reads as 0, so one comparison covers both cases: 48.85 where GPS data
            // is kept, exactly 0 where it is not.
            EXPECT_EQ(found.value("GPS:GPSLatitude").toDouble(), (row.kept & gps) ? 48.85 : 0.0);
            EXPECT_EQ(found.value("IPTC:Keywords").toString(), (row.kept & iptc) ? "vumo" : "");
            // Comparing the description, not just looking for a profile, shows that the source's
            // own profile was kept and not replaced by another.
            EXPECT_EQ(found.value("ICC_Profile:ProfileDescription").toString(),
                      (row.kept & profile) ? "sP3C" : "");
            // The embedded thumbnail, XMP and comments are dropped for every format in the table,
            // which is why no bit stands for them.
            for (auto tag = found.begin(); tag != found.end(); ++tag) {
                EXPECT_FALSE(tag.key().startsWith("IFD1:"))
                    << "embedded thumbnail: " << tag.key().toStdString();
                EXPECT_FALSE(tag.key().startsWith("XMP")) << tag.key().toStdString();
                EXPECT_FALSE(tag.key().contains("Comment")) << tag.key().toStdString();
            }
        }
    }
}

TEST_F(ImageCodecOnVips, OrientationTagDescribesThePixelsWritten) {
    struct Row {
        ImageType type;
        std::optional<double> maxDimension;
        QSize stored;
        int orientation;
        // Where the left half of the source, red, lies in the output.
        bool redOnTop;
    };
    // Upright, the 120×80 source is 80×120 and its left edge lies on top. A limit of 60 halves
    // that to 40×60, and 90 makes it 60×90, three quarters.
    const Row rows[] = {
        // Shrunk: turned upright, so a tag of 1 (or none) and red on top.
        {ImageType::jpeg, 60, {40, 60}, 1, true},
        {ImageType::png, 60, {40, 60}, 1, true},
        {ImageType::webp, 90, {60, 90}, 1, true},
        // Full size: pixels as stored and the tag kept.
        {ImageType::jpeg, {}, {120, 80}, 6, false},
        {ImageType::png, {}, {120, 80}, 6, false},
        {ImageType::tiff, {}, {120, 80}, 6, false},
    };
    const QString source = richJpeg();
    for (const Row& row : rows) {
        SCOPED_TRACE(preferredExtension(row.type).toStdString() +
                     (row.maxDimension ? " shrunk" : " full size"));
        const QString output = path("oriented." + preferredExtension(row.type));
        QFile::remove(output);
        ASSERT_EQ(m_codec.reencode(source, output, encodingOf(row.type, row.maxDimension)).status,
                  ImageCodingStatus::written);
        const QJsonObject found = tags(output);
        // A missing tag counts as 1, which is how readers take it: show the pixels as they are
        // stored.
        EXPECT_EQ(found.value("IFD0:Orientation").toInt(1), row.orientation);
        // Fatal, because the sample points below are worked out from this size and would lie
        // elsewhere in a picture of another.
        ASSERT_EQ(sizeOf(output), row.stored);
        const int w = row.stored.width();
        const int h = row.stored.height();
        // Samples lie near the two outer edges, far from the seam where scaling and JPEG mix the
        // colours. For 40×60 they are (20, 3) and (20, 56), for 120×80 (3, 40) and (116, 40).
        const QColor first = row.redOnTop ? pixel(output, w / 2, 3) : pixel(output, 3, h / 2);
        const QColor second = row.redOnTop ? pixel(output, w / 2, h - 4) : pixel(output, w - 4, h / 2);
        EXPECT_TRUE(near(first, red, 40)) << describe(first);
        EXPECT_TRUE(near(second, blue, 40)) << describe(second);
    }
}

TEST_F(ImageCodecOnVips, ShrinksToFitTheLongestSideButNeverEnlarges) {
    struct Row {
        double maxDimension;
        QSize expected;
    };
    // The source is 30×20. Limits of 1000 and 30 change nothing, 15 halves it to 15×10, and 6
    // takes a fifth, 6×4.
    const Row rows[] = {{1000, {30, 20}}, {30, {30, 20}}, {15, {15, 10}}, {6, {6, 4}}};
    const QString source = plain("small.png", "orange");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.maxDimension);
        const QString output = path("fitted.png");
        QFile::remove(output);
        ASSERT_EQ(m_codec.reencode(source, output, encodingOf(ImageType::png, row.maxDimension)).status,
                  ImageCodingStatus::written);
        EXPECT_EQ(sizeOf(output), row.expected);
    }
}

TEST_F(ImageCodecOnVips, LossyFormatsTakeQualityInHundredths) {
    const QString source = richJpeg();
    // 0.5 must arrive as 50, and 0.904 is rounded to 90, not passed on as a fraction.
    for (const double quality : {0.5, 0.904}) {
        const QString output = path("quality.jpeg");
        QFile::remove(output);
        ImageEncoding encoding = encodingOf(ImageType::jpeg);
        encoding.quality = quality;
        ASSERT_EQ(m_codec.reencode(source, output, encoding).status, ImageCodingStatus::written);
        // %Q is worked out by ImageMagick from the file's quantisation tables, so it shows what
        // the encoder really used.
        EXPECT_EQ(runToolOrFail(convert, {output, "-format", "%Q", "info:"}).toInt(),
                  std::lround(quality * 100));
    }
}

TEST_F(ImageCodecOnVips, StripLeavesNoMetadataAndKeepsColoursAndUprightness) {
    // Display P3 (200, 120, 80) is sRGB (213, 115, 71), as ImageMagick's colour management makes it.
    const QString source = plain("p3-pixels.png", "rgb(200,120,80)", "8x8");
    // Attaching the profile leaves the numbers 200, 120, 80 in the file but changes the colour
    // they stand for.
    runToolOrFail(exiftool,
                  {"-q", "-overwrite_original", "-ICC_Profile<=" + p3Profile(), "-Make=VumoCam", source});
    // A codec that dropped the profile without converting would leave (200, 120, 80), which is off
    // by 13, 5 and 9, each beyond the tolerance of 4 used below.
    const QColor inSrgb(213, 115, 71);
    // All four can carry a profile, as the table of kept metadata shows, so here it is the strip
    // flag that makes the codec convert to sRGB.
    for (const ImageType type : {ImageType::jpeg, ImageType::png, ImageType::webp, ImageType::tiff}) {
        SCOPED_TRACE(preferredExtension(type).toStdString());
        const QString output = path("stripped." + preferredExtension(type));
        ASSERT_EQ(m_codec.reencode(source, output, encodingOf(type, std::nullopt, true)).status,
                  ImageCodingStatus::written);
        const QJsonObject found = tags(output);
        EXPECT_FALSE(found.contains("IFD0:Make"));
        EXPECT_FALSE(found.contains("ICC_Profile:ProfileDescription"));
        EXPECT_TRUE(near(pixel(output, 4, 4), inSrgb, 4)) << describe(pixel(output, 4, 4));
    }
    // Formats that hold no profile get the same colours unstripped.
    for (const ImageType type : {ImageType::gif, ImageType::bmp}) {
        SCOPED_TRACE(preferredExtension(type).toStdString());
        const QString output = path("profileless." + preferredExtension(type));
        // No strip is asked for here: the conversion has to follow from the format alone, since
        // its file cannot say that the numbers are P3.
        ASSERT_EQ(m_codec.reencode(source, output, encodingOf(type)).status, ImageCodingStatus::written);
        EXPECT_TRUE(near(pixel(output, 4, 4), inSrgb, 4)) << describe(pixel(output, 4, 4));
    }
    // With no tag left to say they lie sideways, the pixels are turned upright.
    const QString output = path("stripped-rich.jpeg");
    ASSERT_EQ(m_codec.reencode(richJpeg(), output, encodingOf(ImageType::jpeg, std::nullopt, true)).status,
              ImageCodingStatus::written);
    const QJsonObject found = tags(output);
    // Prefixes, compared with the start of each key. XMP and ICC stand without a colon because
    // exiftool splits them into several groups, such as XMP-dc and ICC_Profile.
    for (const char* group : {"IFD0:", "ExifIFD:", "GPS:", "IPTC:", "XMP", "ICC", "File:Comment"}) {
        for (auto tag = found.begin(); tag != found.end(); ++tag) {
            EXPECT_FALSE(tag.key().startsWith(group)) << tag.key().toStdString();
        }
    }
    // The full size is kept but the sides change places, 120×80 to 80×120, and the red left half
    // ends up on top.
    EXPECT_EQ(sizeOf(output), QSize(80, 120));
    EXPECT_TRUE(near(pixel(output, 40, 3), red, 40)) << describe(pixel(output, 40, 3));

    // Decoding for a page has to convert to sRGB as well: the source still carries its P3 profile,
    // yet the decoded pixel must show the sRGB numbers.
    const auto decoded = decodePage(source);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(near(decoded->image.pixelColor(4, 4), inSrgb, 4))
        << describe(decoded->image.pixelColor(4, 4));
}

TEST_F(ImageCodecOnVips, TransparencyIsFlattenedOntoWhiteForFormatsWithoutIt) {
    const QString source = path("half-clear.png");
    // Columns 0 to 9 stay fully transparent and columns 10 to 19 become opaque red.
    runToolOrFail(convert,
                  {"-size", "20x10", "xc:none", "-fill", "red", "-draw", "rectangle 10,0 19,9", source});
    for (const ImageType type : {ImageType::jpeg, ImageType::bmp}) {
        SCOPED_TRACE(preferredExtension(type).toStdString());
        const QString output = path("flat." + preferredExtension(type));
        ASSERT_EQ(m_codec.reencode(source, output, encodingOf(type)).status, ImageCodingStatus::written);
        // The clear half is transparent black, so simply dropping the alpha channel would give
        // black here and fail. The second sample shows that opaque colours are left alone.
        EXPECT_TRUE(near(pixel(output, 2, 5), white, 6)) << describe(pixel(output, 2, 5));
        EXPECT_TRUE(near(pixel(output, 17, 5), red, 6)) << describe(pixel(output, 17, 5));
    }
}

TEST_F(ImageCodecOnVips, ReadsAndWritesBmpWhateverTheFileIsCalled) {
    const QString source = path("halves.bmp");
    runToolOrFail(convert, {"-size", "15x20", "xc:red", "-size", "15x20", "xc:blue", "+append", source});
    // Recognised by its contents, as every source is.
    const QString misnamed = path("halves.jpg");
    // The copy has BMP contents under a JPEG name, so a codec that went by the extension would
    // fail on it.
    ASSERT_TRUE(QFile::copy(source, misnamed));
    const QString png = path("from-bmp.png");
    ASSERT_EQ(m_codec.reencode(misnamed, png, encodingOf(ImageType::png)).status, ImageCodingStatus::written);
    EXPECT_EQ(sizeOf(png), QSize(30, 20));
    // Tolerance 0: BMP and PNG both keep pixels exactly, so any difference would come from the
    // codec.
    EXPECT_TRUE(near(pixel(png, 2, 10), red, 0));
    EXPECT_TRUE(near(pixel(png, 27, 10), blue, 0));

    const QString shrunk = path("shrunk.bmp");
    // 30×20 halves to 15×10, which puts the seam between the colours at 7.5. Columns 1 and 13 are
    // far enough from it to stay pure.
    ASSERT_EQ(m_codec.reencode(png, shrunk, encodingOf(ImageType::bmp, 15)).status,
              ImageCodingStatus::written);
    EXPECT_EQ(tags(shrunk).value("File:FileType").toString(), "BMP");
    EXPECT_EQ(sizeOf(shrunk), QSize(15, 10));
    EXPECT_TRUE(near(pixel(shrunk, 1, 5), red, 0));
    EXPECT_TRUE(near(pixel(shrunk, 13, 5), blue, 0));

    const auto thumbnail = imageThumbnail(source, 10);
    ASSERT_TRUE(thumbnail);
    // A third of 30×20 is 10×6.67, and the height is rounded to 7, not cut to 6.
    EXPECT_EQ(thumbnail->size(), QSize(10, 7));
}

TEST_F(ImageCodecOnVips, OnlyTheFirstPictureOfAFileIsUsed) {
    runToolOrFail(convert,
                  {"-delay", "10", "-size", "10x10", "xc:red", "xc:blue", "xc:lime", path("animated.gif")});
    // The second page is larger than the first, so taking the wrong one shows in the size as well
    // as in the colour. The GIF frames share one size and differ by colour alone.
    runToolOrFail(convert, {"-size", "10x10", "xc:red", "-size", "20x20", "xc:blue", path("pages.tiff")});
    runToolOrFail(convert, {"-size", "16x16", "xc:red", path("red.png")});
    runToolOrFail(convert, {"-size", "32x32", "xc:blue", path("blue.png")});
    // heif-enc makes the first image the primary one.
    runToolOrFail("/usr/bin/heif-enc",
                  {"-q", "95", path("red.png"), path("blue.png"), "-o", path("two.heic")});
    const std::pair<QString, QSize> rows[] = {
        {"animated.gif", {10, 10}}, {"pages.tiff", {10, 10}}, {"two.heic", {16, 16}}};
    for (const auto& [name, size] : rows) {
        // A limit of 100 exceeds all three pictures, so the size must stay the same, but the
        // request still carries a maximum dimension and must pick the first picture too.
        for (const std::optional<double> maxDimension :
             {std::optional<double>(), std::optional<double>(100)}) {
            SCOPED_TRACE(name.toStdString() + (maxDimension ? " shrunk" : " full size"));
            const QString output = path("first.png");
            QFile::remove(output);
            ASSERT_EQ(m_codec.reencode(path(name), output, encodingOf(ImageType::png, maxDimension)).status,
                      ImageCodingStatus::written);
            EXPECT_EQ(sizeOf(output), size);
            // (5, 5) lies inside even the smallest picture, 10×10. The tolerance of 8 leaves room
            // for the lossy HEIC.
            EXPECT_TRUE(near(pixel(output, 5, 5), red, 8)) << describe(pixel(output, 5, 5));
        }
        const auto page = decodePage(path(name));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->image.size(), size);
        EXPECT_TRUE(near(page->image.pixelColor(5, 5), red, 8)) << describe(page->image.pixelColor(5, 5));
    }
}

TEST_F(ImageCodecOnVips, HeicInAndOut) {
    const QString halves = path("halves.png");
    // +repage clears the canvas offset the joined picture may carry, and PNG24 stores plain RGB
    // instead of a palette.
    runToolOrFail(convert, {"-size", "32x32", "xc:red", "-size", "32x32", "xc:blue", "+append", "+repage",
                            "PNG24:" + halves});
    const QString heic = path("halves.heic");
    runToolOrFail("/usr/bin/heif-enc", {"-q", "95", halves, "-o", heic});
    const QString jpeg = path("from-heic.jpeg");
    ASSERT_EQ(m_codec.reencode(heic, jpeg, encodingOf(ImageType::jpeg)).status, ImageCodingStatus::written);
    EXPECT_EQ(sizeOf(jpeg), QSize(64, 32));
    // The seam is at column 32 and both samples lie 24 columns away from it, clear of the blur
    // that lossy coding leaves along an edge.
    EXPECT_TRUE(near(pixel(jpeg, 8, 16), red, 24)) << describe(pixel(jpeg, 8, 16));
    EXPECT_TRUE(near(pixel(jpeg, 56, 16), blue, 24)) << describe(pixel(jpeg, 56, 16));

    const QString back = path("back.heic");
    ASSERT_EQ(m_codec.reencode(jpeg, back, encodingOf(ImageType::heic)).status, ImageCodingStatus::written);
    // The brand is read from the file itself, so it shows that HEVC-coded HEIC was written and not
    // merely a file with that name.
    EXPECT_EQ(tags(back).value("QuickTime:MajorBrand").toString(), "heic");
    EXPECT_TRUE(near(pixel(back, 8, 16), red, 24)) << describe(pixel(back, 8, 16));
    EXPECT_TRUE(near(pixel(back, 56, 16), blue, 24)) << describe(pixel(back, 56, 16));

    // libheif hands over pixels already upright, whatever the EXIF block says.
    const QString tagged = path("tagged.heic");
    runToolOrFail("/usr/bin/heif-enc", {"-q", "95", richJpeg(), "-o", tagged});
    const QString untagged = path("untagged.jpeg");
    ASSERT_EQ(m_codec.reencode(tagged, untagged, encodingOf(ImageType::jpeg)).status,
              ImageCodingStatus::written);
    // The pixels need no further turn, so a copied tag of 6 would make viewers turn them once too
    // often. The GPS check shows that the rest of the EXIF data still comes through.
    EXPECT_EQ(tags(untagged).value("IFD0:Orientation").toInt(1), 1);
    EXPECT_EQ(tags(untagged).value("GPS:GPSLatitude").toDouble(), 48.85);
    EXPECT_EQ(sizeOf(untagged), QSize(120, 80));
    const QString shrunk = path("shrunk.jpeg");
    ASSERT_EQ(m_codec.reencode(tagged, shrunk, encodingOf(ImageType::jpeg, 60)).status,
              ImageCodingStatus::written);
    // The limit applies to the 120×80 pixels as handed over. Turning them again would give 40×60
    // here and 80×120 in the decoded page below.
    EXPECT_EQ(sizeOf(shrunk), QSize(60, 40));
    EXPECT_EQ(tags(shrunk).value("IFD0:Orientation").toInt(1), 1);
    const auto page = decodePage(tagged);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->image.size(), QSize(120, 80));
}

// A stop is seen by the decoding itself, whatever the stage and however large the picture.
TEST_F(ImageCodecOnVips, AStoppedCallDecodesNothingAndLeavesNothingAtTheDestination) {
    const QString picture = path("large.png");
    runToolOrFail(convert, {"-size", "1200x900", "plasma:fractal", picture});
    // Set before the call starts, so the outcome does not depend on timing or on how fast the
    // machine decodes.
    const std::atomic<bool> stop = true;
    // Full size, shrunk and stripped, so that the stop is tried with three different kinds of
    // request.
    for (const auto& [name, encoding] :
         {std::pair{"full size", encodingOf(ImageType::jpeg)},
          std::pair{"shrunk", encodingOf(ImageType::png, 300.0)},
          std::pair{"stripped", encodingOf(ImageType::webp, std::nullopt, true)}}) {
        SCOPED_TRACE(name);
        const QString destination = path(QStringLiteral("out-%1").arg(QLatin1String(name)));
        // Which status a stopped call returns is left open; what counts is that it does not claim
        // to have written the file.
        EXPECT_NE(m_codec.reencode(picture, destination, encoding, &stop).status, ImageCodingStatus::written);
        EXPECT_FALSE(QFileInfo::exists(destination));
        // The same call with the flag down must succeed, which shows that the flag stopped the
        // first one and not the picture or the destination.
        const std::atomic<bool> goOn = false;
        EXPECT_EQ(m_codec.reencode(picture, destination, encoding, &goOn).status, ImageCodingStatus::written);
    }
    // decodeUpright takes the same flag and gives a status in place of a page. The next line
    // decodes the same file without a flag, so the file itself is sound.
    EXPECT_TRUE(std::holds_alternative<ImageCodingStatus>(m_codec.decodeUpright(picture, &stop)));
    EXPECT_TRUE(decodePage(picture));
}

TEST_F(ImageCodecOnVips, FailuresLeaveNothingAtTheDestination) {
    // The QFile is closed when the lambda returns, so the bytes are on disk before a reader opens
    // the file.
    const auto write = [this](const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString note =
        write("notes.jpg", "Not a picture at all, only a note that was given the wrong name.\n");
    // A page poppler would draw, and a picture only ImageMagick reads: neither reader is ever handed a
    // file by its contents.
    const QString pdf = write("doc.jpg", "%PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n"
                                         "2 0 obj <</Type/Pages/Kids[3 0 R]/Count 1>> endobj\n"
                                         "3 0 obj <</Type/Page/Parent 2 0 R/MediaBox[0 0 50 50]>> endobj\n"
                                         "trailer <</Root 1 0 R>>\n%%EOF\n");
    const QString pcx = path("paint.jpg");
    // The PCX: prefix chooses the format in spite of the .jpg name.
    runToolOrFail(convert, {"-size", "10x10", "xc:red", "PCX:" + pcx});
    // An ordinary empty file used as if it were a directory: nothing can be created below it,
    // whatever rights the test runs with.
    const QString blocker = write("a-file", {});
    // Pictures cut short, as by a download or a copy that stopped: readers fill the rest with grey.
    const auto cutShort = [this](const QString& name, const QString& size, const char* bytes) {
        // Plasma is noisy and compresses badly, so the whole file is longer than the cut, which
        // then falls within the picture data.
        runToolOrFail(convert, {"-size", size, "plasma:fractal", path("whole-" + name)});
        // After sh -c the further arguments become $0 and $1, so the paths need no quoting inside
        // the script. The byte count is put into the script text and must be a plain number.
        runToolOrFail("/bin/sh", {"-c", QStringLiteral("head -c %1 \"$0\" > \"$1\"").arg(bytes),
                                  path("whole-" + name), path(name)});
        return path(name);
    };
    const QString cutJpeg = cutShort("cut.jpg", "600x400", "20000");
    const QString cutPng = cutShort("cut.png", "600x400", "100000");
    // A run of 0xFF bytes over the middle of a photo, of which libjpeg only warns.
    const QString brokenJpeg = path("broken.jpg");
    // The fixed seed gives the same picture on each run, so the overwritten bytes hit the same
    // spot in it.
    runToolOrFail(convert,
                  {"-seed", "3", "-size", "600x400", "plasma:fractal", "-quality", "92", brokenJpeg});
    // Writes 8000 spaces, turns them into 0xFF (octal 377) and lays them over bytes 30000 to
    // 37999. Without conv=notrunc dd would drop what follows, and the file would be cut short
    // instead of broken in the middle.
    runToolOrFail("/bin/sh", {"-c",
                              "printf '%*s' 8000 | tr ' ' '\\377' | "
                              "dd of=\"$0\" bs=1 seek=30000 conv=notrunc 2>/dev/null",
                              brokenJpeg});
    struct Row {
        const char* what;
        QString source;
        QString destination;
        ImageCodingStatus expected;
    };
    // unreadable means that no picture was recognised, damaged that one was recognised but its
    // data is incomplete or broken, and unwritable that the destination failed. The row for the
    // last uses a good source, so nothing else can be to blame.
    const Row rows[] = {
        {"renamed text", note, path("out-a"), ImageCodingStatus::unreadable},
        {"missing", path("missing.png"), path("out-b"), ImageCodingStatus::unreadable},
        {"renamed pdf", pdf, path("out-c"), ImageCodingStatus::unreadable},
        {"renamed pcx", pcx, path("out-d"), ImageCodingStatus::unreadable},
        {"parent is a file", richJpeg(), blocker + "/out", ImageCodingStatus::unwritable},
        {"cut-short jpeg", cutJpeg, path("out-e"), ImageCodingStatus::damaged},
        {"cut-short png", cutPng, path("out-f"), ImageCodingStatus::damaged},
        {"jpeg broken in the middle", brokenJpeg, path("out-g"), ImageCodingStatus::damaged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Three formats, two sizes and stripping on or off make twelve attempts per row, since the
        // status must not depend on how the picture would have been written.
        for (const ImageType type : {ImageType::png, ImageType::heic, ImageType::bmp}) {
            for (const std::optional<double> maxDimension :
                 {std::optional<double>(), std::optional<double>(50)}) {
                for (const bool strip : {false, true}) {
                    ImageEncoding encoding = encodingOf(type, maxDimension);
                    encoding.stripMetadata = strip;
                    EXPECT_EQ(m_codec.reencode(row.source, row.destination, encoding).status, row.expected)
                        << preferredExtension(type).toStdString() << " stripped " << strip;
                    EXPECT_FALSE(QFileInfo::exists(row.destination));
                }
            }
        }
        // The source in the unwritable row is a good picture and would decode, so it has no
        // failure to compare. The type is checked before std::get, which throws if the result
        // holds a page.
        if (row.expected != ImageCodingStatus::unwritable) {
            const auto decoded = m_codec.decodeUpright(row.source);
            EXPECT_TRUE(std::holds_alternative<ImageCodingStatus>(decoded) &&
                        std::get<ImageCodingStatus>(decoded) == row.expected);
        }
        // Thumbnails are checked for unreadable sources only; this test says nothing about what a
        // damaged one gives.
        if (row.expected == ImageCodingStatus::unreadable) {
            EXPECT_FALSE(imageThumbnail(row.source, 20));
        }
    }
    // These savers create the file, then find the picture too wide for their format.
    const QString wide = path("wide.png");
    // Builds a white greyscale PNG of 70000×2 by hand: each row is a filter byte 0 and 70000 bytes
    // of 0xFF, and each chunk ends with a checksum over its kind and data. JPEG and GIF hold
    // widths up to 65535, WebP up to 16383.
    runToolOrFail("/usr/bin/python3",
                  {"-c",
                   "import struct, sys, zlib\n"
                   "def chunk(kind, data):\n"
                   "    body = kind + data\n"
                   "    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))\n"
                   "width, height = 70000, 2\n"
                   "rows = (b'\\0' + b'\\xff' * width) * height\n"
                   "open(sys.argv[1], 'wb').write(b'\\x89PNG\\r\\n\\x1a\\n'"
                   " + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 0, 0, 0, 0))"
                   " + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))\n",
                   wide});
    for (const ImageType type : {ImageType::jpeg, ImageType::gif, ImageType::webp}) {
        SCOPED_TRACE(preferredExtension(type).toStdString());
        EXPECT_EQ(m_codec.reencode(wide, path("wide.out"), encodingOf(type)).status,
                  ImageCodingStatus::unwritable);
        // The saver has already created the file when it gives up, so the codec has to remove it.
        EXPECT_FALSE(QFileInfo::exists(path("wide.out")));
    }
}

TEST_F(ImageCodecOnVips, AWriteThatRunsOutOfSpaceGivesTheSystemsReason) {
    const QString source = path("plasma.png");
    // Noise again, so that the output outgrows the small limit set below in whichever format it is
    // written.
    runToolOrFail(convert, {"-size", "200x200", "plasma:", source});
    // EFBIG is the error a write gets when it would pass the process's file size limit. It stands
    // in for a full disk, which a test cannot easily arrange.
    const QString expected = QString::fromLocal8Bit(std::strerror(EFBIG));
    for (const ImageType type : allImageTypes) {
        for (const bool strip : {false, true}) {
            SCOPED_TRACE(preferredExtension(type).toStdString() + (strip ? " stripped" : ""));
            const QString output = path("full." + preferredExtension(type));
            // Declared outside the inner block, so that the limit lasts just for the call while
            // its result can still be checked afterwards.
            ImageCodingResult result;
            {
                const vumo::test::FileSizeLimit limit(512);
                ASSERT_TRUE(limit.applied());
                result = m_codec.reencode(source, output, encodingOf(type, std::nullopt, strip));
            }
            EXPECT_EQ(result.status, ImageCodingStatus::unwritable);
            // The reason must be the system's own text, not a message of the image library.
            EXPECT_EQ(result.reason.toStdString(), expected.toStdString());
            EXPECT_FALSE(QFileInfo::exists(output));
        }
    }
}

TEST_F(ImageCodecOnVips, PicturesTooLargeToHoldWholeAreStreamedShrunkOrRefused) {
    // Just over the pixels held whole: red on the left, blue on the right, at 144 dpi (5669 pixels a
    // metre). Written by zlib: ImageMagick's own limits refuse pictures this large.
    const QString big = path("big.png");
    // Each row is a filter byte, 2100 red and 2100 blue pixels in 8-bit RGB. The pHYs chunk gives
    // 5669 pixels a metre, and 5669 × 0.0254 = 143.99 dpi.
    runToolOrFail("/usr/bin/python3",
                  {"-c",
                   "import struct, sys, zlib\n"
                   "def chunk(kind, data):\n"
                   "    body = kind + data\n"
                   "    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))\n"
                   "width, height = 4200, 4100\n"
                   "row = b'\\0' + b'\\xff\\0\\0' * (width // 2) + b'\\0\\0\\xff' * (width // 2)\n"
                   "open(sys.argv[1], 'wb').write(b'\\x89PNG\\r\\n\\x1a\\n'"
                   " + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))"
                   " + chunk(b'pHYs', struct.pack('>IIB', 5669, 5669, 1))"
                   " + chunk(b'IDAT', zlib.compress(row * height)) + chunk(b'IEND', b''))\n",
                   big});
    // 4200 × 4100 is 17,220,000 pixels. If the limit were raised past that, the picture would be
    // held whole and the checks below would no longer test streaming, so the test stops here.
    ASSERT_GT(4200LL * 4100, wholePicturePixels);
    const auto vipsPixel = [](const QString& file, int x, int y) {
        const QStringList parts =
            runToolOrFail("/usr/bin/vips", {"getpoint", file, QString::number(x), QString::number(y)})
                .split(' ', Qt::SkipEmptyParts);
        // getpoint prints one number per band. More than three parts are accepted, which leaves
        // room for an alpha band.
        return parts.size() >= 3 ? QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()) : QColor();
    };
    const auto vipsSize = [](const QString& file) {
        return QSize(runToolOrFail("/usr/bin/vipsheader", {"-f", "width", file}).trimmed().toInt(),
                     runToolOrFail("/usr/bin/vipsheader", {"-f", "height", file}).trimmed().toInt());
    };

    struct Row {
        ImageType type;
        bool strip;
    };
    for (const Row row :
         {Row{ImageType::png, false}, Row{ImageType::jpeg, true}, Row{ImageType::tiff, false}}) {
        SCOPED_TRACE(preferredExtension(row.type).toStdString() + (row.strip ? " stripped" : ""));
        const QString output = path("big-out." + preferredExtension(row.type));
        ASSERT_EQ(m_codec.reencode(big, output, encodingOf(row.type, std::nullopt, row.strip)).status,
                  ImageCodingStatus::written);
        EXPECT_EQ(vipsSize(output), QSize(4200, 4100));
        // Bottom left and top right: together they show that the last rows arrived as well as the
        // first, and that the halves were not swapped.
        EXPECT_TRUE(near(vipsPixel(output, 10, 4090), red, 8));
        EXPECT_TRUE(near(vipsPixel(output, 4190, 10), blue, 8));
    }

    // A saver that codes the picture held whole refuses it, as does a strip that must turn it.
    const QString sideways = path("sideways.jpg");
    // The bracketed suffix is libvips' way of passing options to the saver; it is not part of the
    // file name.
    runToolOrFail("/usr/bin/vips", {"copy", big, sideways + "[Q=80]"});
    runToolOrFail(exiftool, {"-q", "-overwrite_original", "-Orientation#=6", sideways});
    struct Refused {
        QString source;
        ImageEncoding encoding;
    };
    // The first needs the picture whole because of its format. The second is a JPEG, which streams
    // when stripped above, but its orientation of 6 has to be worked into the pixels.
    for (const Refused& refused : {Refused{big, encodingOf(ImageType::heic)},
                                   Refused{sideways, encodingOf(ImageType::jpeg, std::nullopt, true)}}) {
        EXPECT_EQ(m_codec.reencode(refused.source, path("refused"), refused.encoding).status,
                  ImageCodingStatus::tooLarge);
        EXPECT_FALSE(QFileInfo::exists(path("refused")));
    }
    // The same sideways picture with the same strip succeeds once shrunk, so the refusal depends
    // on the size to be held and not on the size of the source.
    EXPECT_EQ(m_codec.reencode(sideways, path("shrunk.jpg"), encodingOf(ImageType::jpeg, 100.0, true)).status,
              ImageCodingStatus::written);

    // Streamed, a damaged source and a failed write are still told apart.
    const QString cut = path("cut-big.png");
    // Keeps the first half of the file's bytes: the header is intact and still states 4100 rows,
    // but the data ends early.
    runToolOrFail("/bin/sh", {"-c", "head -c $(($(stat -c %s \"$0\") / 2)) \"$0\" > \"$1\"", big, cut});
    EXPECT_EQ(m_codec.reencode(cut, path("cut-out.png"), encodingOf(ImageType::png)).status,
              ImageCodingStatus::damaged);
    EXPECT_FALSE(QFileInfo::exists(path("cut-out.png")));
    {
        // With a sound source and a limit of 4096 bytes the failure must be put down to the
        // destination, with the system's reason, just as for pictures held whole.
        const vumo::test::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.applied());
        const auto result = m_codec.reencode(big, path("full.png"), encodingOf(ImageType::png));
        EXPECT_EQ(result.status, ImageCodingStatus::unwritable);
        EXPECT_EQ(result.reason.toStdString(), QString::fromLocal8Bit(std::strerror(EFBIG)).toStdString());
    }
    EXPECT_FALSE(QFileInfo::exists(path("full.png")));

    // A page is drawn from a picture shrunk to what is held whole, and keeps the picture's size.
    const auto page = decodePage(big);
    ASSERT_TRUE(page);
    EXPECT_LE(qint64(page->image.width()) * page->image.height(), wholePicturePixels);
    // Pixels × 72 / dpi is the size in points: 4200 pixels at 144 dpi make 2100, and 4100 make
    // 2050. Shrinking the picture must therefore lower its dpi in step. One point of slack covers
    // the rounding to whole pixels.
    EXPECT_NEAR(page->image.width() * 72.0 / page->dotsPerInch, 4200 * 72.0 / 144, 1);
    EXPECT_NEAR(page->image.height() * 72.0 / page->dotsPerInch, 4100 * 72.0 / 144, 1);
    EXPECT_TRUE(near(page->image.pixelColor(5, page->image.height() - 5), red, 8));
    EXPECT_TRUE(near(page->image.pixelColor(page->image.width() - 5, 5), blue, 8));
    EXPECT_TRUE(std::holds_alternative<ImageCodingStatus>(m_codec.decodeUpright(cut)));
}

TEST_F(ImageCodecOnVips, DecodesUprightWithTheFilesResolution) {
    struct Row {
        const char* name;
        QStringList options;
        double dotsPerInch;
        bool lossless;
    };
    // The unit is given with the number, so 300 is not taken as pixels per centimetre.
    const QStringList at300{"-units", "PixelsPerInch", "-density", "300"};
    // Files that state no resolution are expected to read as 72. JPEG and WebP count as lossy;
    // PNG, TIFF, GIF and BMP as lossless.
    const Row rows[] = {
        {"plain.jpg", {}, 72, false},    {"dense.jpg", at300, 300, false}, {"dense.png", at300, 300, true},
        {"plain.png", {}, 72, true},     {"dense.tiff", at300, 300, true}, {"plain.gif", {}, 72, true},
        {"dense.bmp", at300, 300, true}, {"plain.webp", {}, 72, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // WebP from Google's own encoder, the rest from ImageMagick.
        const QString file = path(row.name);
        const bool webp = file.endsWith(".webp");
        // For WebP this makes a PNG for cwebp to encode; in the other rows it is the very file
        // that is decoded.
        const QString made = plain(webp ? "for-webp.png" : row.name, "rgb(0,0,255)", "30x20", row.options);
        if (webp) {
            runToolOrFail("/usr/bin/cwebp", {"-quiet", "-q", "95", made, "-o", file});
        }
        const auto page = decodePage(file);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->image.size(), QSize(30, 20));
        // Some formats store whole pixels per metre: 300 dpi becomes 11811, which reads back as
        // 299.9994, so an exact comparison would fail.
        EXPECT_NEAR(page->dotsPerInch, row.dotsPerInch, 0.1);
        EXPECT_EQ(page->lossless, row.lossless);
        EXPECT_TRUE(near(page->image.pixelColor(3, 3), blue, 4)) << describe(page->image.pixelColor(3, 3));
    }

    const QString heic = path("plain.heic");
    runToolOrFail("/usr/bin/heif-enc", {"-q", "90", plain("for-heic.png", "red", "32x16"), "-o", heic});
    const auto fromHeic = decodePage(heic);
    ASSERT_TRUE(fromHeic);
    EXPECT_EQ(fromHeic->dotsPerInch, 72);
    EXPECT_FALSE(fromHeic->lossless);
    EXPECT_EQ(fromHeic->image.size(), QSize(32, 16));

    // Written files state the resolution read, or the 72 readers assume for none, as ImageMagick sees.
    struct Again {
        QString source;
        ImageType type;
        double dotsPerInch;
    };
    // plain.gif and dense.png were left in the directory by the loop above, so this part has to
    // come after it and relies on those row names.
    for (const Again& again :
         {Again{richJpeg(), ImageType::png, 72}, Again{richJpeg(), ImageType::tiff, 72},
          Again{path("plain.gif"), ImageType::jpeg, 72}, Again{path("dense.png"), ImageType::jpeg, 300}}) {
        SCOPED_TRACE(QFileInfo(again.source).fileName().toStdString() + " to " +
                     preferredExtension(again.type).toStdString());
        const QString output = path("again." + preferredExtension(again.type));
        ASSERT_EQ(m_codec.reencode(again.source, output, encodingOf(again.type)).status,
                  ImageCodingStatus::written);
        // Formats differ in the unit they store, so ImageMagick is told to report pixels per inch
        // before the number is compared.
        EXPECT_NEAR(
            runToolOrFail(convert, {output, "-units", "PixelsPerInch", "-format", "%x", "info:"}).toDouble(),
            again.dotsPerInch, 0.1);
    }

    const auto upright = decodePage(richJpeg());
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->image.size(), QSize(80, 120));
    // The two samples lie near the top and the bottom edge, rows 3 and 116 of 120, and show that
    // the turn went clockwise: the other way would put blue on top.
    EXPECT_TRUE(near(upright->image.pixelColor(40, 3), red, 40));
    EXPECT_TRUE(near(upright->image.pixelColor(40, 116), blue, 40));
    EXPECT_EQ(upright->dotsPerInch, 72);
}

} // namespace
