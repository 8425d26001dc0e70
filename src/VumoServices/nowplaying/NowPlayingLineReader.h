#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace vumo::services {

// Cuts the helper's output into lines at line feeds. Bytes after the last line feed wait for the
// read that completes them. A line that grows past the limit is thrown away up to its line feed, so
// a runaway helper cannot exhaust memory.
class NowPlayingLineReader {
public:
    static constexpr qsizetype defaultLimit = 32 * 1024 * 1024;

    struct Cut {
        std::vector<QByteArray> lines; // without their line feeds, empty ones included
        bool overflowed = false;       // a line went past the limit and is being discarded
    };

    explicit NowPlayingLineReader(qsizetype limit = defaultLimit) : m_limit(limit) {}

    Cut append(QByteArrayView chunk);
    // Forgets an unfinished line (the process that wrote it is gone); returns how many bytes it held.
    qsizetype dropUnfinished();

private:
    qsizetype m_limit;
    QByteArray m_buffer;
    bool m_discarding = false;
};

} // namespace vumo::services
