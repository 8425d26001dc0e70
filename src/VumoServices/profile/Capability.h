/*
 * A set of features kept in one 64-bit integer, so union, intersection and membership are single
 * bit operations that also work in constant expressions. The named features are themselves sets of
 * one member, which lets them be combined and tested with the same operations as larger sets.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

namespace vumo::services {

// The optional features an edition may offer, one bit each. The empty set means no feature.
class Capability {
public:
    using RawValue = std::int64_t;

    // Declared only const here because the class is still incomplete; the constexpr definitions
    // follow it.
    static const Capability universalNowPlaying;
    static const Capability mediaSeek;
    static const Capability mediaShuffleRepeat;
    static const Capability hudSuppression;
    static const Capability brightnessControl;
    static const Capability focusIdentity;
    static const Capability shortcutListing;
    static const Capability liveWaveform;
    static const Capability deviceBattery;
    static const Capability idleSurface;
    static const Capability mirroredActivities;

    constexpr Capability() = default;
    // Takes the bits unchecked. Being explicit, it keeps the list constructor from accepting a
    // bare number.
    constexpr explicit Capability(RawValue rawValue) : m_rawValue(rawValue) {}
    constexpr Capability(std::initializer_list<Capability> members) {
        for (const auto& member : members) {
            // Repeated members change nothing: mediaSeek and mediaShuffleRepeat give 2 | 4 = 6,
            // however often each is listed.
            m_rawValue |= member.m_rawValue;
        }
    }

    constexpr RawValue rawValue() const { return m_rawValue; }
    constexpr bool isEmpty() const { return m_rawValue == 0; }
    // True when every member of `other` is in this set (so always for the empty set).
    constexpr bool contains(Capability other) const {
        // Comparing with `other` rather than with zero refuses a partial overlap: 6 contains 2,
        // but not 3, as 6 & 3 is 2.
        return (m_rawValue & other.m_rawValue) == other.m_rawValue;
    }
    constexpr void insert(Capability other) { m_rawValue |= other.m_rawValue; }
    // Clears only the given bits, so removing an absent feature has no effect.
    constexpr void remove(Capability other) { m_rawValue &= ~other.m_rawValue; }

    friend constexpr Capability operator|(Capability a, Capability b) {
        return Capability(a.m_rawValue | b.m_rawValue);
    }
    friend constexpr Capability operator&(Capability a, Capability b) {
        return Capability(a.m_rawValue & b.m_rawValue);
    }
    friend constexpr bool operator==(Capability, Capability) = default;

private:
    RawValue m_rawValue = 0;
};

// Each feature needs a power of two of its own, or two features could not be told apart.
inline constexpr Capability Capability::universalNowPlaying{RawValue{1}};
inline constexpr Capability Capability::mediaSeek{RawValue{2}};
inline constexpr Capability Capability::mediaShuffleRepeat{RawValue{4}};
inline constexpr Capability Capability::hudSuppression{RawValue{8}};
inline constexpr Capability Capability::brightnessControl{RawValue{16}};
inline constexpr Capability Capability::focusIdentity{RawValue{32}};
inline constexpr Capability Capability::shortcutListing{RawValue{64}};
inline constexpr Capability Capability::liveWaveform{RawValue{128}};
inline constexpr Capability Capability::deviceBattery{RawValue{256}};
inline constexpr Capability Capability::idleSurface{RawValue{512}};
inline constexpr Capability Capability::mirroredActivities{RawValue{1024}};

} // namespace vumo::services
