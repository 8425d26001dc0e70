#pragma once

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <optional>

namespace vumo::platform {

// Reads what the camera helper writes: the line "vumo-camera <edge>", then pictures of the agreed
// edge, one after another, as opaque 4-byte BGRA pixels row by row. Bytes come in pieces of any size.
class CameraFrameStream {
public:
    enum class State {
        // Before the header line.
        waiting,
        streaming,
        // The output is not the helper's, or not at the agreed edge: nothing more is read.
        broken,
    };

    explicit CameraFrameStream(int edge);

    // Takes the next bytes; answers the newest picture they complete, skipping older whole ones
    // (only the newest is ever drawn). Keeps the bytes of an unfinished picture for the next call.
    std::optional<QImage> append(const char* data, std::size_t size);
    State state() const { return m_state; }

private:
    void readHeader();

    int m_edge;
    std::size_t m_frameBytes;
    State m_state = State::waiting;
    QByteArray m_pending;
};

} // namespace vumo::platform
