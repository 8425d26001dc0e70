#pragma once

#include "VumoPlatform/location/ReverseGeocoder.h"

#include <cstddef>
#include <utility>

namespace vumo::platform {

// Records every fix it is asked about and holds the lookups until the test answers them, in any
// order, so that answers can arrive late.
class FakeReverseGeocoder final : public ReverseGeocoder {
public:
    using Result = ServiceResult<std::vector<Placemark>>;

    std::vector<LocationFix> asked;

    void reverseGeocode(const LocationFix& fix, std::function<void(Result)> completion) override {
        asked.push_back(fix);
        m_pending.push_back(std::move(completion));
    }

    std::size_t pendingCount() const { return m_pending.size(); }
    // Answers the pending lookup `index` (0: the oldest still pending).
    void answer(std::size_t index, Result result) {
        auto completion = std::move(m_pending.at(index));
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(index));
        completion(std::move(result));
    }
    void answerOldest(Result result) { answer(0, std::move(result)); }

private:
    std::vector<std::function<void(Result)>> m_pending;
};

} // namespace vumo::platform
