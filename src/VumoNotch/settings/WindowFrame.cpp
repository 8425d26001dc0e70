/*
 * Turns a window's frame into a stored array and back into a place on the present screens.
 * restored reads the array, checks it against the minimum size and fits it with its decoration
 * onto a screen; a failure at any step falls through to the centred default.
 */
#include "VumoNotch/settings/WindowFrame.h"

#include <algorithm>
#include <cmath>

namespace vumo::app {

namespace {

// Accepts whole numbers stored as integers as well as finite doubles; any other value gives none.
std::optional<double> number(const kit::PreferenceValue& value) {
    if (const double* d = value.get<double>(); d && std::isfinite(*d)) {
        return *d;
    }
    if (const std::int64_t* i = value.get<std::int64_t>()) {
        return static_cast<double>(*i);
    }
    return std::nullopt;
}

std::optional<QRect> frameOf(const kit::PreferenceValue& stored) {
    const kit::PreferenceArray* array = stored.get<kit::PreferenceArray>();
    if (!array || array->size() != 4) {
        return std::nullopt;
    }
    int parts[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<double> n = number((*array)[i]);
        // Far beyond any screen: a value no window could have had.
        if (!n || std::abs(*n) > 1e6) {
            return std::nullopt;
        }
        // The limit above keeps the rounded number well within an int; 99.5 becomes 100.
        parts[i] = static_cast<int>(std::lround(*n));
    }
    return QRect(parts[0], parts[1], parts[2], parts[3]);
}

// Widened before multiplying, as two sides of 50000 already give 2500000000, more than a 32-bit
// int holds.
qint64 areaOf(const QRect& rect) {
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// The frame on the screen it shares the most area with (the first of equals): no larger than that
// screen, and moved onto it by the least distance. Nothing when it meets no screen.
std::optional<QRect> fittedOnScreen(const QRect& frame, const std::vector<QRect>& screens) {
    const QRect* best = nullptr;
    qint64 bestShared = 0;
    for (const QRect& screen : screens) {
        if (const qint64 shared = areaOf(screen.intersected(frame)); shared > bestShared) {
            best = &screen;
            bestShared = shared;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    // The size is cut down first, which keeps the upper bound of each clamp below from falling
    // under its lower one. On a screen at x 0 and 1920 wide, a frame at x 1800 and 600 wide moves
    // to 1920 - 600 = 1320.
    QRect result(frame.topLeft(), frame.size().boundedTo(best->size()));
    result.moveLeft(std::clamp(result.x(), best->x(), best->x() + best->width() - result.width()));
    result.moveTop(std::clamp(result.y(), best->y(), best->y() + best->height() - result.height()));
    return result;
}

} // namespace

QRect WindowFrame::restored(const std::optional<kit::PreferenceValue>& stored,
                            const std::vector<QRect>& screens, const QRect& home, QSize size, QSize minimum,
                            const QMargins& decoration) {
    if (stored) {
        if (const std::optional<QRect> frame = frameOf(*stored);
            frame && frame->width() >= minimum.width() && frame->height() >= minimum.height()) {
            // Fitting works on the outer frame, so the title bar and border count too; the same
            // margins come off again afterwards, as callers deal in the window's own area.
            if (const std::optional<QRect> onScreen = fittedOnScreen(*frame + decoration, screens)) {
                return *onScreen - decoration;
            }
        }
    }
    return centred(size, home);
}

// The order x, y, width, height is the one frameOf reads back by position.
kit::PreferenceValue WindowFrame::stored(const QRect& frame) {
    return kit::PreferenceArray{static_cast<double>(frame.x()), static_cast<double>(frame.y()),
                                static_cast<double>(frame.width()), static_cast<double>(frame.height())};
}

QRect WindowFrame::centred(QSize size, const QRect& home) {
    QRect frame({}, size);
    frame.moveCenter(home.center());
    return frame;
}

} // namespace vumo::app
