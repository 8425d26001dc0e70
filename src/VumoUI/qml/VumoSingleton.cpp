/*
 * Copies the design tokens into variant maps that QML can read, and wraps the motion functions for
 * it. The maps are filled once in the constructor, while the reduce-motion setting is asked again
 * at each call. Curves cross the border as maps with whole milliseconds and an easing, which
 * toQml() writes and respectingReduceMotion() reads back.
 */
#include "VumoUI/qml/VumoSingleton.h"

#include "VumoUI/motion/LevelMotion.h"
#include "VumoUI/motion/MotionCurve.h"
#include "VumoUI/support/Logging.h"
#include "VumoUI/tokens/Typography.h"
#include "VumoUI/tokens/Vumo.h"

#include <QEasingCurve>
#include <QFont>
#include <QQmlEngine>

#include <cmath>

namespace vumo::ui {

namespace {

// A string_view need not end in a null, so its size goes along.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

VumoSingleton::VumoSingleton(const kit::ReduceMotionSetting& reduceMotion, QObject* parent)
    : QObject(parent), m_reduceMotion(reduceMotion) {
    // Maps a token's group name to the member that collects it. An unknown group looks up as a
    // null pointer and ends in the warning below instead of stopping the construction.
    const QHash<QString, QVariantMap*> colorGroups{{"Ink", &m_ink},
                                                   {"Stone", &m_stone},
                                                   {"Paper", &m_paper},
                                                   {"Accent", &m_accent},
                                                   {"Semantic", &m_semantic}};
    for (const auto& entry : colorTokens()) {
        if (entry.group.empty() && entry.name == "contrastOutline") {
            m_contrastOutline = entry.value->toQColor();
        } else if (QVariantMap* group = colorGroups.value(text(entry.group))) {
            group->insert(text(entry.name), entry.value->toQColor());
        } else {
            qCWarning(uiLog, "colour token group %s has no QML property", qPrintable(text(entry.group)));
        }
    }
    for (const auto& entry : fontTokens()) {
        m_type.insert(text(entry.name), fontFor(*entry.value));
    }
    for (const auto& entry : radiusTokens()) {
        m_radius.insert(text(entry.name), *entry.value);
    }
    for (const auto& entry : metricTokens()) {
        m_metric.insert(text(entry.name), *entry.value);
    }
    for (const auto& entry : motionTokens()) {
        QVariantMap motion = toQml(MotionCurve::spring(*entry.value));
        // The raw spring values travel beside the sampled curve, for QML that needs the spring
        // itself.
        motion.insert("response", entry.value->response);
        motion.insert("dampingFraction", entry.value->dampingFraction);
        m_motion.insert(text(entry.name), motion);
    }
}

// Finds the instance among the engine's direct children, so it must have been created with the
// engine as its parent before QML first uses the singleton.
VumoSingleton* VumoSingleton::create(QQmlEngine* engine, QJSEngine*) {
    auto* tokens = engine->findChild<VumoSingleton*>(QString(), Qt::FindDirectChildrenOnly);
    if (tokens == nullptr) {
        qCCritical(uiLog, "installQmlModule() was not called for this QML engine");
        return nullptr;
    }
    // Keeps the QML engine from taking ownership of an object that its parent already deletes.
    QJSEngine::setObjectOwnership(tokens, QJSEngine::CppOwnership);
    return tokens;
}

QVariantMap VumoSingleton::toQml(const MotionCurve& curve) {
    // Rounded to whole milliseconds: 0.2 seconds becomes 200.
    return {{"duration", static_cast<int>(std::lround(curve.duration * 1000))},
            {"easing", QVariant::fromValue(curve.easing)}};
}

// Back to seconds and out again: 350 becomes 0.35 and returns as 350. The result carries only
// duration and easing, so a spring's response and dampingFraction are dropped even when the motion
// is unchanged. A map lacking both keys reads as zero duration with linear easing.
QVariantMap VumoSingleton::respectingReduceMotion(const QVariantMap& motion) const {
    const MotionCurve given{motion.value("duration").toDouble() / 1000,
                            motion.value("easing").value<QEasingCurve>()};
    return toQml(ui::respectingReduceMotion(given, m_reduceMotion));
}

QVariantMap VumoSingleton::easeInOut(double seconds) const {
    return toQml(MotionCurve::easeInOut(seconds));
}

QVariantMap VumoSingleton::easeOut(double seconds) const {
    return toQml(MotionCurve::easeOut(seconds));
}

QVariantMap VumoSingleton::levelMotion(const QString& speed) const {
    // An unrecognised speed name falls back to fast.
    const auto parsed = kit::fromRawValue<kit::HUDSpeed>(speed.toStdString());
    return toQml(ui::levelMotion(parsed.value_or(kit::HUDSpeed::fast), m_reduceMotion.reduceMotion()));
}

} // namespace vumo::ui
