#include "VumoNotch/core/surface/PromiseCollector.h"

#include <QCoreApplication>

#include <algorithm>

namespace vumo::app {

PromiseCollector::PromiseCollector(int expected, platform::Scheduler& scheduler, Completion completion)
    : m_scheduler(scheduler), m_completion(std::move(completion)), m_expected(std::max(expected, 1)) {}

std::shared_ptr<PromiseCollector> PromiseCollector::start(int expected, kit::TimeInterval timeout,
                                                          platform::Scheduler& scheduler,
                                                          Completion completion) {
    std::shared_ptr<PromiseCollector> collector(
        new PromiseCollector(expected, scheduler, std::move(completion)));
    const auto id = scheduler.scheduleOnce(timeout, [collector] { collector->finish(); });
    const std::lock_guard lock(collector->m_lock);
    collector->m_timeout = id;
    return collector;
}

void PromiseCollector::deliver(const std::optional<QString>& path) {
    bool complete = false;
    {
        const std::lock_guard lock(m_lock);
        ++m_delivered;
        if (path) {
            m_urls.append(QUrl::fromLocalFile(*path));
        }
        complete = m_delivered >= m_expected;
    }
    if (complete) {
        finish();
    }
}

void PromiseCollector::finish() {
    QList<QUrl> urls;
    {
        const std::lock_guard lock(m_lock);
        if (m_finished) {
            return;
        }
        m_finished = true;
        urls = m_urls;
    }
    // The main thread also owns the timer; cancelling it there lets the collector go.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = shared_from_this(), urls] {
            self->m_scheduler.cancel(self->m_timeout);
            if (self->m_completion) {
                self->m_completion(urls);
            }
        },
        Qt::QueuedConnection);
}

} // namespace vumo::app
