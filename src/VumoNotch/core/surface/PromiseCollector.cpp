/*
 * Gathers answers from several promises under one lock and turns whichever comes first, the last
 * expected answer or the timeout, into one queued completion call. Both paths end in finish(),
 * where the first caller copies the results and later callers return early. The shared pointers
 * held by the timer's callback and by the queued call keep the collector alive meanwhile.
 */
#include "VumoNotch/core/surface/PromiseCollector.h"

#include <QCoreApplication>

#include <algorithm>

namespace vumo::app {

// m_expected reads the list's size before m_promised takes the list over; this relies on the
// header declaring them in that order. An empty list still expects one answer.
PromiseCollector::PromiseCollector(QStringList promised, platform::Scheduler& scheduler,
                                   Completion completion)
    : m_scheduler(scheduler), m_completion(std::move(completion)),
      m_expected(std::max(int(promised.size()), 1)), m_promised(std::move(promised)),
      m_answered(std::size_t(m_promised.size()), false) {}

std::shared_ptr<PromiseCollector> PromiseCollector::start(QStringList promised, kit::TimeInterval timeout,
                                                          platform::Scheduler& scheduler,
                                                          Completion completion) {
    std::shared_ptr<PromiseCollector> collector(
        new PromiseCollector(std::move(promised), scheduler, std::move(completion)));
    const auto id = scheduler.scheduleOnce(timeout, [collector] { collector->finish(); });
    const std::lock_guard lock(collector->m_lock);
    collector->m_timeout = id;
    return collector;
}

void PromiseCollector::deliver(int index, const std::optional<QString>& path) {
    bool complete = false;
    {
        const std::lock_guard lock(m_lock);
        const bool known = index >= 0 && index < int(m_answered.size());
        if (known && m_answered[std::size_t(index)]) {
            return;
        }
        if (known) {
            m_answered[std::size_t(index)] = true;
        }
        // An index out of range counts too: with no names m_expected is 1, so deliver(0, path)
        // completes the collection.
        ++m_delivered;
        if (path) {
            m_urls.append(QUrl::fromLocalFile(*path));
            if (known) {
                // An emptied name marks the file as delivered; finish() reports the names still
                // left.
                m_promised[index].clear();
            }
        }
        complete = m_delivered >= m_expected;
    }
    // finish() takes the same non-recursive mutex, so it may only be called once the block above
    // has released it.
    if (complete) {
        finish();
    }
}

void PromiseCollector::finish() {
    QList<QUrl> urls;
    QStringList undelivered;
    {
        const std::lock_guard lock(m_lock);
        if (m_finished) {
            return;
        }
        m_finished = true;
        urls = m_urls;
        for (const QString& name : m_promised) {
            if (!name.isEmpty()) {
                undelivered.append(name);
            }
        }
    }
    // The main thread also owns the timer; cancelling it there lets the collector go.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = shared_from_this(), urls, undelivered] {
            self->m_scheduler.cancel(self->m_timeout);
            if (self->m_completion) {
                self->m_completion(urls, undelivered);
            }
        },
        Qt::QueuedConnection);
}

} // namespace vumo::app
