/*
 * Attaches a scheduler to a QML engine as a direct child object, which schedulerOf() later finds
 * by its type. The engine owns that child, but the scheduler is only referenced.
 */
#include "VumoNotch/views/DemoEnvironment.h"

#include <QQmlEngine>

namespace vumo::app {

DemoEnvironment::DemoEnvironment(platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_scheduler(scheduler) {}

void DemoEnvironment::install(QQmlEngine& engine, platform::Scheduler& scheduler) {
    // Removed first, so that the lookup has just one child to find.
    delete engine.findChild<DemoEnvironment*>(QString(), Qt::FindDirectChildrenOnly);
    new DemoEnvironment(scheduler, &engine);
}

platform::Scheduler* DemoEnvironment::schedulerOf(const QObject* object) {
    // An object that no QML engine created has no engine, and the caller gets null as for an
    // engine without a scheduler.
    const QQmlEngine* engine = object != nullptr ? qmlEngine(object) : nullptr;
    auto* environment = engine != nullptr
                            ? engine->findChild<DemoEnvironment*>(QString(), Qt::FindDirectChildrenOnly)
                            : nullptr;
    return environment != nullptr ? &environment->m_scheduler : nullptr;
}

} // namespace vumo::app
