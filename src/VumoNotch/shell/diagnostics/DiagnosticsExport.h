#pragma once

#include "VumoPlatform/workspace/FileRevealer.h"
#include "VumoServices/diagnostics/DiagnosticsReport.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vumo::app {

// The "Export Diagnostics…" command: builds the report of the moment, asks where to save it, writes
// it there and shows the file in the file manager. Main thread only.
class DiagnosticsExport {
public:
    static constexpr const char* dialogTitle = "Save VumoNotch Diagnostics";
    static constexpr const char* suggestedName = "VumoNotch-diagnostics.txt";

    // What the user sees: the save dialog and the alert after a failed write.
    class Dialogs {
    public:
        virtual ~Dialogs() = default;
        // Blocks until the user answers; the chosen path, none when cancelled.
        virtual std::optional<QString> chooseLocation(const QString& title, const QString& suggestedName) = 0;
        virtual void showWriteFailure(const QString& path, const QString& reason) = 0;
    };

    class Writer {
    public:
        virtual ~Writer() = default;
        // Replaces the file at `path` with `bytes` whole, or leaves it as it was; the reason it
        // failed, none on success.
        virtual std::optional<QString> write(const QString& path, const QByteArray& bytes) = 0;
    };

    // Everything given must outlive the export.
    DiagnosticsExport(std::function<services::DiagnosticsReport()> build, Dialogs& dialogs, Writer& writer,
                      platform::FileRevealer& revealer);

    // Told when the dialog is about to show and when the export is over, whatever its outcome, so
    // the application can be brought forward meanwhile; either may be unset.
    std::function<void()> onBegin;
    std::function<void()> onEnd;

    // Does nothing while an export is already asking where to save.
    void exportDiagnostics();

private:
    std::function<services::DiagnosticsReport()> m_build;
    Dialogs& m_dialogs;
    Writer& m_writer;
    platform::FileRevealer& m_revealer;
    bool m_running = false;
};

} // namespace vumo::app
