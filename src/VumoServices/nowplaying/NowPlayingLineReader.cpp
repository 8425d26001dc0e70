/*
 * Carries two things from one chunk to the next: the unfinished tail of a line, and whether the
 * rest of an oversized line is still being skipped.
 */
#include "VumoServices/nowplaying/NowPlayingLineReader.h"

namespace vumo::services {

NowPlayingLineReader::Cut NowPlayingLineReader::append(QByteArrayView chunk) {
    Cut cut;
    while (!chunk.isEmpty()) {
        const qsizetype feed = chunk.indexOf('\n');
        if (m_discarding) {
            if (feed < 0) {
                return cut;
            }
            m_discarding = false;
            chunk = chunk.sliced(feed + 1);
            continue;
        }
        if (feed < 0) {
            m_buffer.append(chunk);
            if (m_buffer.size() > m_limit) {
                m_buffer.clear();
                m_discarding = true;
                cut.overflowed = true;
            }
            return cut;
        }
        // The line feed is already in this chunk, so an oversized line ends here and no skipping
        // follows: with a limit of 10, 8 bytes held and a feed at 3 make 11.
        if (m_buffer.size() + feed > m_limit) {
            m_buffer.clear();
            cut.overflowed = true;
        } else {
            m_buffer.append(chunk.first(feed));
            cut.lines.push_back(std::move(m_buffer));
        }
        // A moved-from array has no promised content, so a fresh one starts the next line.
        m_buffer = QByteArray();
        chunk = chunk.sliced(feed + 1);
    }
    return cut;
}

qsizetype NowPlayingLineReader::dropUnfinished() {
    const qsizetype dropped = m_buffer.size();
    m_buffer = QByteArray();
    m_discarding = false;
    return dropped;
}

} // namespace vumo::services
