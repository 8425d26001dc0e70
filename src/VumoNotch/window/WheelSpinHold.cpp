#include "VumoNotch/window/WheelSpinHold.h"

#include <algorithm>

namespace vumo::app {

namespace {
// Longer than the gap between a spinning wheel's steps, and than the swipe recogniser's idle reset,
// after which a step starts a new gesture anyway.
constexpr int quietMs = 300;
} // namespace

WheelSpinHold::WheelSpinHold(QObject* parent) : QObject(parent) {
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        m_region = {};
        emit released();
    });
}

void WheelSpinHold::stepOver(const QRegion& taking) {
    m_region += taking;
    m_quiet.start();
}

QRect WheelSpinHold::frameHolding(const QRect& frame) const {
    if (!holding()) {
        return frame;
    }
    // Grown evenly on both sides: the notch is drawn centred in its window.
    const QRect held = m_region.boundingRect();
    const int spread = std::max({0, frame.left() - held.left(), held.right() - frame.right()});
    const int bottom = std::max(frame.bottom(), held.bottom());
    return QRect(QPoint(frame.left() - spread, frame.top()), QPoint(frame.right() + spread, bottom));
}

} // namespace vumo::app
