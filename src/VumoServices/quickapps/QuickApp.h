#pragma once

#include "VumoPlatform/files/JsonListFile.h"

#include "VumoKit/support/Uuid.h"

#include <QDateTime>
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

// Where a quick app's entry was found and when that file last changed: the app's icon and name stay
// as they were while both do.
struct QuickAppEntry {
    QString path;
    QDateTime modified;

    friend bool operator==(const QuickAppEntry&, const QuickAppEntry&) = default;
};

} // namespace vumo::services
