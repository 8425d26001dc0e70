/*
 * Looks up the environment shared by the QML views, starting from a view object and going through
 * the QML engine that owns it.
 */
#include "VumoNotch/views/NotchViewEnvironment.h"

#include <QQmlEngine>

namespace vumo::app {

NotchViewEnvironment::NotchViewEnvironment(const kit::ClockSource& clock,
                                           const kit::ReduceMotionSetting& reduceMotion,
                                           ArtworkCache& artworkCache, QObject* parent)
    : QObject(parent), m_clock(clock), m_reduceMotion(reduceMotion), m_artworkCache(artworkCache) {}

NotchViewEnvironment* NotchViewEnvironment::of(const QObject* object) {
    const QQmlEngine* engine = object != nullptr ? qmlEngine(object) : nullptr;
    // Only the engine's direct children are searched, so an environment is found only if its
    // parent is the engine itself.
    return engine != nullptr ? engine->findChild<NotchViewEnvironment*>(QString(), Qt::FindDirectChildrenOnly)
                             : nullptr;
}

} // namespace vumo::app
