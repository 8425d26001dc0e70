#pragma once

#include "VumoPlatform/workspace/ApplicationCatalog.h"

namespace vumo::platform {

// Desktop entries through GIO, with the XDG data folders' precedence ($XDG_DATA_HOME, then
// $XDG_DATA_DIRS in order; the first file of an id wins). GIO reads those variables once per
// process, at its first use.
class LinuxApplicationCatalog final : public ApplicationCatalog {
public:
    std::vector<InstalledApplication> installed() const override;
    std::optional<InstalledApplication> describe(const QString& path) const override;
    std::optional<QString> resolve(const QString& id, const QString& storedPath) const override;
    bool launch(const QString& path) override;
    QImage icon(const QString& path, int edgePixels) const override;
    RunningSnapshot runningSnapshot(const QStringList& ids) const override;
};

} // namespace vumo::platform
