#pragma once

#include "VumoNotch/shell/PillActions.h"

namespace vumo::services {
class MirroredActivityService;
}

namespace vumo::app {

// A pill's click reaches the desktop's URL handler or the mirrored menu-bar item.
class DesktopPillActions final : public PillActions {
public:
    // `mirrored` must outlive this object.
    explicit DesktopPillActions(services::MirroredActivityService& mirrored) : m_mirrored(mirrored) {}

    void openURL(const kit::Url& url) override;
    void pressMenuExtra(const std::string& identifier) override;

private:
    services::MirroredActivityService& m_mirrored;
};

} // namespace vumo::app
