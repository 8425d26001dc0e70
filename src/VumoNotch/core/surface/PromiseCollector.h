#pragma once

#include "VumoKit/support/Date.h"
#include "VumoPlatform/runtime/Scheduler.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vumo::app {

// Gathers what one drop's promised files deliver. The completion runs once, on the main thread:
// with every file once all promises answered, or after the timeout with those that came by then
// (perhaps none), and the names of the promised files that did not come. A promise that fails counts
// as answered without a file; one that never answers,
// or whose receiver dropped its callback, is covered by the timeout, which keeps the collector alive
// until then. Files that arrive later are not reported. deliver() may be called from any thread.
class PromiseCollector final : public std::enable_shared_from_this<PromiseCollector> {
public:
    using Completion = std::function<void(const QList<QUrl>& urls, const QStringList& undelivered)>;

    // `promised` names the file of each promise, in order. Expects at least one answer; the timeout
    // starts at once. Create on the main thread.
    static std::shared_ptr<PromiseCollector> start(QStringList promised, kit::TimeInterval timeout,
                                                   platform::Scheduler& scheduler, Completion completion);
    PromiseCollector(const PromiseCollector&) = delete;
    PromiseCollector& operator=(const PromiseCollector&) = delete;

    // The promise at `index` answered, with the path of the file it wrote or none; a promise
    // answers once.
    void deliver(int index, const std::optional<QString>& path);
    // Reports what arrived so far, unless that happened already.
    void finish();

private:
    PromiseCollector(QStringList promised, platform::Scheduler& scheduler, Completion completion);

    platform::Scheduler& m_scheduler;
    Completion m_completion;
    std::mutex m_lock; // guards the six below
    int m_expected;
    QList<QUrl> m_urls;
    // The names of the promised files not delivered yet, by promise.
    QStringList m_promised;
    std::vector<bool> m_answered;
    int m_delivered = 0;
    bool m_finished = false;
    platform::Scheduler::TimerId m_timeout = 0;
};

} // namespace vumo::app
