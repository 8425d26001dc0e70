#pragma once

#include "VumoPlatform/workspace/ApplicationCatalog.h"
#include "VumoServices/quickapps/QuickApp.h"

#include <QImage>

#include <optional>
#include <vector>

namespace vumo::app {

class RudaActions;

// What the quick-launch widget reads of its apps and does with them.
class QuickAppActions {
public:
    // The Desk's actions of the same notch; they must outlive these.
    explicit QuickAppActions(RudaActions& desk) : m_desk(desk) {}

    QImage quickAppIcon(const services::QuickApp& app, int edgePixels) const;
    bool isQuickAppMissing(const services::QuickApp& app) const;
    // The app's entry as found now; none when it cannot be found.
    std::optional<services::QuickAppEntry> quickAppEntry(const services::QuickApp& app) const;
    // Which of `apps` run now, from one look at the system.
    platform::RunningSnapshot runningQuickApps(const std::vector<services::QuickApp>& apps) const;
    void launchQuickApp(const services::QuickApp& app);
    // The settings window, on its Quick Apps page.
    void configureQuickApps();

private:
    RudaActions& m_desk;
};

} // namespace vumo::app
