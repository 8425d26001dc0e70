/*
 * Passes the weather widget's requests on to the provider and the desktop, reaching both through
 * the Desk's hub on every call, so no provider pointer is kept here.
 */
#include "VumoNotch/desk/weather/WeatherActions.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaDesktop.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoServices/weather/WeatherProvider.h"

namespace vumo::app {

void WeatherActions::requestLocationAccess() {
    m_desk.hub().weatherProvider().requestLocationAccess();
}

void WeatherActions::openWeatherSources() {
    const auto& url = m_desk.hub().weatherProvider().attributionURL();
    if (url) {
        m_desk.hub().desktop().openURL(*url);
    }
}

} // namespace vumo::app
