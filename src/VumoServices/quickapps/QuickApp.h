#pragma once

#include "VumoPlatform/files/JsonListFile.h"

#include "VumoKit/support/Uuid.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vumo::services {

// One application the user chose for quick launch, as it was when it was described.
struct QuickApp {
    kit::Uuid id;
    QString appId; // desktop-file id without ".desktop"; required
    QString name;
    std::optional<QString> path;

    friend bool operator==(const QuickApp&, const QuickApp&) = default;

    platform::JsonRecord toJson() const;
    // None when a required key is missing or a value has the wrong type.
    static std::optional<QuickApp> fromJson(const QJsonObject& object);
};

} // namespace vumo::services
