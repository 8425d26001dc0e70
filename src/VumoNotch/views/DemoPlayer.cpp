/*
 * Drives a DemoScript for QML and turns its progress into property signals. Script and running may
 * be set in any order before completion; they are only stored until componentComplete() calls
 * rebuild(). After that a new script rebuilds the demo, while running starts or stops the one in
 * place.
 */
#include "VumoNotch/views/DemoPlayer.h"

#include "VumoNotch/views/DemoEnvironment.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoUI/motion/MotionCurve.h"
#include "VumoUI/qml/VumoSingleton.h"

namespace vumo::app {

// scene() casts one enum to the other. Comparing the last entries catches a scene added or removed
// before them on one side only, but not two that are swapped.
static_assert(int(DemoPlayer::Ruda) == int(DemoScript::Scene::ruda));

DemoPlayer::DemoPlayer(QObject* parent) : QObject(parent) {}

DemoPlayer::~DemoPlayer() = default;

void DemoPlayer::setScript(Script script) {
    if (script == m_script) {
        return;
    }
    m_script = script;
    emit scriptChanged();
    if (m_complete) {
        rebuild();
    }
}

void DemoPlayer::setRunning(bool running) {
    if (running == m_running) {
        return;
    }
    m_running = running;
    emit runningChanged();
    // Before completion there is nothing to start; rebuild() reads m_running later.
    if (!m_demo) {
        return;
    }
    if (running) {
        m_demo->start();
    } else {
        m_demo->stop();
    }
}

QString DemoPlayer::gestureSymbol() const {
    return QString::fromUtf8(DemoScript::gestureSymbol(beat()));
}

QString DemoPlayer::gestureLabel() const {
    return QString::fromUtf8(DemoScript::gestureLabel(beat()));
}

QList<qreal> DemoPlayer::barHeights() const {
    QList<qreal> heights;
    for (int bar = 0; bar < DemoScript::barCount; ++bar) {
        heights << DemoScript::barHeight(bar, phase());
    }
    return heights;
}

QVariantMap DemoPlayer::spring() {
    // A little more damped than the notch's own opening spring.
    return ui::VumoSingleton::toQml(ui::MotionCurve::spring(ui::Spring{0.42, 0.8}));
}

void DemoPlayer::componentComplete() {
    m_complete = true;
    rebuild();
}

void DemoPlayer::rebuild() {
    platform::Scheduler* scheduler = DemoEnvironment::schedulerOf(this);
    if (scheduler == nullptr) {
        // Created only when the engine has no scheduler, then kept for later rebuilds, since the
        // script being replaced may still be using it.
        if (!m_ownScheduler) {
            m_ownScheduler = std::make_unique<platform::QtScheduler>();
        }
        scheduler = m_ownScheduler.get();
    }
    m_demo = std::make_unique<DemoScript>(scene(), *scheduler, [this] { changed(); });
    // No shown beat matches -1, so changed() announces beat and size even if the new script stands
    // on the same beat number as the old one.
    m_shownBeat = -1;
    changed();
    if (m_running) {
        m_demo->start();
    }
}

// Runs on each report from the script. Phase is announced every time, but beat and size only when
// the beat moves, so their bindings are not evaluated again on every phase step.
void DemoPlayer::changed() {
    if (m_demo->beat() != m_shownBeat) {
        m_shownBeat = m_demo->beat();
        emit beatChanged();
        emit sizeChanged();
    }
    emit phaseChanged();
}

} // namespace vumo::app
