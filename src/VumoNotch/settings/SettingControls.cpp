#include "VumoNotch/settings/SettingControls.h"

#include "VumoNotch/settings/SuppressionState.h"
#include "VumoNotch/settings/ValueText.h"

namespace vumo::app {

QString SettingControls::valueText(double value, const QString& suffix) const {
    return app::valueText(value, suffix);
}

QString SettingControls::suppressionState(bool offered, bool canSuppress) const {
    const std::string_view raw = kit::rawValue(app::suppressionState(offered, canSuppress));
    return QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
}

bool SettingControls::showsPassThroughRow(bool suppressOn, bool canSuppress) const {
    return app::showsPassThroughRow(suppressOn, canSuppress);
}

} // namespace vumo::app
