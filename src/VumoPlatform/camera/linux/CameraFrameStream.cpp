#include "VumoPlatform/camera/linux/CameraFrameStream.h"

#include <cstring>

namespace vumo::platform {

namespace {

// A header line is short; more bytes than this without a line break are not the helper's.
constexpr qsizetype longestHeader = 64;

} // namespace

CameraFrameStream::CameraFrameStream(int edge)
    : m_edge(edge), m_frameBytes(edge > 0 ? std::size_t(edge) * std::size_t(edge) * 4 : 0) {
    if (m_frameBytes == 0) {
        m_state = State::broken;
    }
}

void CameraFrameStream::readHeader() {
    const qsizetype end = m_pending.indexOf('\n');
    if (end < 0) {
        if (m_pending.size() > longestHeader) {
            m_state = State::broken;
        }
        return;
    }
    const QByteArray expected = "vumo-camera " + QByteArray::number(m_edge);
    m_state = m_pending.left(end) == expected ? State::streaming : State::broken;
    m_pending.remove(0, end + 1);
}

std::optional<QImage> CameraFrameStream::append(const char* data, std::size_t size) {
    if (m_state == State::broken) {
        return std::nullopt;
    }
    m_pending.append(data, qsizetype(size));
    if (m_state == State::waiting) {
        readHeader();
        if (m_state != State::streaming) {
            if (m_state == State::broken) {
                m_pending.clear();
            }
            return std::nullopt;
        }
    }
    const auto frameBytes = qsizetype(m_frameBytes);
    const qsizetype whole = m_pending.size() / frameBytes;
    if (whole == 0) {
        return std::nullopt;
    }
    // RGB32 is opaque BGRA in memory on a little-endian machine: the helper's bytes as they are.
    const qsizetype newest = (whole - 1) * frameBytes;
    QImage picture(m_edge, m_edge, QImage::Format_RGB32);
    for (int row = 0; row < m_edge; ++row) {
        std::memcpy(picture.scanLine(row), m_pending.constData() + newest + qsizetype(row) * m_edge * 4,
                    std::size_t(m_edge) * 4);
    }
    m_pending.remove(0, whole * frameBytes);
    return picture;
}

} // namespace vumo::platform
