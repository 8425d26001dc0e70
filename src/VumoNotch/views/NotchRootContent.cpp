/*
 * Works out what the notch's root view draws from a single set of inputs. Size, corner, padding
 * and flags are filled in for every state first, then the state's tag picks the view and, where
 * there is one, the pill's content. outline() later turns the stored size and corner into the
 * drawn path. Nothing is kept between calls; the picture of a mirrored source comes from a
 * callback in the inputs.
 */
#include "VumoNotch/views/NotchRootContent.h"

#include "VumoPlatform/support/QtText.h"
#include "VumoUI/shape/NotchShape.h"
#include "VumoUI/tokens/NotchMetrics.h"

namespace vumo::app {

namespace {

// The volume and brightness pills draw their bars as the user chose; any other bar keeps the plain look.
void applyBarLook(ActivityPillContent& pill, kit::ActivityKind kind, const NotchRootContent::Inputs& in) {
    // Other kinds get null here and keep the bar style and speed that the pill was built with.
    const NotchRootContent::BarLook* look = kind == kit::ActivityKind::sound     ? &in.soundBar
                                            : kind == kit::ActivityKind::display ? &in.displayBar
                                                                                 : nullptr;
    if (look != nullptr) {
        pill.barStyle = platform::toQString(kit::rawValue(look->style));
        pill.barSpeed = platform::toQString(kit::rawValue(look->speed));
    }
}

} // namespace

NotchRootContent NotchRootContent::from(const Inputs& in) {
    using Tag = kit::NotchState::Tag;
    NotchRootContent c;
    const Tag tag = in.state.tag();
    c.surfaceSize = ui::NotchMetrics::surface(in.contentSize);
    c.bottomRadius = in.bottomRadius;
    c.contentPadding = ui::NotchMetrics::contentPadding(tag == Tag::open, in.contentPaddingSetting);
    c.hidden = tag == Tag::hidden;
    c.contrastOutline = in.contrastOutline;

    const auto payload = in.state.payload();
    // Gives no picture unless the leading glyph is a mirrored one and a callback is set; calling
    // an empty std::function would throw.
    const auto frameFor = [&](const kit::ActivityPayload& p) -> std::optional<QImage> {
        const auto* mirrored = std::get_if<kit::glyph::Mirrored>(&p.leading());
        if (mirrored == nullptr || !in.mirroredFrame) {
            return std::nullopt;
        }
        return in.mirroredFrame(mirrored->sourceID);
    };
    switch (tag) {
    case Tag::peek:
    case Tag::activity:
        // States with these tags must carry a payload, as it is dereferenced without a check. Both
        // conditions have to hold for the ambient row: now-playing at another priority is drawn as
        // an ordinary pill.
        if (payload->kind() == kit::ActivityKind::nowPlaying &&
            payload->priority() == kit::ActivityPriority::ambient) {
            c.view = View::ambientMedia;
            c.expanded = in.isHovering;
            // The forwarding handler drops a command when the model has no player to send it to.
            c.pill = ActivityPillContent::from(*payload, true, std::nullopt, true);
        } else {
            c.view = View::pill;
            c.appearScale = 0.92;
            c.pill = ActivityPillContent::from(*payload, false, frameFor(*payload), false);
            applyBarLook(c.pill, payload->kind(), in);
        }
        break;
    case Tag::activityExpanded:
        // Priority plays no part once expanded. The card gets no pill content from here, as its
        // presenter supplies its own.
        if (payload->kind() == kit::ActivityKind::nowPlaying) {
            c.view = View::mediaCard;
        } else {
            c.view = View::pill;
            c.expanded = true;
            c.appearScale = 0.96;
            c.pill = ActivityPillContent::from(*payload, true, frameFor(*payload), true);
            applyBarLook(c.pill, payload->kind(), in);
        }
        break;
    case Tag::open:
        c.view = View::ruda;
        break;
    case Tag::dropTarget:
        // No lane or a single one gives the hint; two or more are drawn as lanes.
        c.view = in.dragLaneCount < 2 ? View::dropHint : View::dropLanes;
        break;
    // No view is drawn for these two, but the surface size and corner set above still describe an
    // outline. They differ in the hidden flag.
    case Tag::hidden:
    case Tag::closed:
        break;
    }
    return c;
}

QPainterPath NotchRootContent::outline(double windowWidth) const {
    // A surface 300 wide in a window of 400 starts at x 50. One wider than the window starts at a
    // negative x and sticks out equally on both sides.
    const QRectF rect((windowWidth - surfaceSize.width) / 2, 0, surfaceSize.width, surfaceSize.height);
    return ui::NotchShape{ui::Vumo::Radius::notchTop, bottomRadius}.path(rect);
}

} // namespace vumo::app
