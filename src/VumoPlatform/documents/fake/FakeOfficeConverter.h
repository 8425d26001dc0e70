#pragma once

#include "VumoPlatform/documents/OfficeConverter.h"

#include <deque>
#include <mutex>
#include <vector>

namespace vumo::platform {

// Converts nothing: answers with the results the test queued, one per call in order, and once they
// run out gives every input back unchanged as converted. Records every call.
class FakeOfficeConverter final : public OfficeConverter {
public:
    struct Call {
        QByteArray input;
        OfficeFormat from;
        OfficeFormat to;
    };

    std::deque<OfficeConversion> results;

    std::vector<Call> calls() const {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }

    OfficeConversion convert(const QByteArray& input, OfficeFormat from, OfficeFormat to,
                             const std::atomic<bool>* = nullptr) override {
        const std::lock_guard lock(m_mutex);
        m_calls.push_back({input, from, to});
        if (results.empty()) {
            return {OfficeConversion::Status::converted, input};
        }
        OfficeConversion result = results.front();
        results.pop_front();
        return result;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

} // namespace vumo::platform
