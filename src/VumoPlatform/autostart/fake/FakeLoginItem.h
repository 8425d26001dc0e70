#pragma once

#include "VumoPlatform/autostart/LoginItem.h"

#include <vector>

namespace vumo::platform {

// A login list held in memory: each request is answered at once with `registered` set as asked,
// unless `refuse` is set, and recorded in `requests`.
class FakeLoginItem final : public LoginItem {
public:
    std::optional<bool> isRegistered() const override {
        return readable ? std::optional(registered) : std::nullopt;
    }
    void setRegistered(bool on, std::function<void(Outcome)> done) override {
        requests.push_back(on);
        if (refuse && on) {
            done({registered, QStringLiteral("refused")});
            return;
        }
        registered = on;
        done({registered, {}});
    }

    bool readable = true;
    bool registered = false;
    bool refuse = false;
    std::vector<bool> requests;
};

} // namespace vumo::platform
