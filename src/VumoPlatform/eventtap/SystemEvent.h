#pragma once

#include "VumoPlatform/eventtap/MediaKey.h"

#include <cstdint>

namespace vumo::platform {

// An input event as an event tap sees it: its type, subtype, first data word and modifier flags.
// Media keys are system-defined events (type 14) of the auxiliary-control subtype (8) whose data1
// holds the key type in bits 16-31, 0x0A (down) or 0x0B (up) in bits 8-15 and the repeat bit 0.
struct SystemEvent {
    static constexpr std::int64_t systemDefinedType = 14;
    static constexpr std::int64_t auxControlSubtype = 8;
    static constexpr std::uint64_t shiftFlag = 0x20000;
    static constexpr std::uint64_t optionFlag = 0x80000;

    std::int64_t type = 0;
    std::int64_t subtype = 0;
    std::int64_t data1 = 0;
    std::uint64_t modifierFlags = 0;

    static constexpr SystemEvent mediaKey(MediaKey key, bool down, bool repeat,
                                          std::uint64_t modifierFlags = 0) {
        return {systemDefinedType, auxControlSubtype,
                (static_cast<std::int64_t>(rawValue(key)) << 16) | (down ? 0x0A00 : 0x0B00) |
                    (repeat ? 1 : 0),
                modifierFlags};
    }

    friend bool operator==(const SystemEvent&, const SystemEvent&) = default;
};

} // namespace vumo::platform
