/*
 * Stateless calls that let QML use the C++ rules for setting controls. Each one passes its
 * arguments to a shared function or enum table and converts the result to a Qt type. Enum values
 * cross the boundary as raw-value strings, in both directions.
 */
#include "VumoNotch/settings/SettingControls.h"

#include "VumoNotch/core/permissions/Permission.h"
#include "VumoNotch/settings/SuppressionState.h"
#include "VumoNotch/settings/TrayDropMode.h"
#include "VumoNotch/settings/ValueText.h"
#include "VumoPlatform/support/QtText.h"
#include "VumoUI/text/PercentText.h"

namespace vumo::app {

QString SettingControls::valueText(double value, const QString& suffix) const {
    // The app:: qualifier is needed: unqualified, the name would find this member first and call
    // itself without end. The same holds for the other forwarders named like their function.
    return app::valueText(value, suffix);
}

QString SettingControls::secondsText(double seconds) const {
    return app::secondsText(seconds);
}

QString SettingControls::percentText(double percent) const {
    // The shared formatter takes a fraction, so 20 is passed as 0.2.
    return platform::toQString(ui::percentText(percent / 100));
}

QString SettingControls::suppressionState(bool offered, bool canSuppress) const {
    return platform::toQString(kit::rawValue(app::suppressionState(offered, canSuppress)));
}

bool SettingControls::showsPassThroughRow(bool suppressOn, bool canSuppress) const {
    return app::showsPassThroughRow(suppressOn, canSuppress);
}

QVariantMap SettingControls::permissionCard(const QString& permission) const {
    const auto known = kit::fromRawValue<Permission>(permission.toStdString());
    // An unrecognised raw value gives an empty map, so a view must allow for the keys being
    // absent.
    if (!known) {
        return {};
    }
    const PermissionDescription& description = describe(*known);
    return {
        {QStringLiteral("title"), platform::toQString(description.title) + QStringLiteral(" access needed")},
        {QStringLiteral("symbol"), platform::toQString(description.symbolName)},
        {QStringLiteral("limitation"), platform::toQString(description.limitation)}};
}

QVariantList SettingControls::trayDropModes() const {
    QVariantList modes;
    for (const TrayDropMode mode : kit::allCases<TrayDropMode>()) {
        modes.append(QVariantMap{{QStringLiteral("mode"), platform::toQString(kit::rawValue(mode))},
                                 {QStringLiteral("title"), platform::toQString(look(mode).title)},
                                 {QStringLiteral("subtitle"), platform::toQString(look(mode).subtitle)}});
    }
    return modes;
}

} // namespace vumo::app
