#pragma once

#include "VumoPlatform/workspace/SettingsPages.h"

#include <QStringList>

namespace vumo::platform {

// Pages for the anchors in `openable`; every open() is recorded, whether or not a page exists.
class RecordingSettingsPages final : public SettingsPages {
public:
    bool canOpen(const QString& anchor) const override { return openable.contains(anchor); }
    bool open(const QString& anchor) override {
        opened << anchor;
        return canOpen(anchor);
    }

    QStringList openable;
    QStringList opened;
};

} // namespace vumo::platform
