#pragma once

#include <QByteArray>

#include <optional>

namespace vumo::platform {

// A JPEG file's own coded picture, ready to be placed in a PDF as it is (no decoding, no loss).
struct EmbeddableJpeg {
    // The file from its start to the end of its first picture, without the segments decoding does not
    // need: EXIF, XMP, IPTC, comments, colour profiles and other application data (JFIF's and Adobe's
    // segments stay, as they say how the colours are coded). What follows the first picture (a second
    // one, a preview) is left behind.
    QByteArray bytes;
    int width = 0;
    int height = 0;
    // 1 (grey) or 3 (colour).
    int components = 0;
};

// None when `file` is no complete JPEG picture, or is one a PDF cannot show as it is (four colour
// components, 12-bit samples, lossless or arithmetic coding).
std::optional<EmbeddableJpeg> embeddableJpeg(const QByteArray& file);

} // namespace vumo::platform
