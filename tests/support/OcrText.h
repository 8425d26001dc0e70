#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vumo::test {

// Reads the text drawn in `area` of `shot` with tesseract. The crop is made dark on light whichever
// way round it was drawn, stretched to full contrast and enlarged, which is what lets tesseract read
// the small type of the notch. Returns the lines it read in reading order, or an empty text and a
// failure of the running test when tesseract does not run.
QString ocrText(const QImage& shot, const QRect& area);

// One word tesseract found, and where it lies in the shot.
struct OcrWord {
    QString text;
    QRect box;
};

// Every word read in `area` of `shot`, each with its box in the shot's coordinates.
std::vector<OcrWord> ocrWordBoxes(const QImage& shot, const QRect& area);
// The middle of the first run of words in `area` that reads as `phrase` (compared folded, letters and
// digits only), for a click; none when it is not there.
std::optional<QPoint> findPhrase(const QImage& shot, const QRect& area, const QString& phrase);

// What two texts are compared by when one of them was read back: lower case, every run of white space
// (line breaks too) one space, nothing at either end.
QString foldedText(const QString& text);

// Letters, digits and single spaces, every other character a space: small symbols and punctuation
// do not read back reliably.
QString ocrWords(const QString& text);

// The folded text read in `area`, for comparing with a folded expectation in a test's message.
std::string readFolded(const QImage& shot, const QRect& area);

} // namespace vumo::test
