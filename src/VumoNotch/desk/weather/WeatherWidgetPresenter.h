#pragma once

#include "VumoNotch/desk/weather/WeatherActions.h"

#include "VumoNotch/desk/weather/WeatherContent.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace vumo::services {
class WeatherProvider;
}

namespace vumo::app {

struct RudaWidgetEnvironment;
struct RudaWidgetKind;

class RudaActions;
class NotchViewModel;

// The weather widget: what the model's weather provider can deliver, worded afresh at every read
// (the unit follows the system locale as it is then), redrawn on each change the provider reports and
// on a provider coming or going. It keeps no weather of its own. Main thread only.
class WeatherWidgetPresenter : public QObject {
    Q_OBJECT
    // False once the provider is gone (at quit): the widget then draws nothing.
    Q_PROPERTY(bool available READ available NOTIFY contentChanged)
    Q_PROPERTY(vumo::app::WeatherContent content READ content NOTIFY contentChanged)

public:
    // The desktop's location settings page.
    struct SettingsPage {
        std::function<bool()> canOpen;
        std::function<void()> open;
    };

    // The model and actions must outlive the presenter.
    WeatherWidgetPresenter(NotchViewModel& model, RudaActions& actions, SettingsPage settings,
                           QObject* parent = nullptr);
    ~WeatherWidgetPresenter() override;

    bool available() const;
    WeatherContent content() const;

    // The empty state's button: asks for location access, or opens the settings page where the
    // desktop has one.
    Q_INVOKABLE void act();
    // The attribution: the service's sources, once it named them.
    Q_INVOKABLE void openSources();

signals:
    void contentChanged();

private:
    void follow();

    NotchViewModel& m_model;
    RudaActions& m_actions;
    WeatherActions m_weatherActions;
    SettingsPage m_settings;
    QPointer<services::WeatherProvider> m_provider;
};

// The widget's entry in the Desk's catalogue.
RudaWidgetKind weatherWidgetKind(const RudaWidgetEnvironment& environment);

} // namespace vumo::app
