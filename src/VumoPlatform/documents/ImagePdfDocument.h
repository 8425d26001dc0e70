#pragma once

#include "VumoPlatform/images/ImageCodec.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <atomic>
#include <optional>

namespace vumo::platform {

// A PDF with one page per picture, each page the picture's size at its resolution (pixels × 72 ÷ dpi
// points) with no margins. A JPEG that can be shown as stored keeps its own coded picture (without its
// metadata); other pictures stored without loss stay lossless, the rest are coded as JPEG. Any thread;
// one document is used by one thread at a time. Given `stopRequested`, a page being coded without loss
// fails within moments once it is set.
class ImagePdfDocument {
public:
    explicit ImagePdfDocument(const QString& path, const std::atomic<bool>* stopRequested = nullptr);

    // None when the page was added; else why not: the system's one-line reason when a write failed,
    // empty for a picture that cannot be drawn.
    std::optional<QString> addPage(const PageImage& page);
    // Completes the file, with the same answer. A document never finished leaves a partial file that
    // the caller removes.
    std::optional<QString> finish();

private:
    // Write the next object, numbered in order from 3 (1 and 2 are the catalogue and the page tree), and
    // give its number, 0 when it could not be written. A stream's dictionary comes without its end,
    // which follows the stream's length.
    int writeObject(const QByteArray& dictionary);
    int writeStream(const QByteArray& openDictionary, const QByteArray& stream);
    int writeImage(const QImage& pixels, bool lossless, int softMask);
    bool write(const QByteArray& bytes);
    std::optional<QString> failure() const;

    QFile m_file;
    bool m_started = false;
    qint64 m_offset = 0;
    // Where each object starts, by its number less one.
    QList<qint64> m_objectOffsets;
    QList<int> m_pages;
    const std::atomic<bool>* m_stopRequested;
};

} // namespace vumo::platform
