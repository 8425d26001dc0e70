#pragma once

#include "VumoServices/weather/WeatherAvailability.h"
#include "VumoServices/weather/WeatherSnapshot.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vumo::app {

// What the weather widget draws for one state of the weather provider.
struct WeatherContent {
    Q_GADGET
    QML_VALUE_TYPE(weatherContent)
    Q_PROPERTY(QString view MEMBER view)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString actionTitle MEMBER actionTitle)
    Q_PROPERTY(bool actionEnabled MEMBER actionEnabled)
    Q_PROPERTY(QString temperature MEMBER temperature)
    Q_PROPERTY(QString condition MEMBER condition)
    Q_PROPERTY(QString range MEMBER range)
    Q_PROPERTY(QString place MEMBER place)
    Q_PROPERTY(QString attributionLabel MEMBER attributionLabel)
    Q_PROPERTY(QString attributionHelp MEMBER attributionHelp)

public:
    // The views the widget chooses between.
    static constexpr const char* readingView = "reading";
    static constexpr const char* loadingView = "loading";
    static constexpr const char* emptyStateView = "emptyState";

    // What the empty state's button does.
    enum class Action { none, requestLocation, openSettings };

    QString view;
    // The empty state's, or the condition's in a reading.
    QString symbol;
    QString message;
    QString detail;
    QString actionTitle;
    bool actionEnabled = true;
    Action action = Action::none;
    // A reading's lines; `range` and `place` are empty when unknown.
    QString temperature;
    QString condition;
    QString range;
    QString place;
    QString attributionLabel;
    QString attributionHelp;

    // The snapshot counts only while the weather is ready; the temperatures are in `locale`'s unit.
    // `canOpenSettings`: whether the desktop has a location settings page.
    static WeatherContent from(const services::WeatherAvailability& availability,
                               const std::optional<services::WeatherSnapshot>& snapshot,
                               const std::optional<QUrl>& attributionURL, const QLocale& locale,
                               bool canOpenSettings);

    friend bool operator==(const WeatherContent&, const WeatherContent&) = default;
};

} // namespace vumo::app
