#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <string>

namespace vumo::test {

// Reads the text drawn in `area` of `shot` with tesseract. The crop is made dark on light whichever
// way round it was drawn, stretched to full contrast and enlarged, which is what lets tesseract read
// the small type of the notch. Returns the lines it read in reading order, or an empty text and a
// failure of the running test when tesseract does not run.
QString ocrText(const QImage& shot, const QRect& area);

// What two texts are compared by when one of them was read back: lower case, every run of white space
// (line breaks too) one space, nothing at either end.
QString foldedText(const QString& text);

// Letters, digits and single spaces, every other character a space: small symbols and punctuation
// do not read back reliably.
QString ocrWords(const QString& text);

// The folded text read in `area`, for comparing with a folded expectation in a test's message.
std::string readFolded(const QImage& shot, const QRect& area);

} // namespace vumo::test
