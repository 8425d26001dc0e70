#pragma once

#include "VumoNotch/shell/updates/UpdateOfferWindow.h"
#include "VumoServices/updates/UpdatePresenter.h"

#include <QPointer>

namespace vumo::app {

// The updater's windows on the desktop: the offer window and alerts that do not block the event
// loop, and the verified package handed to the desktop's handler for its type (xdg-open).
class DesktopUpdatePresenter final : public services::UpdatePresenter, public services::PackageOpener {
public:
    ~DesktopUpdatePresenter() override;

    void offer(const services::UpdateOffer& offer,
               std::function<void(services::UpdateChoice)> choose) override;
    void showMessage(const services::UpdateMessage& message) override;
    // Runs xdg-open, which ends with an error when no handler took the file, or with the handler's
    // own outcome when it waits for it.
    void open(const QString& path, std::function<void(bool)> done) override;

    // The offer on screen, if any.
    UpdateOfferWindow* offerWindow() const { return m_window; }

private:
    QPointer<UpdateOfferWindow> m_window;
};

} // namespace vumo::app
