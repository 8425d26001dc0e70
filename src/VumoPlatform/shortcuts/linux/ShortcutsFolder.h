#pragma once

#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/shortcuts/ShortcutLibrary.h"

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <variant>

namespace vumo::platform {

// How long a shortcut may run and how much of what it prints is kept.
struct ShortcutRunLimits {
    std::chrono::milliseconds timeLimit{60'000};
    std::chrono::milliseconds terminationGrace{5'000};
    std::size_t outputBytes = 4096;
};

// Shortcuts as executable files in one folder: a shortcut is a non-hidden executable file there,
// named as the shortcut, run without a shell from the home folder, once checkedProgram() allows it
// (the log says why when it does not). Listing and runs happen on
// threads of their own; a run is stopped at its time limit (polite signal, kill after the grace) and
// so are the runs still going when the library is destroyed. What a run prints goes, cut short, into
// the diagnostics log with how it ended; a run that fails tells its last line of output.
class ShortcutsFolder final : public ShortcutLibrary {
public:
    using Limits = ShortcutRunLimits;

    // The folder is made, owner-only, when missing. An existing folder, and every file in it, that
    // others may write is made owner-only; one that cannot be (not the user's own) is refused:
    // nothing is listed or run from it, and problem() says why. `log` may be null.
    explicit ShortcutsFolder(QString folder, const DiagnosticsLog* log = nullptr, Limits limits = {});
    // Waits for the runs still going, stopping them.
    ~ShortcutsFolder() override;

    // "Shortcuts" in the application's data folder.
    static QString defaultFolder();
    // The shortcuts' names; blocks.
    static QStringList executablesIn(const QString& folder);

    QString folder() const override { return m_folder; }
    // Why the folder is not used; empty while it is.
    const QString& problem() const { return m_problem; }

    bool canList() const override;
    void list(std::function<void(QStringList)> done) override;
    void run(const ShortcutRun& run, RunEnded ended) override;

    // Why a shortcut is not run.
    struct Refusal {
        QString reason;
    };
    // The program to run for the shortcut `name` in `folder`, or why it may not run: only a regular
    // file of the user's that nobody else may change, or a link to one in the same folder, in a
    // folder that, with every folder above it, nobody else may change (a folder above may be the
    // system's, or sticky). Blocks.
    static std::variant<QString, Refusal> checkedProgram(const QString& folder, const QString& name);

private:
    // Why the run failed; none when it succeeded.
    std::optional<QString> runNow(const ShortcutRun& run) const;
    // Makes the folder and its files that group or others may write owner-only; the first that
    // cannot be becomes the problem.
    void tightenPermissions();

    QString m_folder;
    QString m_problem;
    const DiagnosticsLog* m_log;
    Limits m_limits;
    std::atomic<bool> m_stopping{false};
    LifetimeGuard m_guard;
    // Last, so its threads are joined before anything they use goes away.
    QThreadPool m_pool;
};

} // namespace vumo::platform
