#pragma once

#include "VumoServices/tray/TrayItem.h"

#include <QString>

#include <vector>

namespace vumo::app {

// What the open drawer's buttons ask of the notch: the drawer only tells, the model decides.
class DrawerActions {
public:
    virtual ~DrawerActions() = default;

    // "ruda" (the Desk) or "tray".
    virtual void selectTab(const QString& tab) = 0;
    virtual void close() = 0;
    virtual void openSettings() = 0;
    // Takes back what the last pipeline run wrote.
    virtual void undoPipeline() = 0;
    // Adds what the clipboard holds to the Tray.
    virtual void pasteIntoTray() = 0;
    // Takes the items off the Tray, in the given order; an empty list does nothing.
    virtual void removeTrayItems(const std::vector<services::TrayItem>& items) = 0;
    // Empties the Tray.
    virtual void clearTray() = 0;
};

} // namespace vumo::app
