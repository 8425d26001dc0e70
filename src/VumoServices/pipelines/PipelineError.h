#pragma once

#include <QString>

#include <system_error>
#include <variant>

namespace vumo::services {

// A file action's failure, with the text the user is shown.
class PipelineError {
public:
    enum class Kind {
        readFailed,
        damaged,
        tooLarge,
        writeFailed,
        toolFailed,
        locked,
        noText,
        unsupported,
        noInput,
    };

    // `name` is always a file's last path component, never a full path.
    static PipelineError readFailed(const QString& name) { return {Kind::readFailed, name}; }
    // A picture cut short or with broken data, which a reader would otherwise fill with grey.
    static PipelineError damaged(const QString& name) { return {Kind::damaged, name}; }
    // A picture with more pixels than the action can hold in memory.
    static PipelineError tooLarge(const QString& name) { return {Kind::tooLarge, name}; }
    // `reason` is the system's one-line reason ("No space left on device"); empty when none was given.
    static PipelineError writeFailed(const QString& name, const QString& reason) {
        return {Kind::writeFailed, name, reason};
    }
    static PipelineError toolFailed(const QString& message) { return {Kind::toolFailed, message}; }
    static PipelineError locked(const QString& name) { return {Kind::locked, name}; }
    static PipelineError noText(const QString& name) { return {Kind::noText, name}; }
    static PipelineError unsupported() { return {Kind::unsupported, {}}; }
    static PipelineError noInput() { return {Kind::noInput, {}}; }

    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }
    QString errorDescription() const;

    friend bool operator==(const PipelineError&, const PipelineError&) = default;

private:
    PipelineError(Kind kind, QString text, QString reason = {})
        : m_kind(kind), m_text(std::move(text)), m_reason(std::move(reason)) {}
    Kind m_kind;
    QString m_text;
    QString m_reason;
};

// Why a run ended early: one of the errors above, or the file system's own error (a failed copy or
// folder creation).
using PipelineFailure = std::variant<PipelineError, std::error_code>;

// The text the user is shown for a failure.
QString failureMessage(const PipelineFailure& failure);

} // namespace vumo::services
