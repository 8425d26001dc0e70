#pragma once

#include "VumoNotch/core/surface/DrawerActions.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vumo::app {

// Writes down every action the drawer asks for, as "selectTab:tray", "close" and so on.
struct RecordingDrawerActions final : DrawerActions {
    void selectTab(const QString& tab) override { calls << QStringLiteral("selectTab:") + tab; }
    void close() override {
        calls << QStringLiteral("close");
        if (closes) {
            closes();
        }
    }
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
    // What close does besides being written down: a test that needs the drawer really closed sends
    // the model its close here, as the application's actions do.
    std::function<void()> closes;
};

} // namespace vumo::app
