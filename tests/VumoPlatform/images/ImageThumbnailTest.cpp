// Thumbnails of pictures made by ImageMagick, exiftool and libvips' own tool: the common types decoded
// by Qt, the rest by the picture module.
#include "VumoPlatform/images/ImageThumbnail.h"
#include "support/LoadedModules.h"
#include "support/RunTool.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace image_thumbnail_test {

using namespace vumo::platform;
using vumo::test::runToolOrFail;

namespace {

const QString convert = QStringLiteral("/usr/bin/convert");
const QString exiftool = QStringLiteral("/usr/bin/exiftool");
const QString vips = QStringLiteral("/usr/bin/vips");

// An sRGB colour well inside every profile used here, whose numbers in those profiles differ.
const QColor brick(200, 60, 40);

int distance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
}

std::string describe(const QColor& colour) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha())
        .toStdString();
}

class ImageThumbnail : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // 80 × 40, red on the left and blue on the right, in the format the name's extension says.
    QString redBlue(const QString& name, const QStringList& options = {}) {
        const QString file = path(name);
        runToolOrFail(convert,
                      QStringList{"-size", "40x40", "xc:red", "-size", "40x40", "xc:blue", "+append"} +
                          options + QStringList{file});
        return file;
    }

    // 8 × 8 of brick, stored as the numbers of `profile` (a libvips built-in) with that profile embedded.
    QString brickIn(const QString& name, const QString& profile) {
        if (!QFile::exists(path("brick.png"))) {
            runToolOrFail(convert, {"-size", "8x8", "xc:" + brick.name(), "PNG24:" + path("brick.png")});
        }
        runToolOrFail(vips,
                      {"icc_transform", path("brick.png"), path(name), profile, "--input-profile", "srgb"});
        return path(name);
    }

    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir m_dir;
};

