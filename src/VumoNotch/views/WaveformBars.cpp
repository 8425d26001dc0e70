#include "VumoNotch/views/WaveformBars.h"

#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/ReduceMotionSetting.h"
#include "VumoNotch/views/NotchViewEnvironment.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vumo::app {

namespace {

// The sine of an angle of billions of radians (the wall clock's seconds times a rate) takes the
// library's slow exact reduction, and a frame asks for dozens; the angle is brought within a turn first.
double sine(double angle) {
    return std::sin(std::fmod(angle, 2 * std::numbers::pi));
}

} // namespace

WaveformBars::WaveformBars(QQuickItem* parent) : DirectPaintedItem(parent) {
    m_frameTimer.setSingleShot(true);
    // A coarse timer may fire before the step is due, and wake again for it.
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, &WaveformBars::tick);
    refresh();
}

double WaveformBars::height(int bar, double time, double minHeight, double maxHeight) {
    const double f = rates.at(static_cast<std::size_t>(bar));
    const double p = phases.at(static_cast<std::size_t>(bar));
    const double a = sine(f * time + p);
    const double b = sine(2.7 * f * time + 1.7 * p);
    double v = (a + 0.35 * b + 1.35) / 2.7;
    // Written so that not-a-number lands on 0 as well.
    v = v >= 1 ? 1 : (v > 0 ? v : 0);
    return minHeight + (maxHeight - minHeight) * v;
}

double WaveformBars::stillHeight(int bar, double minHeight, double maxHeight) {
    return minHeight + stillFractions.at(static_cast<std::size_t>(bar)) * 0.5 * (maxHeight - minHeight);
}

double WaveformBars::frameDelay(const std::array<double, count>& drawn, double time, double step,
                                double minHeight, double maxHeight, bool justDrawn) {
    constexpr double frame = 1.0 / framesPerSecond;
    constexpr double longest = 1;
    // Probes a few milliseconds apart cannot miss a step: no bar crosses one and back that fast.
    constexpr double probe = 0.004;
    // How soon after `time + after` a bar can be due: no bar reaches the step sooner than its distance
    // to it at its fastest (both of its waves at full swing). 0 when one is due there already.
    const auto soonest = [&](double after) {
        double least = longest;
        for (std::size_t bar = 0; bar < count; ++bar) {
            const double moved =
                std::abs(height(static_cast<int>(bar), time + after, minHeight, maxHeight) - drawn.at(bar));
            if (moved >= step) {
                return 0.0;
            }
            const double speed = (maxHeight - minHeight) / 2.7 * rates.at(bar) * (1 + 0.35 * 2.7);
            if (speed > 0) {
                least = std::min(least, (step - moved) / speed);
            }
        }
        return least;
    };
    double delay = longest;
    // Each probe goes as far as the last one shows no bar can be due, and at least `probe` further.
    double before = 0;
    for (double after = std::max(probe, soonest(0)); after < longest;) {
        const double wait = soonest(after);
        if (wait == 0) {
            // Narrowed to a tenth of a millisecond, the earliest moment the step is made.
            while (after - before > 1e-4) {
                const double middle = (before + after) / 2;
                (soonest(middle) == 0 ? after : before) = middle;
            }
            delay = after;
            break;
        }
        before = after;
        after += std::max(probe, wait);
    }
    return justDrawn && delay < frame ? frame : delay;
}

void WaveformBars::componentComplete() {
    QQuickItem::componentComplete();
    // The view's environment is reachable only once QML has finished creating the object.
    refresh();
}

void WaveformBars::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) {
        updateTicking();
    }
}

void WaveformBars::setPlaying(bool playing) {
    if (m_isPlaying == playing) {
        return;
    }
    m_isPlaying = playing;
    emit isPlayingChanged();
    refresh();
}

void WaveformBars::setMinHeight(double height) {
    if (m_minHeight == height) {
        return;
    }
    m_minHeight = height;
    emit rangeChanged();
    refresh();
}

void WaveformBars::setMaxHeight(double height) {
    if (m_maxHeight == height) {
        return;
    }
    m_maxHeight = height;
    emit rangeChanged();
    refresh();
}

