#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace vumo::bench {

// How long the main thread was kept from its event loop: the longest gap between the ticks of a
// 1 ms timer while the meter runs. Its clock also times what the figure scripts report.
class StallMeter {
public:
    StallMeter() {
        m_clock.start();
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(1);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }

    // Measures afresh from now.
    void start() {
        m_last = m_clock.nsecsElapsed();
        m_longest = 0;
        m_ticks.start();
    }
    // Counts the gap since the last tick too: a stall that ends just before the meter stops would
    // otherwise be missed.
    void stop() {
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        m_ticks.stop();
    }

    qint64 nowNs() const { return m_clock.nsecsElapsed(); }
    double longestMs() const { return double(m_longest) / 1e6; }

private:
    QElapsedTimer m_clock;
    QTimer m_ticks;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace vumo::bench
