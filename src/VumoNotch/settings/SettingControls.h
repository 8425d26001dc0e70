#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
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
    // A duration in seconds to a tenth ("1.5 s").
    Q_INVOKABLE QString secondsText(double seconds) const;
    // A level given in percent, read as the pills show levels: the nearest whole percent ("20%").
    Q_INVOKABLE QString percentText(double percent) const;
    // The raw value of the suppression card's first-row state.
    Q_INVOKABLE QString suppressionState(bool offered, bool canSuppress) const;
    Q_INVOKABLE bool showsPassThroughRow(bool suppressOn, bool canSuppress) const;
    // The permission card's texts for a permission's raw value: `title` ("… access needed"), `symbol`
    // and `limitation` (what is lost without it). Empty for an unknown permission.
    Q_INVOKABLE QVariantMap permissionCard(const QString& permission) const;
    // The copy-or-move tiles in order, each with its `mode` (raw value), `title` and `subtitle`.
    Q_INVOKABLE QVariantList trayDropModes() const;
};

} // namespace vumo::app
