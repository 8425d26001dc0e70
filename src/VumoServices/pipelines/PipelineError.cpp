/*
 * Builds the line of text a user sees when a file action fails, from the error's kind and stored
 * texts, or from the system's message when the failure is a plain error code.
 */
#include "VumoServices/pipelines/PipelineError.h"

#include "VumoKit/support/Overloaded.h"

namespace vumo::services {

QString PipelineError::errorDescription() const {
    switch (m_kind) {
    case Kind::readFailed:
        return QStringLiteral("Couldn't read ") + m_text;
    case Kind::damaged:
        return QStringLiteral("Couldn't read ") + m_text + QStringLiteral(": the file is damaged");
    case Kind::tooLarge:
        return QStringLiteral("Couldn't read ") + m_text + QStringLiteral(": the picture is too large");
    case Kind::writeFailed:
        // Without a reason the colon goes too: "Couldn't write a.pdf", else "Couldn't write a.pdf:
        // No space left on device".
        return m_reason.isEmpty()
                   ? QStringLiteral("Couldn't write ") + m_text
                   : QStringLiteral("Couldn't write ") + m_text + QStringLiteral(": ") + m_reason;
    // Here the stored text is the whole message, not a file name, so nothing is put around it.
    case Kind::toolFailed:
        return m_text;
    case Kind::locked:
        return m_text + QStringLiteral(" is password-protected");
    case Kind::noText:
        return QStringLiteral("No text to convert in ") + m_text +
               QStringLiteral(" \u2014 it looks like a scan");
    case Kind::unsupported:
        return QStringLiteral("Those files aren't supported here");
    case Kind::noInput:
        return QStringLiteral("Nothing to work on");
    }
    // Reached only by a value outside the listed kinds.
    return {};
}

QString failureMessage(const PipelineFailure& failure) {
    return std::visit(
        kit::Overloaded{
            [](const PipelineError& error) { return error.errorDescription(); },
            [](const std::error_code& error) { return QString::fromStdString(error.message()); },
        },
        failure);
}

} // namespace vumo::services