TEST_F(ImageThumbnail, FitsTheBoxUprightAsEightBitSrgb) {
    struct Probe {
        QPoint at;
        QColor colour;
    };
    struct Row {
        const char* what;
        std::function<QString()> make;
        int edge;
        QSize size;
        std::vector<Probe> probes;
        // The colour numbers as stored differ from the ones shown: a thumbnail that skipped the
        // profile would fail.
        bool storedOtherwise = false;
    };
    const std::vector<Row> rows{
        // Orientation 6: shown turned a quarter clockwise, so the red left half on top.
        {"sideways jpeg",
         [this] {
             const QString file = redBlue("sideways.jpg", {"-quality", "95"});
             runToolOrFail(exiftool, {"-q", "-overwrite_original", "-Orientation#=6", file});
             return file;
         },
         20,
         {10, 20},
         {{{5, 3}, Qt::red}, {{5, 16}, Qt::blue}}},
        {"large png",
         [this] { return redBlue("large.png"); },
         20,
         {20, 10},
         {{{3, 5}, Qt::red}, {{16, 5}, Qt::blue}}},
        {"small png",
         [this] { return redBlue("small.png"); },
         200,
         {80, 40},
         {{{3, 5}, Qt::red}, {{76, 5}, Qt::blue}}},
        {"gif",
         [this] { return redBlue("pic.gif"); },
         20,
         {20, 10},
         {{{3, 5}, Qt::red}, {{16, 5}, Qt::blue}}},
        // Sixteen bits a channel, half transparent: eight bits come out, transparency kept.
        {"16-bit png with alpha",
         [this] {
             runToolOrFail(convert, {"-size", "20x10", "xc:none", "-fill", "red", "-draw",
                                     "rectangle 10,0 19,9", "-depth", "16", "PNG64:" + path("deep.png")});
             return path("deep.png");
         },
         40,
         {20, 10},
         {{{3, 5}, QColor(0, 0, 0, 0)}, {{15, 5}, Qt::red}}},
        {"display p3 png", [this] { return brickIn("p3.png", "p3"); }, 4, {4, 4}, {{{2, 2}, brick}}, true},
        {"display p3 jpeg",
         [this] { return brickIn("p3.jpg[Q=98]", "p3").chopped(6); },
         4,
         {4, 4},
         {{{2, 2}, brick}},
         true},
        // Qt applies no CMYK profile: libvips does.
        {"cmyk jpeg",
         [this] { return brickIn("cmyk.jpg[Q=98]", "cmyk").chopped(6); },
         4,
         {4, 4},
         {{{2, 2}, brick}},
         true},
        // Not a type Qt reads here.
        {"tiff",
         [this] { return redBlue("pic.tiff"); },
         20,
         {20, 10},
         {{{3, 5}, Qt::red}, {{16, 5}, Qt::blue}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString file = row.make();
        if (row.storedOtherwise) {
            const QColor stored = QImage(file).pixelColor(2, 2);
            ASSERT_GT(distance(stored, brick), 12) << describe(stored);
        }
        const auto thumbnail = imageThumbnail(file, row.edge);
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->size(), row.size);
        EXPECT_TRUE(thumbnail->format() == QImage::Format_RGB888 ||
                    thumbnail->format() == QImage::Format_RGBA8888)
            << thumbnail->format();
        for (const Probe& probe : row.probes) {
            const QColor seen = thumbnail->pixelColor(probe.at);
            // A fully clear pixel's colour means nothing.
            const QColor compared = probe.colour.alpha() == 0 && seen.alpha() == 0 ? probe.colour : seen;
            EXPECT_LE(distance(compared, probe.colour), 8)
                << "at " << probe.at.x() << "," << probe.at.y() << ": " << describe(seen);
        }
    }
}

TEST_F(ImageThumbnail, DamagedFilesGiveNone) {
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    const QByteArray garbage = QByteArray(600, '\x5a');
    const QString whole = redBlue("whole.png");
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString files[] = {
        write("empty.png", {}),
        write("garbage.png", png + garbage),
        write("garbage.jpg", QByteArray::fromHex("ffd8ffe0") + garbage),
        write("garbage.gif", QByteArrayLiteral("GIF89a") + garbage),
        write("garbage.bmp", QByteArrayLiteral("BM") + garbage),
        // A header and no pixels at all.
        write("headless.png", bytes.left(33)),
    };
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(imageThumbnail(file, 20));
    }
    EXPECT_FALSE(imageThumbnail(whole, 0));
}

