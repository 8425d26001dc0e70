/*
 * Drives a looping animation with chained one-shot timers: play() books the next step after the
 * current step's hold time, then shows the current beat, and wraps to the first step at the end of
 * the scene's table. The media scene has no table and runs on one repeating timer that advances
 * the phase. Size, open state and gesture cue are computed from the scene and beat alone, so a
 * listener told of a change only has to read them again.
 */
#include "VumoNotch/views/DemoScript.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vumo::app {

namespace {

constexpr std::array<DemoScript::Step, 3> overviewSteps{{{0, 1.1}, {1, 1.8}, {2, 2.4}}};
constexpr std::array<DemoScript::Step, 5> gestureSteps{{{0, 0.6}, {1, 1.2}, {2, 1.2}, {3, 1.2}, {4, 1.2}}};
constexpr std::array<DemoScript::Step, 2> rudaSteps{{{0, 1.2}, {1, 2.6}}};

struct GestureCue {
    std::string_view symbol;
    std::string_view label;
};

constexpr std::array<GestureCue, 5> gestureCues{{
    {"", ""},
    {"arrow.left.arrow.right", "Skip"},
    {"arrow.up.arrow.down", "Open"},
    {"cursorarrow.click", "Desk"},
    {"arrow.down.doc.fill", "Drop"},
}};

// The clamp keeps at() from throwing: beat 9 gives the last cue, "Drop", and beat -1 the empty
// first one.
const GestureCue& cue(int beat) {
    return gestureCues.at(static_cast<std::size_t>(std::clamp(beat, 0, int(gestureCues.size()) - 1)));
}

} // namespace

std::span<const DemoScript::Step> DemoScript::steps(Scene scene) {
    switch (scene) {
    case Scene::overview:
        return overviewSteps;
    case Scene::gestures:
        return gestureSteps;
    case Scene::ruda:
        return rudaSteps;
    case Scene::media:
        break;
    }
    return {};
}

bool DemoScript::isOpen(Scene scene, int beat) {
    switch (scene) {
    case Scene::overview:
        return beat == 2;
    case Scene::ruda:
        return beat % 2 != 0;
    case Scene::gestures:
    case Scene::media:
        break;
    }
    return false;
}

DemoScript::Size DemoScript::currentSize(Scene scene, int beat, double notchWidth, double notchHeight) {
    if (isOpen(scene, beat)) {
        return openSize;
    }
    switch (scene) {
    case Scene::overview:
        // Beat 2 was already answered by isOpen() above. With a notch 200 wide the three beats
        // give widths of 200, 296 and then the open 250.
        return beat == 1 ? Size{notchWidth + 96, notchHeight} : Size{notchWidth, notchHeight};
    case Scene::gestures:
        return beat != 0 ? Size{notchWidth + 84, notchHeight} : Size{notchWidth, notchHeight};
    case Scene::media:
        return {notchWidth + 116, notchHeight + 3};
    case Scene::ruda:
        break;
    }
    return {notchWidth, notchHeight};
}

std::string_view DemoScript::gestureSymbol(int beat) {
    return cue(beat).symbol;
}

std::string_view DemoScript::gestureLabel(int beat) {
    return cue(beat).label;
}

double DemoScript::barHeight(int bar, double phase) {
    static constexpr std::array<double, barCount> offsets{0, 0.8, 1.6, 2.4, 3.2};
    const double offset = offsets.at(static_cast<std::size_t>(std::clamp(bar, 0, barCount - 1)));
    // The absolute sine runs from 0 to 1, which gives the 3 to 8 range. At phase 0, bar 0 is 3
    // high and bar 1 about 6.6.
    return std::abs(std::sin(phase + offset)) * 5 + 3;
}

DemoScript::DemoScript(Scene scene, platform::Scheduler& scheduler, std::function<void()> onChange)
    : m_scene(scene), m_scheduler(scheduler), m_onChange(std::move(onChange)) {}

DemoScript::~DemoScript() {
    stop();
}

void DemoScript::start() {
    if (isRunning()) {
        return;
    }
    // The media scene must not reach play(), where its empty step table would make the remainder a
    // division by zero.
    if (m_scene == Scene::media) {
        m_timer = m_scheduler.scheduleRepeating(mediaInterval, [this] { stepPhase(); });
    } else {
        play(0);
    }
}

void DemoScript::stop() {
    // The timer callbacks capture `this`, so the cancel also keeps them from running on a
    // destroyed script. Beat and phase stay as they were.
    m_scheduler.cancel(m_timer);
    m_timer = 0;
}

void DemoScript::play(std::size_t step) {
    const auto list = steps(m_scene);
    const Step& current = list[step % list.size()];
    // Scheduled before the change is announced, so that a listener that stops the script cancels it.
    m_timer =
        m_scheduler.scheduleOnce(current.hold, [this, step] { play((step + 1) % steps(m_scene).size()); });
    // A first start announces nothing, as the beat is already 0; a restart after stopping on beat
    // 2 announces the return to 0.
    if (m_beat != current.beat) {
        m_beat = current.beat;
        if (m_onChange) {
            m_onChange();
        }
    }
}

void DemoScript::stepPhase() {
    m_phase += mediaPhaseStep;
    if (m_onChange) {
        m_onChange();
    }
}

} // namespace vumo::app
