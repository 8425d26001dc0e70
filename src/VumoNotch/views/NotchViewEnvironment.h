#pragma once

#include <QObject>

namespace vumo::kit {
class ClockSource;
class ReduceMotionSetting;
} // namespace vumo::kit

namespace vumo::app {

class ArtworkCache;

// What the notch's QML views need from the application, one per QML engine: the clock the waveform
// moves with, the desktop's reduce-motion preference and the shared album-art cache. All three
// must outlive the engine.
class NotchViewEnvironment : public QObject {
    Q_OBJECT
public:
    NotchViewEnvironment(const kit::ClockSource& clock, const kit::ReduceMotionSetting& reduceMotion,
                         ArtworkCache& artworkCache, QObject* parent);

    // The environment of the engine that created `object`; null for an object made outside QML.
    static NotchViewEnvironment* of(const QObject* object);

    const kit::ClockSource& clock() const { return m_clock; }
    const kit::ReduceMotionSetting& reduceMotion() const { return m_reduceMotion; }
    ArtworkCache& artworkCache() const { return m_artworkCache; }

private:
    const kit::ClockSource& m_clock;
    const kit::ReduceMotionSetting& m_reduceMotion;
    ArtworkCache& m_artworkCache;
};

} // namespace vumo::app
