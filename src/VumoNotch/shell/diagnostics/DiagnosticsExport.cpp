#include "VumoNotch/shell/diagnostics/DiagnosticsExport.h"

namespace vumo::app {

DiagnosticsExport::DiagnosticsExport(std::function<services::DiagnosticsReport()> build, Dialogs& dialogs,
                                     Writer& writer, platform::FileRevealer& revealer)
    : m_build(std::move(build)), m_dialogs(dialogs), m_writer(writer), m_revealer(revealer) {}

void DiagnosticsExport::exportDiagnostics() {
    // The dialog runs its own event loop, in which the menu can be chosen again.
    if (m_running || !m_build) {
        return;
    }
    m_running = true;
    // The facts are those of the moment the command was chosen, not of when the dialog closes.
    const QByteArray text = QByteArray::fromStdString(m_build().formatted());
    if (onBegin) {
        onBegin();
    }
    const std::optional<QString> path =
        m_dialogs.chooseLocation(QString::fromUtf8(dialogTitle), QString::fromUtf8(suggestedName));
    if (path && !path->isEmpty()) {
        if (const std::optional<QString> failure = m_writer.write(*path, text)) {
            m_dialogs.showWriteFailure(*path, *failure);
        } else {
            m_revealer.reveal({*path});
        }
    }
    if (onEnd) {
        onEnd();
    }
    m_running = false;
}

} // namespace vumo::app
