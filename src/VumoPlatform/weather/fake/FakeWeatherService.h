/*
 * Stands in for a forecast service in tests by queueing completions instead of answering. The
 * request methods log the call and store its completion; the answer methods later take one out and
 * run it at once, on the caller's stack, with the result given.
 */
#pragma once

#include "VumoPlatform/weather/WeatherService.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace vumo::platform {

// Records every coordinate and attribution asked for and holds the calls until the test answers
// them, in any order.
class FakeWeatherService final : public WeatherService {
public:
    using WeatherCompletion = std::function<void(ServiceResult<Weather>)>;
    using AttributionCompletion = std::function<void(ServiceResult<Attribution>)>;

    // Answers do not shorten this log, so its indexes stop matching those of the pending calls
    // once one is answered.
    std::vector<Coordinate> asked;
    int attributionRequests = 0;

    void weather(Coordinate at, WeatherCompletion completion) override {
        asked.push_back(at);
        m_weather.push_back(std::move(completion));
    }
    void attribution(AttributionCompletion completion) override {
        ++attributionRequests;
        m_attribution.push_back(std::move(completion));
    }

    std::size_t pendingWeather() const { return m_weather.size(); }
    std::size_t pendingAttribution() const { return m_attribution.size(); }

    // Answers the pending weather call `index` (0: the oldest still pending).
    void answerWeather(std::size_t index, ServiceResult<Weather> result) {
        take(m_weather, index)(std::move(result));
    }
    void answerWeather(ServiceResult<Weather> result) { answerWeather(0, std::move(result)); }
    void answerAttribution(ServiceResult<Attribution> result) { take(m_attribution, 0)(std::move(result)); }

private:
    // Removes the entry before the caller runs it, so a completion may start a new request without
    // disturbing the list. With A, B and C pending, taking 1 yields B and leaves C at 1. An index
    // out of range throws from at().
    template <typename Completion>
    static Completion take(std::vector<Completion>& pending, std::size_t index) {
        Completion completion = std::move(pending.at(index));
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
        return completion;
    }

    std::vector<WeatherCompletion> m_weather;
    std::vector<AttributionCompletion> m_attribution;
};

} // namespace vumo::platform
