#pragma once

#include "VumoServices/clipboard/Clip.h"

namespace vumo::app {

class RudaActions;

// What the clipboard widget does to the history every screen shares.
class ClipActions {
public:
    // The Desk's actions of the same notch; they must outlive these.
    explicit ClipActions(RudaActions& desk) : m_desk(desk) {}

    // Puts the clip back on the clipboard; the history keeps its order.
    void restoreClip(const services::Clip& clip);
    void removeClip(const services::Clip& clip);
    void clearClipboard();

private:
    RudaActions& m_desk;
};

} // namespace vumo::app