void WaveformBars::setBarWidth(double width) {
    if (m_barWidth == width) {
        return;
    }
    m_barWidth = width;
    emit layoutChanged();
    update();
}

void WaveformBars::setSpacing(double spacing) {
    if (m_spacing == spacing) {
        return;
    }
    m_spacing = spacing;
    emit layoutChanged();
    update();
}

void WaveformBars::setColor(const QColor& color) {
    if (m_color == color) {
        return;
    }
    m_color = color;
    emit colorChanged();
    update();
}

void WaveformBars::tick() {
    if (!m_animating) {
        return;
    }
    const auto heights = movingHeights();
    std::array<double, count> moved{};
    for (std::size_t bar = 0; bar < count; ++bar) {
        moved.at(bar) = std::abs(heights.at(bar) - m_heights.at(bar));
    }
    // Every repaint costs a frame of the whole window, so the bars move once an end of one has moved
    // by a device pixel; a bar grows from its middle, so that is two pixels of height.
    const double step = 2 / (window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0);
    const bool draw = *std::max_element(moved.begin(), moved.end()) >= step;
    if (draw) {
        setHeights(heights);
    }
    if (m_ticking) {
        // Woken no sooner than the step is due, so that every wake draws.
        const double delay = frameDelay(m_heights, now(), step, m_minHeight, m_maxHeight, draw);
        m_frameTimer.start(static_cast<int>(std::ceil(delay * 1000)));
    }
}

double WaveformBars::now() {
    const auto* environment = this->environment();
    return environment != nullptr ? environment->clock().now().secondsSinceReferenceDate() : 0;
}

std::array<double, WaveformBars::count> WaveformBars::movingHeights() {
    const double time = now();
    std::array<double, count> heights{};
    for (std::size_t bar = 0; bar < count; ++bar) {
        heights.at(bar) = height(static_cast<int>(bar), time, m_minHeight, m_maxHeight);
    }
    return heights;
}

void WaveformBars::refresh() {
    const auto* environment = this->environment();
    const bool reduceMotion = environment != nullptr && environment->reduceMotion().reduceMotion();
    const bool animating = m_isPlaying && !reduceMotion;
    if (animating != m_animating) {
        m_animating = animating;
        emit animatingChanged();
        updateTicking();
    }
    if (m_animating) {
        setHeights(movingHeights());
        return;
    }
    std::array<double, count> heights{};
    for (std::size_t bar = 0; bar < count; ++bar) {
        heights.at(bar) = stillHeight(static_cast<int>(bar), m_minHeight, m_maxHeight);
    }
    setHeights(heights);
}

void WaveformBars::updateTicking() {
    const bool wanted = m_animating && window() != nullptr && isVisible();
    if (wanted == m_ticking) {
        return;
    }
    m_ticking = wanted;
    if (wanted) {
        // Catch up with the time spent hidden at once rather than a frame later.
        setHeights(movingHeights());
        tick();
    } else {
        m_frameTimer.stop();
    }
}

const NotchViewEnvironment* WaveformBars::environment() {
    if (m_environment == nullptr) {
        m_environment = NotchViewEnvironment::of(this);
    }
    return m_environment;
}

void WaveformBars::setHeights(const std::array<double, count>& heights) {
    if (heights == m_heights) {
        return;
    }
    m_heights = heights;
    emit heightsChanged();
    update();
}

DirectPaintedItem::Drawing WaveformBars::drawing() const {
    return [bars = bars()](QPainter* painter) { bars.paint(painter); };
}

void WaveformBars::Bars::paint(QPainter* painter) const {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    const double middle = height / 2;
    for (std::size_t bar = 0; bar < count; ++bar) {
        const double h = heights.at(bar);
        const double radius = std::min(barWidth, h) / 2;
        painter->drawRoundedRect(
            QRectF(static_cast<double>(bar) * (barWidth + spacing), middle - h / 2, barWidth, h), radius,
            radius);
    }
}

} // namespace vumo::app
