#include "VumoNotch/views/WaveformBars.h"

#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/ReduceMotionSetting.h"
#include "VumoNotch/views/NotchViewEnvironment.h"

#include <algorithm>
#include <cmath>

namespace vumo::app {

WaveformBars::WaveformBars(QObject* parent) : QObject(parent) {
    refresh();
}

double WaveformBars::height(int bar, double time, double minHeight, double maxHeight) {
    const double f = rates.at(static_cast<std::size_t>(bar));
    const double p = phases.at(static_cast<std::size_t>(bar));
    const double a = std::sin(f * time + p);
    const double b = std::sin(2.7 * f * time + 1.7 * p);
    double v = (a + 0.35 * b + 1.35) / 2.7;
    // Written so that not-a-number lands on 0 as well.
    v = v >= 1 ? 1 : (v > 0 ? v : 0);
    return minHeight + (maxHeight - minHeight) * v;
}

double WaveformBars::stillHeight(int bar, double minHeight, double maxHeight) {
    return minHeight + stillFractions.at(static_cast<std::size_t>(bar)) * 0.5 * (maxHeight - minHeight);
}

void WaveformBars::componentComplete() {
    // The view's environment is reachable only once QML has finished creating the object.
    refresh();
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

void WaveformBars::tick() {
    if (!m_animating) {
        return;
    }
    const auto* environment = this->environment();
    const double time = environment != nullptr ? environment->clock().now().secondsSinceReferenceDate() : 0;
    QList<qreal> heights;
    for (int bar = 0; bar < count; ++bar) {
        heights << height(bar, time, m_minHeight, m_maxHeight);
    }
    setHeights(std::move(heights));
}

void WaveformBars::refresh() {
    const auto* environment = this->environment();
    const bool reduceMotion = environment != nullptr && environment->reduceMotion().reduceMotion();
    const bool animating = m_isPlaying && !reduceMotion;
    if (animating != m_animating) {
        m_animating = animating;
        emit animatingChanged();
    }
    if (m_animating) {
        tick();
        return;
    }
    QList<qreal> heights;
    for (int bar = 0; bar < count; ++bar) {
        heights << stillHeight(bar, m_minHeight, m_maxHeight);
    }
    setHeights(std::move(heights));
}

const NotchViewEnvironment* WaveformBars::environment() {
    if (m_environment == nullptr) {
        m_environment = NotchViewEnvironment::of(this);
    }
    return m_environment;
}

void WaveformBars::setHeights(QList<qreal> heights) {
    if (heights == m_heights) {
        return;
    }
    m_heights = std::move(heights);
    emit heightsChanged();
}

} // namespace vumo::app
