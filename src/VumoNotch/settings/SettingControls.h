#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// The rules behind the shared setting controls, for the views that draw them.
class SettingControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString valueText(double value, const QString& suffix) const;
    // The raw value of the suppression card's first-row state.
    Q_INVOKABLE QString suppressionState(bool offered, bool canSuppress) const;
    Q_INVOKABLE bool showsPassThroughRow(bool suppressOn, bool canSuppress) const;
};

} // namespace vumo::app
