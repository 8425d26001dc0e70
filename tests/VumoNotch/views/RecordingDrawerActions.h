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
    void removeTrayItems(const std::vector<services::TrayItem>& items) override {
        QStringList names;
        for (const services::TrayItem& item : items) {
            names << item.displayName;
        }
        calls << QStringLiteral("removeTrayItems:") + names.join(QLatin1Char(','));
    }
    void clearTray() override { calls << QStringLiteral("clearTray"); }

    QStringList calls;
};

} // namespace vumo::app
