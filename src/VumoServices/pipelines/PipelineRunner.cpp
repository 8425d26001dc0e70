#include "VumoServices/pipelines/PipelineRunner.h"

#include "VumoPlatform/files/FileNames.h"
#include "VumoServices/support/Logging.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace vumo::services {

namespace {

// Runs never wait for one another, and an undo's deletion never waits behind a long run, so the pool
// is not held to the number of cores.
constexpr int minimumWorkers = 8;

void deleteEntries(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            continue;
        }
        // A file that is already gone or cannot be removed must not keep the others.
        std::error_code ignored;
        std::filesystem::remove_all(platform::encodeFileName(platform::localFilePath(url)).toStdString(),
                                    ignored);
    }
}

} // namespace

QString PipelineResult::summary() const {
    if (produced.size() == 1) {
        return produced.front().adjusted(QUrl::StripTrailingSlash).fileName();
    }
    if (produced.size() > 1) {
        return QString::number(produced.size()) + QStringLiteral(" files");
    }
    return title;
}

PipelineRunner::PipelineRunner(PipelineRegistry registry, platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_registry(std::move(registry)), m_scheduler(scheduler) {
    m_pool.setMaxThreadCount(std::max(minimumWorkers, QThread::idealThreadCount()));
}

PipelineRunner::~PipelineRunner() {
    cancelClear();
    stop();
}

void PipelineRunner::stop() {
    m_stopping = true;
    m_pool.waitForDone();
}

std::vector<PipelineHandle> PipelineRunner::lanes(const QList<QUrl>& urls,
                                                  const std::optional<std::vector<kit::PipelineID>>& enabled,
                                                  const DropOptions& options) const {
    return m_registry.lanes(urls, enabled, options);
}

void PipelineRunner::run(PipelineHandle pipeline, const QList<QUrl>& urls, const QString& folder,
                         std::function<void(const QList<QUrl>&)> onFinish) {
    const std::uint64_t run = ++m_latestRun;
    const QString title = pipeline->title();
    cancelClear();
    setState({PipelineRunState::Running{title, 0, {}}});

    m_pool.start([this, handle = m_guard.handle(), run, title, pipeline = std::move(pipeline), urls, folder,
                  onFinish = std::move(onFinish)]() mutable {
        const ProgressReporter progress{[this, handle, run, title](double fraction, const QString& detail) {
                                            handle.postToMain([this, run, title, fraction, detail] {
                                                showProgress(run, title, fraction, detail);
                                            });
                                        },
                                        &m_stopping};
        PipelineOutcome outcome;
        try {
            outcome = pipeline->run(urls, folder, progress);
        } catch (const std::exception& error) {
            // Nothing may escape a pool thread; the user sees what went wrong instead.
            qCWarning(servicesLog) << "File action" << title << "threw:" << error.what();
            outcome = PipelineFailure{PipelineError::toolFailed(QString::fromLocal8Bit(error.what()))};
        }
        // A run that ended as it was given up keeps nothing, not even what it completed meanwhile.
        if (m_stopping) {
            if (const auto* produced = std::get_if<QList<QUrl>>(&outcome)) {
                deleteEntries(*produced);
            }
            return;
        }
        handle.postToMain([this, pipeline = std::move(pipeline), outcome = std::move(outcome),
                           inputCount = static_cast<int>(urls.size()),
                           onFinish = std::move(onFinish)]() mutable {
            finish(pipeline, std::move(outcome), inputCount, onFinish);
        });
    });
}

void PipelineRunner::showProgress(std::uint64_t run, const QString& title, double fraction,
                                  const QString& detail) {
    // A report can arrive after its run ended, or come from a run that a later one has replaced on screen.
    if (run != m_latestRun || !std::holds_alternative<PipelineRunState::Running>(m_state.value)) {
        return;
    }
    setState({PipelineRunState::Running{title, fraction, detail}});
}

void PipelineRunner::finish(const PipelineHandle& pipeline, PipelineOutcome outcome, int inputCount,
                            const std::function<void(const QList<QUrl>&)>& onFinish) {
    if (auto* failure = std::get_if<PipelineFailure>(&outcome)) {
        setState({PipelineRunState::Failed{failureMessage(*failure)}});
        scheduleClear();
        return;
    }
    PipelineResult result{pipeline->id(), pipeline->title(), std::get<QList<QUrl>>(std::move(outcome)),
                          inputCount};
    const QList<QUrl> produced = result.produced;
    setUndoable(result);
    setState({PipelineRunState::Finished{std::move(result)}});
    // Scheduled before the callback, so that a run the callback starts cancels it.
    scheduleClear();
    if (onFinish) {
        onFinish(produced);
    }
}

void PipelineRunner::showFailure(const QString& message) {
    setState({PipelineRunState::Failed{message}});
    scheduleClear();
}

QList<QUrl> PipelineRunner::undo() {
    if (!m_undoable) {
        return {};
    }
    QList<QUrl> produced = m_undoable->produced;
    // An unzipped folder can be large: deleting it must not hold up the interface.
    m_pool.start([produced] { deleteEntries(produced); });
    setUndoable(std::nullopt);
    setState({PipelineRunState::Idle{}});
    cancelClear();
    return produced;
}

void PipelineRunner::waitForWork() {
    m_pool.waitForDone();
}

void PipelineRunner::setState(PipelineRunState state) {
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    emit stateChanged();
}

void PipelineRunner::setUndoable(std::optional<PipelineResult> result) {
    if (result == m_undoable) {
        return;
    }
    m_undoable = std::move(result);
    emit undoableChanged();
}

void PipelineRunner::scheduleClear() {
    cancelClear();
    m_clearTimer = m_scheduler.scheduleOnce(clearDelay, [this] {
        m_clearTimer = 0;
        setState({PipelineRunState::Idle{}});
        setUndoable(std::nullopt);
    });
}

void PipelineRunner::cancelClear() {
    if (m_clearTimer != 0) {
        m_scheduler.cancel(m_clearTimer);
        m_clearTimer = 0;
    }
}

} // namespace vumo::services
