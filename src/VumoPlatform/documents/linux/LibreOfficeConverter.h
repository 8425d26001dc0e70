#pragma once

#include "VumoPlatform/documents/OfficeConverter.h"

#include <QString>

#include <chrono>
#include <mutex>

namespace vumo::platform {

// Converts with LibreOffice's `soffice`, run headless as a child process over a profile of our own. The
// profile is seeded before its first use so that reading a document fetches nothing it links and runs
// no macros. `soffice` is looked up on PATH at every call, so a suite installed while we run is used at
// once. Calls are serialised in the process and, through a lock file beside the profile, with other
// processes using the same profile: a second `soffice` on a busy profile hands its work to the first
// one, where our time limit could not stop it.
class LibreOfficeConverter final : public OfficeConverter {
public:
    // `profileFolder` is created if missing; its parent must exist and also holds the work folders.
    explicit LibreOfficeConverter(QString profileFolder,
                                  std::chrono::milliseconds timeLimit = std::chrono::seconds(60));

    OfficeConversion convert(const QByteArray& input, OfficeFormat from, OfficeFormat to,
                             const std::atomic<bool>* stopRequested = nullptr) override;

private:
    bool seedProfile();
    OfficeConversion run(const QString& soffice, const QByteArray& input, OfficeFormat from, OfficeFormat to,
                         const std::atomic<bool>* stopRequested);

    QString m_profileFolder;
    std::chrono::milliseconds m_timeLimit;
    std::mutex m_mutex;
    bool m_seeded = false;
};

} // namespace vumo::platform
