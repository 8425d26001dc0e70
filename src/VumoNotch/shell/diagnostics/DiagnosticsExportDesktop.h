#pragma once

#include "VumoNotch/shell/diagnostics/DiagnosticsExport.h"

namespace vumo::app {

// The desktop's side of the diagnostics export: Qt's save dialog and alert, and an all-or-nothing file
// write. Main thread only.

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

} // namespace vumo::app
