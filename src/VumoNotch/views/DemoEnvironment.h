#pragma once

#include <QObject>

class QQmlEngine;

namespace vumo::platform {
class Scheduler;
}

namespace vumo::app {

// The scheduler the notch demos of one QML engine play on. An engine without one plays them on real
// timers; tests give theirs a manual scheduler so that they can stop a demo on any beat.
class DemoEnvironment : public QObject {
    Q_OBJECT
public:
    // The scheduler must outlive the engine. Installing again replaces the scheduler for demos
    // created afterwards.
    static void install(QQmlEngine& engine, platform::Scheduler& scheduler);
    // The scheduler of the engine that created `object`; null when none was installed.
    static platform::Scheduler* schedulerOf(const QObject* object);

private:
    DemoEnvironment(platform::Scheduler& scheduler, QObject* parent);

    platform::Scheduler& m_scheduler;
};

} // namespace vumo::app
