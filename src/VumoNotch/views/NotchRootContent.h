#pragma once

#include "VumoKit/notch/NotchState.h"
#include "VumoKit/settings/BarStyle.h"
#include "VumoKit/settings/HUDSpeed.h"
#include "VumoKit/support/Geometry.h"
#include "VumoNotch/views/ActivityPillContent.h"
#include "VumoUI/tokens/Vumo.h"

#include <QImage>
#include <QPainterPath>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vumo::app {

// What the notch's root view draws for one state of its view model: the black outline's size and
// corner, the padding of its content, and which view sits on it with which content.
struct NotchRootContent {
    enum class View { none, pill, ambientMedia, mediaCard, ruda, dropHint, dropLanes };

    // How a pill draws its level bar and moves it to a new level.
    struct BarLook {
        kit::BarStyle style = kit::BarStyle::white;
        kit::HUDSpeed speed = kit::HUDSpeed::instant;
    };

    struct Inputs {
        kit::NotchState state = kit::NotchState::closed();
        kit::Size contentSize; // the view model's content size of the state
        double bottomRadius = ui::Vumo::Radius::notchBottomClosed;
        bool isHovering = false;
        double notchWidth = 0; // the camera cutout
        bool contrastOutline = true;
        double contentPaddingSetting = 12;
        std::size_t dragLaneCount = 0;
        // The volume and the brightness pills' bars, as the user chose them.
        BarLook soundBar;
        BarLook displayBar;
        // The latest captured picture of a mirrored source, if any.
        std::function<std::optional<QImage>(const std::string& sourceID)> mirroredFrame;
    };

    View view = View::none;
    ActivityPillContent pill; // the pill's or the ambient row's content
    bool expanded = false;    // an expanded pill, or the hovered ambient row
    double appearScale = 1;   // the pill scales from this when it appears

    kit::Size surfaceSize; // the content size plus the two flares
    double bottomRadius = ui::Vumo::Radius::notchBottomClosed;
    double contentPadding = 0; // left and right
    bool hidden = false;
    bool contrastOutline = false;

    static NotchRootContent from(const Inputs& inputs);

    // The drawn outline in a window `windowWidth` wide, hanging from its top edge and centred.
    QPainterPath outline(double windowWidth) const;

    friend bool operator==(const NotchRootContent&, const NotchRootContent&) = default;
};

} // namespace vumo::app

template <>
struct vumo::kit::EnumTable<vumo::app::NotchRootContent::View> {
    using E = vumo::app::NotchRootContent::View;
    static constexpr std::array cases{std::pair{E::none, std::string_view{"none"}},
                                      std::pair{E::pill, std::string_view{"pill"}},
                                      std::pair{E::ambientMedia, std::string_view{"ambientMedia"}},
                                      std::pair{E::mediaCard, std::string_view{"mediaCard"}},
                                      std::pair{E::ruda, std::string_view{"ruda"}},
                                      std::pair{E::dropHint, std::string_view{"dropHint"}},
                                      std::pair{E::dropLanes, std::string_view{"dropLanes"}}};
};
