#pragma once

#include "VumoPlatform/files/TemporaryFolder.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>

namespace vumo::platform {

// The one trace log of the application, "vumo-diagnostics.log" in the private temporary folder.
// Logging is on while the owner's `isOn` says so (the trace switch, or the user's "diagnosticsOptIn");
// it is asked again at every write. Each line is the time of day, two spaces and the
// message. Callers that tag their lines ("[media] ") put the tag into the message.
//
// Safe to use from any thread and from several processes at once: every line goes to the file in
// one append-mode write, so concurrent writers never interleave within a line. Nothing is kept open.
class DiagnosticsLog {
public:
    using FolderProvider = std::function<std::optional<QString>()>;

    static constexpr auto fileName = "vumo-diagnostics.log";

    // `isOn` is called from the writing thread. `folder` yields the folder the log lives in.
    explicit DiagnosticsLog(std::function<bool()> isOn, FolderProvider folder = privateTemporaryFolder);

    bool isEnabled() const;
    // Appends one line when logging is on; every failure is swallowed.
    void write(const QString& message) const;
    // The last `limit` non-empty lines, oldest first; empty when the log is missing or not UTF-8.
    // Reads whether or not logging is on.
    QStringList recentLines(int limit) const;

    // The locale's standard time of day with seconds and without a time zone ("3:04:05 PM").
    static QString timeOfDay(const QTime& time, const QLocale& locale);
    static QByteArray formatLine(const QTime& time, const QLocale& locale, const QString& message);

private:
    std::function<bool()> m_isOn;
    FolderProvider m_folder;
};

} // namespace vumo::platform
