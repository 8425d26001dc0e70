/*
 * Checks that a JPEG is one of the plain kinds and copies it without its metadata segments, noting
 * width, height and component count on the way. One pass walks marker by marker: segments with a
 * length are kept or skipped whole, and coded data after a scan header is copied up to the next
 * marker. The result is returned only at the end-of-image marker after a frame header, so
 * truncated input gives nothing and bytes after that marker are left out.
 */
#include "VumoPlatform/documents/EmbeddableJpeg.h"

namespace vumo::platform {

namespace {

constexpr unsigned char markerStart = 0xFF;
constexpr unsigned char startOfImage = 0xD8;
constexpr unsigned char endOfImage = 0xD9;
constexpr unsigned char startOfScan = 0xDA;
constexpr unsigned char comment = 0xFE;

unsigned char at(const QByteArray& bytes, qsizetype index) {
    return static_cast<unsigned char>(bytes[index]);
}

int bigEndian16(const QByteArray& bytes, qsizetype index) {
    return (at(bytes, index) << 8) | at(bytes, index + 1);
}

bool isRestart(unsigned char marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// Application segments but JFIF's (APP0) and Adobe's colour transform (APP14), and comments.
bool isDropped(unsigned char marker) {
    return (marker >= 0xE1 && marker <= 0xEF && marker != 0xEE) || marker == comment;
}

// Baseline and extended (SOF1) or progressive (SOF2) Huffman coding: what PDF readers decode.
bool isReadableFrame(unsigned char marker) {
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
}

// Any other start of frame: lossless, hierarchical or arithmetic coding.
bool isOtherFrame(unsigned char marker) {
    // 0xC4, 0xC8 and 0xCC lie in this range but are not frame headers: C4 and CC carry Huffman
    // tables and arithmetic conditioning, and C8 is reserved.
    return marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

std::optional<EmbeddableJpeg> embeddableJpeg(const QByteArray& file) {
    const qsizetype size = file.size();
    if (size < 4 || at(file, 0) != markerStart || at(file, 1) != startOfImage) {
        return std::nullopt;
    }
    EmbeddableJpeg jpeg;
    jpeg.bytes.reserve(size);
    jpeg.bytes.append(file.constData(), 2);
    qsizetype position = 2;
    bool framed = false;
    while (position < size) {
        if (at(file, position) != markerStart) {
            return std::nullopt;
        }
        // Any number of fill bytes may come before a marker.
        while (position < size && at(file, position) == markerStart) {
            ++position;
        }
        if (position >= size) {
            return std::nullopt;
        }
        const unsigned char marker = at(file, position);
        // Only the last fill byte is kept as the marker's 0xFF: in FF FF FF DB the copy starts at
        // the third byte.
        const qsizetype segmentStart = position - 1;
        ++position;
        if (marker == endOfImage) {
            if (!framed) {
                return std::nullopt;
            }
            jpeg.bytes.append('\xFF').append('\xD9');
            return jpeg;
        }
        // Restart markers and 0x01 stand alone, with no length after them to read.
        if (isRestart(marker) || marker == 0x01) {
            jpeg.bytes.append('\xFF').append(static_cast<char>(marker));
            continue;
        }
        if (position + 2 > size) {
            return std::nullopt;
        }
        const int length = bigEndian16(file, position);
        // The length counts its own two bytes, so 2 is an empty segment and anything less is
        // malformed.
        if (length < 2 || position + length > size) {
            return std::nullopt;
        }
        if (isOtherFrame(marker)) {
            return std::nullopt;
        }
        // The component count sits at offset 7 from the length field, hence the minimum of 8
        // bytes; a second frame header is refused.
        if (isReadableFrame(marker)) {
            // Precision, height, width, components.
            if (length < 8 || framed) {
                return std::nullopt;
            }
            const int precision = at(file, position + 2);
            jpeg.height = bigEndian16(file, position + 3);
            jpeg.width = bigEndian16(file, position + 5);
            jpeg.components = at(file, position + 7);
            if (precision != 8 || jpeg.width == 0 || jpeg.height == 0 ||
                (jpeg.components != 1 && jpeg.components != 3)) {
                return std::nullopt;
            }
            framed = true;
        }
        position += length;
        if (!isDropped(marker)) {
            jpeg.bytes.append(file.constData() + segmentStart, position - segmentStart);
        }
        if (marker != startOfScan) {
            continue;
        }
        if (!framed) {
            return std::nullopt;
        }
        // The coded data runs to the next marker: a 0xFF in it is followed by a stuffed 0 or a
        // restart marker.
        const qsizetype dataStart = position;
        while (position + 1 < size) {
            if (at(file, position) != markerStart) {
                ++position;
                continue;
            }
            const unsigned char next = at(file, position + 1);
            // FF 00 and FF D0 to FF D7 are stepped over as pairs and stay in the copied range; any
            // other pair, such as FF D9, ends the data with position on its 0xFF for the outer
            // loop.
            if (next == 0 || isRestart(next)) {
                position += 2;
                continue;
            }
            break;
        }
        if (position + 1 >= size) {
            return std::nullopt;
        }
        jpeg.bytes.append(file.constData() + dataStart, position - dataStart);
    }
    return std::nullopt;
}

} // namespace vumo::platform