// Every way PNG stores its pixels (each colour type at each bit depth it allows), GIF and BMP come
// out as libvips' own tool shows the same file: same size, the same picture.
TEST_F(ImageThumbnail, EveryStorageOfTheCommonTypesLooksAsLibvipsShowsIt) {
    const QStringList halves{"-size", "150x300", "xc:red", "-size", "150x300", "xc:blue", "+append"};
    const QStringList grey{"-size",     "100x300", "xc:white", "-size",    "100x300",
                           "xc:gray50", "-size",   "100x300",  "xc:black", "+append"};
    const QStringList halfClear{"-size", "150x300", "xc:none", "-size", "150x300", "xc:red", "+append"};
    const QStringList greyHalfClear =
        grey + QStringList{"(",       "-size",    "150x300",      "xc:white",  "-size",
                           "150x300", "xc:black", "+append",      ")",         "-alpha",
                           "off",     "-compose", "copy-opacity", "-composite"};
    struct Row {
        const char* file;
        QStringList picture;
        QStringList options;
        // For PNG, the colour type and bit depth the file must hold.
        int colourType = -1;
        int bitDepth = -1;
        // ImageMagick's output format, where its options alone do not get there.
        QString as = {};
    };
    auto png = [](int colourType, int depth) {
        return QStringList{"-define", QStringLiteral("png:color-type=%1").arg(colourType), "-define",
                           QStringLiteral("png:bit-depth=%1").arg(depth)};
    };
    const std::vector<Row> rows{
        {"palette1-green.png", {"-size", "300x300", "xc:green"}, {}, 3, 1},
        {"palette1.png", halves, {"-define", "png:bit-depth=1"}, 3, 1, "PNG8:"},
        {"palette2.png", halves, png(3, 2), 3, 2},
        {"palette4.png", halves, png(3, 4), 3, 4},
        {"palette8.png", halves, png(3, 8), 3, 8},
        {"palette8-clear.png", halfClear, png(3, 8), 3, 8},
        {"grey1.png",
         {"-size", "150x300", "xc:white", "-size", "150x300", "xc:black", "+append"},
         png(0, 1),
         0,
         1},
        {"grey2.png", grey, png(0, 2), 0, 2},
        {"grey4.png", grey, png(0, 4), 0, 4},
        {"grey8.png", grey, png(0, 8), 0, 8},
        {"grey16.png", grey, png(0, 16), 0, 16},
        {"grey-alpha8.png", greyHalfClear, png(4, 8), 4, 8},
        {"grey-alpha16.png", greyHalfClear, png(4, 16), 4, 16},
        {"rgb8.png", halves, png(2, 8), 2, 8},
        {"rgb16.png", halves, png(2, 16), 2, 16},
        {"rgba8.png", halfClear, png(6, 8), 6, 8},
        {"rgba16.png", halfClear, png(6, 16), 6, 16},
        {"pic.gif", halves, {}},
        {"clear.gif", halfClear, {}},
        {"bilevel.bmp", halves, {"-type", "bilevel"}},
        {"palette.bmp", halves, {"-type", "palette"}},
        {"rgb.bmp", halves, {"-type", "truecolor"}},
        {"rgba.bmp", halfClear, {"-type", "truecoloralpha"}},
    };
    constexpr int edge = 64;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const QString file = path(QString::fromUtf8(row.file));
        runToolOrFail(convert, row.picture + row.options + QStringList{row.as + file});
        if (row.colourType >= 0) {
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            const QByteArray header = written.read(26);
            ASSERT_EQ(header.size(), 26);
            EXPECT_EQ(int(header[24]), row.bitDepth);
            EXPECT_EQ(int(header[25]), row.colourType);
        }
        const QString shown = path(QStringLiteral("vips-%1.png").arg(QString::fromUtf8(row.file)));
        runToolOrFail(vips, {"thumbnail", file, shown, QString::number(edge)});
        const QImage expected = QImage(shown).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const auto thumbnail = imageThumbnail(file, edge);
        if (expected.isNull() || !thumbnail || thumbnail->size() != expected.size()) {
            ADD_FAILURE() << "no thumbnail, or not of libvips' size";
            continue;
        }
        // Premultiplied, so that the colour of a nearly clear pixel counts as little as it shows. The two
        // scale with different filters, so edges differ a little; a picture read wrongly differs
        // everywhere.
        const QImage seen = thumbnail->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        double total = 0;
        int worst = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                const QRgb a = seen.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                total += d;
                worst = std::max(worst, d);
            }
        }
        const double mean = total / (seen.width() * seen.height());
        EXPECT_LT(mean, 4.0) << "worst " << worst << " at the first pixel " << describe(seen.pixelColor(0, 0))
                             << " for " << describe(expected.pixelColor(0, 0));
    }
}

// The common types need none of the picture module's libraries, which would stay in the process. Seen
// in a process of its own, which no other test has made load the module.
TEST_F(ImageThumbnail, CommonTypesLoadNoPictureModule) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child tells what went wrong, which a failure quotes.
    EXPECT_EXIT(
        {
            int status = 0;
            for (const QString& file : {redBlue("pic.png"), redBlue("pic.jpg"), redBlue("pic.gif"),
                                        redBlue("pic.bmp"), brickIn("p3.png", "p3")}) {
                if (!imageThumbnail(file, 20)) {
                    std::fprintf(stderr, "no thumbnail of %s\n", qPrintable(file));
                    status = 1;
                }
            }
            vumo::test::endChildWithoutCodecModules(status, m_dir);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

} // namespace image_thumbnail_test
