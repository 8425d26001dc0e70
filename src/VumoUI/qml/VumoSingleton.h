#pragma once

#include "VumoKit/support/ReduceMotionSetting.h"

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vumo::ui {

struct MotionCurve;

// The design tokens in QML, built from the C++ token table: Vumo.ink.x950, Vumo.type.activityTitle,
// Vumo.radius.notchTop, Vumo.metric.cellWidth, Vumo.motion.open, Vumo.contrastOutline. A motion is
// {duration (ms), easing, response, dampingFraction}, ready for an animation's duration and easing.
class VumoSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Vumo)
    QML_SINGLETON
    Q_PROPERTY(QVariantMap ink MEMBER m_ink CONSTANT)
    Q_PROPERTY(QVariantMap stone MEMBER m_stone CONSTANT)
    Q_PROPERTY(QVariantMap paper MEMBER m_paper CONSTANT)
    Q_PROPERTY(QVariantMap accent MEMBER m_accent CONSTANT)
    Q_PROPERTY(QVariantMap semantic MEMBER m_semantic CONSTANT)
    Q_PROPERTY(QColor contrastOutline MEMBER m_contrastOutline CONSTANT)
    Q_PROPERTY(QVariantMap type MEMBER m_type CONSTANT)
    Q_PROPERTY(QVariantMap radius MEMBER m_radius CONSTANT)
    Q_PROPERTY(QVariantMap metric MEMBER m_metric CONSTANT)
    Q_PROPERTY(QVariantMap motion MEMBER m_motion CONSTANT)

public:
    VumoSingleton(const kit::ReduceMotionSetting& reduceMotion, QObject* parent);

    // The instance installQmlModule() gave this engine.
    static VumoSingleton* create(QQmlEngine* engine, QJSEngine*);

    // The motion unchanged, or the short ease when the desktop asks for less motion (read now).
    Q_INVOKABLE QVariantMap respectingReduceMotion(const QVariantMap& motion) const;
    Q_INVOKABLE QVariantMap easeInOut(double seconds) const;
    Q_INVOKABLE QVariantMap easeOut(double seconds) const;
    // How a level bar moves at a HUD speed's raw value ("smooth", "fast", "instant"; anything else is
    // taken as "fast"), less motion read now.
    Q_INVOKABLE QVariantMap levelMotion(const QString& speed) const;

    static QVariantMap toQml(const MotionCurve& curve);

private:
    const kit::ReduceMotionSetting& m_reduceMotion;
    QVariantMap m_ink;
    QVariantMap m_stone;
    QVariantMap m_paper;
    QVariantMap m_accent;
    QVariantMap m_semantic;
    QColor m_contrastOutline;
    QVariantMap m_type;
    QVariantMap m_radius;
    QVariantMap m_metric;
    QVariantMap m_motion;
};

} // namespace vumo::ui
