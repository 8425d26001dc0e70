#include "VumoNotch/settings/SettingControls.h"

#include "VumoNotch/core/permissions/Permission.h"
#include "VumoNotch/settings/SuppressionState.h"
#include "VumoNotch/settings/TrayDropMode.h"
#include "VumoNotch/settings/ValueText.h"

namespace vumo::app {

namespace {

QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

} // namespace

QString SettingControls::valueText(double value, const QString& suffix) const {
    return app::valueText(value, suffix);
}

QString SettingControls::suppressionState(bool offered, bool canSuppress) const {
    return text(kit::rawValue(app::suppressionState(offered, canSuppress)));
}

bool SettingControls::showsPassThroughRow(bool suppressOn, bool canSuppress) const {
    return app::showsPassThroughRow(suppressOn, canSuppress);
}

QVariantMap SettingControls::permissionCard(const QString& permission) const {
    const auto known = kit::fromRawValue<Permission>(permission.toStdString());
    if (!known) {
        return {};
    }
    const PermissionDescription& description = describe(*known);
    return {{QStringLiteral("title"), text(description.title) + QStringLiteral(" access needed")},
            {QStringLiteral("symbol"), text(description.symbolName)},
            {QStringLiteral("limitation"), text(description.limitation)}};
}

QVariantList SettingControls::trayDropModes() const {
    QVariantList modes;
    for (const TrayDropMode mode : kit::allCases<TrayDropMode>()) {
        modes.append(QVariantMap{{QStringLiteral("mode"), text(kit::rawValue(mode))},
                                 {QStringLiteral("title"), text(look(mode).title)},
                                 {QStringLiteral("subtitle"), text(look(mode).subtitle)}});
    }
    return modes;
}

} // namespace vumo::app
