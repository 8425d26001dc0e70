#pragma once

#include "VumoPlatform/runtime/Scheduler.h"

#include <functional>
#include <span>
#include <string_view>

namespace vumo::app {

// The scripted scenes of the miniature notch that explains the product: which beat is showing, how
// long each beat holds, and what the notch looks like on it. The scenes loop on the scheduler for as
// long as they are started, and touch nothing outside themselves.
class DemoScript {
public:
    enum class Scene { overview, gestures, media, ruda };

    struct Step {
        int beat;
        double hold; // seconds
    };

    struct Size {
        double width;
        double height;
        friend bool operator==(const Size&, const Size&) = default;
    };

    // The media scene has no beats: its equaliser phase steps on at a fixed rate instead.
    static constexpr double mediaInterval = 0.07;  // seconds
    static constexpr double mediaPhaseStep = 0.42; // radians
    static constexpr int barCount = 5;
    // The open notch does not depend on the closed one.
    static constexpr Size openSize{250, 96};

    // Empty for the media scene.
    static std::span<const Step> steps(Scene scene);
    static bool isOpen(Scene scene, int beat);
    static Size currentSize(Scene scene, int beat, double notchWidth, double notchHeight);
    // The gesture cue of a beat, beats past the last showing the last; beat 0 has none.
    static std::string_view gestureSymbol(int beat);
    static std::string_view gestureLabel(int beat);
    // Between 3 and 8 points.
    static double barHeight(int bar, double phase);

    // `onChange` runs after every change of the beat or the phase.
    DemoScript(Scene scene, platform::Scheduler& scheduler, std::function<void()> onChange);
    ~DemoScript();
    DemoScript(const DemoScript&) = delete;
    DemoScript& operator=(const DemoScript&) = delete;

    // Plays the scene from its first step (the phase carries on where it was). Starting a running
    // script changes nothing.
    void start();
    void stop();
    bool isRunning() const { return m_timer != 0; }

    Scene scene() const { return m_scene; }
    int beat() const { return m_beat; }
    double phase() const { return m_phase; }
    bool isOpen() const { return isOpen(m_scene, m_beat); }
    Size currentSize(double notchWidth, double notchHeight) const {
        return currentSize(m_scene, m_beat, notchWidth, notchHeight);
    }
    double barHeight(int bar) const { return barHeight(bar, m_phase); }

private:
    void play(std::size_t step);
    void stepPhase();

    Scene m_scene;
    platform::Scheduler& m_scheduler;
    std::function<void()> m_onChange;
    platform::Scheduler::TimerId m_timer = 0;
    int m_beat = 0;
    double m_phase = 0;
};

} // namespace vumo::app
