#pragma once

#include "VumoNotch/core/surface/DrawerActions.h"

#include <QString>
#include <QStringList>

namespace vumo::app {

// Writes down every action the drawer asks for, as "selectTab:tray", "close" and so on.
struct RecordingDrawerActions final : DrawerActions {
    void selectTab(const QString& tab) override { calls << QStringLiteral("selectTab:") + tab; }
    void close() override { calls << QStringLiteral("close"); }
    void openSettings() override { calls << QStringLiteral("openSettings"); }
    void undoPipeline() override { calls << QStringLiteral("undoPipeline"); }
    void pasteIntoTray() override { calls << QStringLiteral("pasteIntoTray"); }

    QStringList calls;
};

} // namespace vumo::app
