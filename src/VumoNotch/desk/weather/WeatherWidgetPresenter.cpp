/*
 * Connects the weather provider to the widget: provider signals become contentChanged, after which
 * content() builds a fresh value from the provider's current state. Nothing drawn is cached, so a
 * click is also judged against the state at that moment. Requests for location access and the
 * sources page go through WeatherActions, while settings go through the two callbacks given at
 * construction.
 */
#include "VumoNotch/desk/weather/WeatherWidgetPresenter.h"

#include "VumoNotch/desk/RudaWidgets.h"
#include "VumoPlatform/workspace/SettingsPages.h"

#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoServices/weather/WeatherProvider.h"

namespace vumo::app {

WeatherWidgetPresenter::WeatherWidgetPresenter(NotchViewModel& model, RudaActions& actions,
                                               SettingsPage settings, QObject* parent)
    : QObject(parent), m_model(model), m_actions(actions), m_weatherActions(actions),
      m_settings(std::move(settings)) {
    follow();
}

WeatherWidgetPresenter::~WeatherWidgetPresenter() = default;

void WeatherWidgetPresenter::follow() {
    if (m_provider) {
        // Drops the earlier connections first; following the same provider twice would otherwise
        // emit contentChanged twice per change.
        disconnect(m_provider, nullptr, this, nullptr);
    }
    m_provider = &m_actions.hub().weatherProvider();
    if (m_provider) {
        using services::WeatherProvider;
        // The loop needs all three signals to have the same signature, because the braced list
        // must deduce a single pointer-to-member type.
        for (auto signal : {&WeatherProvider::availabilityChanged, &WeatherProvider::snapshotChanged,
                            &WeatherProvider::attributionURLChanged}) {
            connect(m_provider, signal, this, &WeatherWidgetPresenter::contentChanged);
        }
        // A provider destroyed before the model lets go of it leaves the widget empty.
        connect(m_provider, &QObject::destroyed, this, &WeatherWidgetPresenter::contentChanged);
    }
    // Announced even when no provider signal fired, since following may itself change what
    // content() returns. During construction no one is connected yet.
    emit contentChanged();
}

bool WeatherWidgetPresenter::available() const {
    return m_provider != nullptr;
}

WeatherContent WeatherWidgetPresenter::content() const {
    if (!m_provider) {
        return {};
    }
    // The system locale is read on every call, so the unit follows it at the next rebuild. canOpen
    // is tested first because calling an empty std::function throws.
    return WeatherContent::from(m_provider->availability(), m_provider->snapshot(),
                                m_provider->attributionURL(), QLocale::system(),
                                m_settings.canOpen && m_settings.canOpen());
}

void WeatherWidgetPresenter::act() {
    // With no provider, content() is a default value whose action is none, so a click does
    // nothing.
    switch (content().action) {
    case WeatherContent::Action::requestLocation:
        m_weatherActions.requestLocationAccess();
        break;
    case WeatherContent::Action::openSettings:
        // Checked again because the action is openSettings even while the button is disabled, and
        // the page may have become unavailable since the last draw.
        if (m_settings.canOpen && m_settings.canOpen() && m_settings.open) {
            m_settings.open();
        }
        break;
    case WeatherContent::Action::none:
        break;
    }
}

void WeatherWidgetPresenter::openSources() {
    m_weatherActions.openWeatherSources();
}

// The current weather, and what to do while there is none.
RudaWidgetKind weatherWidgetKind(const RudaWidgetEnvironment& environment) {
    return {QStringLiteral("WeatherWidget.qml"), [environment](NotchViewModel& model, RudaActions& actions) {
                const QString anchor = QStringLiteral("Privacy_LocationServices");
                // The callbacks refer to the environment's own pages object, not to this local
                // name, so it must outlive every presenter made here. The anchor is captured by
                // value because it ends with this call; sharing it keeps the check and the opening
                // on the same page.
                platform::SettingsPages& pages = environment.settingsPages;
                return std::make_unique<WeatherWidgetPresenter>(
                    model, actions,
                    WeatherWidgetPresenter::SettingsPage{[&pages, anchor] { return pages.canOpen(anchor); },
                                                         [&pages, anchor] { pages.open(anchor); }});
            }};
}

} // namespace vumo::app
