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
    bool open(const QString& path) override;

    // The offer on screen, if any.
    UpdateOfferWindow* offerWindow() const { return m_window; }

private:
    QPointer<UpdateOfferWindow> m_window;
};

} // namespace vumo::app
