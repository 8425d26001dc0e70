#pragma once

#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoServices/pipelines/PipelineRegistry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace vumo::services {

// A run that succeeded.
struct PipelineResult {
    kit::PipelineID pipeline = kit::PipelineID::compressImage;
    // The pipeline's title when the run ended.
    QString title;
    // Every file and folder the run wrote, in the order the pipeline gave them.
    QList<QUrl> produced;
    int inputCount = 0;

    // The one produced file's name, "<n> files", or the title when nothing was written.
    QString summary() const;

    friend bool operator==(const PipelineResult&, const PipelineResult&) = default;
};

// What the pipeline banner shows.
struct PipelineRunState {
    struct Running {
        QString title;
        double fraction = 0;
        QString detail;
        friend bool operator==(const Running&, const Running&) = default;
    };
    struct Finished {
        PipelineResult result;
        friend bool operator==(const Finished&, const Finished&) = default;
    };
    struct Failed {
        QString message;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    struct Idle {
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    using Value = std::variant<Running, Finished, Failed, Idle>;

    Value value = Idle{};

    friend bool operator==(const PipelineRunState&, const PipelineRunState&) = default;
};

// Runs file actions off the main thread, shows how far the latest one got, keeps the last success for
// undo and returns to rest 6 s after a run ends. Runs may overlap: none waits for or stops another,
// and the one that ends last decides what is shown. Going, it gives up the runs under way. Main thread
// only.
class PipelineRunner : public QObject {
    Q_OBJECT

public:
    static constexpr kit::TimeInterval clearDelay = 6.0;

    PipelineRunner(PipelineRegistry registry, platform::Scheduler& scheduler, QObject* parent = nullptr);
    ~PipelineRunner() override;

    const PipelineRunState& state() const { return m_state; }
    const std::optional<PipelineResult>& undoable() const { return m_undoable; }
    const PipelineRegistry& registry() const { return m_registry; }

    std::vector<PipelineHandle> lanes(const QList<QUrl>& urls,
                                      const std::optional<std::vector<kit::PipelineID>>& enabled,
                                      const DropOptions& options) const;

    // Starts `pipeline` on `urls` into `folder` and returns at once. `onFinish` gets the produced files
    // on the main thread when the run succeeds.
    void run(PipelineHandle pipeline, const QList<QUrl>& urls, const QString& folder,
             std::function<void(const QList<QUrl>&)> onFinish = {});

    // Shows `message` as a failed run's, for a failure beside the runs (a file the Tray could not take).
    void showFailure(const QString& message);

    // Returns to rest at once and deletes what the last successful run wrote off the main thread.
    // Gives all of those files, also any that cannot be deleted; empty when there was nothing to undo.
    QList<QUrl> undo();

    // Blocks until every run and deletion under way has ended; for tests. What they post back still
    // arrives through the event loop.
    void waitForWork();
    // Gives up every run under way and waits for them to end: each stops at its next check, a child
    // tool or a picture's decoding within moments, and leaves nothing it wrote behind. Nothing they
    // post back arrives, and later runs stop as soon as they start. For the quit.
    void stop();

signals:
    void stateChanged();
    void undoableChanged();

private:
    void setState(PipelineRunState state);
    void setUndoable(std::optional<PipelineResult> result);
    void showProgress(std::uint64_t run, const QString& title, double fraction, const QString& detail);
    void finish(const PipelineHandle& pipeline, PipelineOutcome outcome, int inputCount,
                const std::function<void(const QList<QUrl>&)>& onFinish);
    void scheduleClear();
    void cancelClear();

    PipelineRegistry m_registry;
    platform::Scheduler& m_scheduler;
    PipelineRunState m_state;
    std::optional<PipelineResult> m_undoable;
    platform::Scheduler::TimerId m_clearTimer = 0;
    // Progress is shown only for the run started last.
    std::uint64_t m_latestRun = 0;
    std::atomic<bool> m_stopping = false;
    QThreadPool m_pool;
    platform::LifetimeGuard m_guard;
};

} // namespace vumo::services
