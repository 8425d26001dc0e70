#include "support/OcrText.h"

#include "support/RunTool.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace vumo::test {

namespace {

// Three times larger: the notch's 8 to 13 px type is too small for tesseract as drawn, and at four
// times it misreads digits.
constexpr int scale = 3;
// Tesseract finds no text that touches the edge of the picture.
constexpr int margin = 10;

// The crop in grey, dark text on a white ground, from darkest ink to ground over the whole range.
QImage darkOnLight(const QImage& crop) {
    QImage grey = crop.convertToFormat(QImage::Format_Grayscale8);
    std::array<int, 256> counts{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            ++counts[line[x]];
        }
    }
    // The ground is the commonest shade; text on a dark ground is turned round.
    const int ground = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    if (ground < 128) {
        grey.invertPixels();
    }
    const int paper = ground < 128 ? 255 - ground : ground;
    int ink = paper;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        ink = std::min(ink, static_cast<int>(*std::min_element(line, line + grey.width())));
    }
    const int range = std::max(1, paper - ink);
    for (int y = 0; y < grey.height(); ++y) {
        uchar* line = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            line[x] = static_cast<uchar>(std::clamp((line[x] - ink) * 255 / range, 0, 255));
        }
    }
    return grey;
}

// The crop made readable and saved for tesseract: dark on light, enlarged `scale` times, with a white
// margin. Empty, and a failure of the running test, when it cannot be written.
QString preparedPage(const QImage& shot, const QRect& inside, const QTemporaryDir& folder) {
    const QImage text = darkOnLight(shot.copy(inside))
                            .scaled(inside.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage page(text.size() + QSize(2 * margin, 2 * margin), QImage::Format_Grayscale8);
    page.fill(Qt::white);
    for (int y = 0; y < text.height(); ++y) {
        std::copy_n(text.constScanLine(y), text.width(), page.scanLine(y + margin) + margin);
    }
    const QString path = folder.filePath(QStringLiteral("text.png"));
    if (!folder.isValid() || !page.save(path)) {
        ADD_FAILURE() << "Cannot write the picture for tesseract to " << path.toStdString();
        return {};
    }
    return path;
}

// Tesseract's output for the crop with the given page segmentation and output arguments.
QString tesseract(const QImage& shot, const QRect& area, const QStringList& arguments) {
    const QRect inside = area & shot.rect();
    if (inside.isEmpty()) {
        ADD_FAILURE() << "Nothing of the shot to read in " << area.x() << "," << area.y() << " "
                      << area.width() << "x" << area.height();
        return {};
    }
    QTemporaryDir folder;
    const QString path = preparedPage(shot, inside, folder);
    if (path.isEmpty()) {
        return {};
    }
    // One thread: ctest runs several tests at once, and tesseract's threads only slow them all down.
    return runToolOrFail(QStringLiteral("/usr/bin/env"),
                         QStringList{QStringLiteral("OMP_THREAD_LIMIT=1"),
                                     QStringLiteral("/usr/bin/tesseract"), path, QStringLiteral("-")} +
                             arguments);
}

} // namespace

QString ocrText(const QImage& shot, const QRect& area) {
    const QString read = tesseract(shot, area, {QStringLiteral("--psm"), QStringLiteral("6")});
    QStringList lines;
    for (const QString& line : read.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) {
            lines << line.simplified();
        }
    }
    return lines.join(QLatin1Char('\n'));
}

std::vector<OcrWord> ocrWordBoxes(const QImage& shot, const QRect& area) {
    const QRect inside = area & shot.rect();
    const QString table =
        tesseract(shot, area, {QStringLiteral("--psm"), QStringLiteral("11"), QStringLiteral("tsv")});
    std::vector<OcrWord> words;
    // Columns: level page block paragraph line word left top width height confidence text.
    for (const QString& line : table.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 12 || fields[0] != QLatin1String("5") || fields[11].trimmed().isEmpty()) {
            continue;
        }
        const QRect box((fields[6].toInt() - margin) / scale, (fields[7].toInt() - margin) / scale,
                        fields[8].toInt() / scale, fields[9].toInt() / scale);
        words.push_back({fields[11].trimmed(), box.translated(inside.topLeft())});
    }
    return words;
}

std::optional<QPoint> findPhrase(const QImage& shot, const QRect& area, const QString& phrase) {
    const QStringList wanted = ocrWords(phrase).toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Symbols and punctuation read as words of their own; they are not compared.
    std::vector<OcrWord> words = ocrWordBoxes(shot, area);
    std::erase_if(words, [](const OcrWord& word) { return ocrWords(word.text).isEmpty(); });
    for (std::size_t first = 0; !wanted.isEmpty() && first + wanted.size() <= words.size(); ++first) {
        QRect box;
        bool matches = true;
        for (qsizetype i = 0; i < wanted.size() && matches; ++i) {
            const OcrWord& word = words[first + static_cast<std::size_t>(i)];
            matches = ocrWords(word.text).toLower() == wanted[i];
            box |= word.box;
        }
        if (matches) {
            return box.center();
        }
    }
    return std::nullopt;
}

QString foldedText(const QString& text) {
    return text.simplified().toLower();
}

std::string readFolded(const QImage& shot, const QRect& area) {
    return foldedText(ocrText(shot, area)).toStdString();
}

QString ocrWords(const QString& text) {
    QString kept;
    for (const QChar c : text) {
        kept += c.isLetterOrNumber() ? c : QLatin1Char(' ');
    }
    return kept.simplified();
}

} // namespace vumo::test
