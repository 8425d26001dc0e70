/*
 * Converts a quick app to its JSON record and back. Both directions must use the same keys, and
 * appId is stored as "bundleID".
 */
#include "VumoServices/quickapps/QuickApp.h"

namespace vumo::services {

platform::JsonRecord QuickApp::toJson() const {
    platform::JsonRecord object{{QStringLiteral("id"), QString::fromStdString(id.toString())},
                                {QStringLiteral("bundleID"), appId},
                                {QStringLiteral("name"), name}};
    // The key is left out when there is no path, as fromJson() refuses a null one.
    if (path) {
        object.insert(QStringLiteral("path"), *path);
    }
    return object;
}

std::optional<QuickApp> QuickApp::fromJson(const QJsonObject& object) {
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue appId = object.value(QStringLiteral("bundleID"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue path = object.value(QStringLiteral("path"));
    // An absent key reads as undefined, which fails isString() for the required three but is
    // accepted for the path.
    if (!id.isString() || !appId.isString() || !name.isString() || !(path.isUndefined() || path.isString())) {
        return std::nullopt;
    }
    const auto uuid = kit::Uuid::fromString(id.toString().toStdString());
    // An id that does not parse rejects the whole record.
    if (!uuid) {
        return std::nullopt;
    }
    QuickApp app{*uuid, appId.toString(), name.toString(), std::nullopt};
    if (path.isString()) {
        app.path = path.toString();
    }
    return app;
}

} // namespace vumo::services
