#pragma once

#include "VumoNotch/shell/diagnostics/DiagnosticsExport.h"

namespace vumo::app {

// The desktop's side of the diagnostics export: Qt's save dialog and alert, an all-or-nothing file
// write, and the file manager on the session bus. Main thread only.

// A modal save dialog for plain text, and a warning box.
class QtExportDialogs final : public DiagnosticsExport::Dialogs {
public:
    std::optional<QString> chooseLocation(const QString& title, const QString& suggestedName) override;
    void showWriteFailure(const QString& path, const QString& reason) override;
};

// Writes through a temporary file beside the target, renamed over it once complete.
class SaveFileWriter final : public DiagnosticsExport::Writer {
public:
    std::optional<QString> write(const QString& path, const QByteArray& bytes) override;
};

// Asks the desktop's file manager (org.freedesktop.FileManager1) to show the file selected; when
// none answers, opens the folder that holds it instead.
class FileManagerRevealer final : public DiagnosticsExport::Revealer {
public:
    static constexpr int replyTimeoutMs = 5000;

    void reveal(const QString& path) override;
};

} // namespace vumo::app
