/*
 * Represents a player command as one variant: four cases carry a value and the rest are plain
 * enumerators. Commands are built through the static functions, since the constructor is private,
 * and are read back by visiting value(). A new case needs a factory here and a matching branch in
 * the visitor of MediaRemoteSource::arguments().
 */
#pragma once

#include "VumoServices/nowplaying/RepeatMode.h"
#include "VumoServices/nowplaying/ShuffleMode.h"

#include <variant>

namespace vumo::services {

// One thing the system asks the player to do. Equal when the case and its value are equal.
class MediaCommand {
public:
    struct Seek {
        // Stored as given, without a range check. MediaRemoteSource replaces negative values and
        // NaN with 0 when it builds the helper's arguments.
        double seconds;
        friend bool operator==(const Seek&, const Seek&) = default;
    };
    struct Shuffle {
        ShuffleMode mode;
        friend bool operator==(const Shuffle&, const Shuffle&) = default;
    };
    struct Repeat {
        RepeatMode mode;
        friend bool operator==(const Repeat&, const Repeat&) = default;
    };
    struct Speed {
        // Also unchecked here; MediaRemoteSource passes it on with two decimals, so 1.255 and
        // 1.259 may end up as the same text.
        double rate;
        friend bool operator==(const Speed&, const Speed&) = default;
    };
    // Commands without a value share one alternative of the variant, so equality between them is a
    // plain enum comparison.
    enum class Simple { play, pause, toggle, next, previous };
    using Value = std::variant<Seek, Shuffle, Repeat, Speed, Simple>;

    static MediaCommand seek(double seconds) { return MediaCommand(Seek{seconds}); }
    static MediaCommand shuffle(ShuffleMode mode) { return MediaCommand(Shuffle{mode}); }
    static MediaCommand repeatMode(RepeatMode mode) { return MediaCommand(Repeat{mode}); }
    static MediaCommand speed(double rate) { return MediaCommand(Speed{rate}); }
    static MediaCommand play() { return MediaCommand(Simple::play); }
    static MediaCommand pause() { return MediaCommand(Simple::pause); }
    static MediaCommand toggle() { return MediaCommand(Simple::toggle); }
    static MediaCommand next() { return MediaCommand(Simple::next); }
    static MediaCommand previous() { return MediaCommand(Simple::previous); }

    const Value& value() const { return m_value; }
    friend bool operator==(const MediaCommand&, const MediaCommand&) = default;

private:
    explicit MediaCommand(Value value) : m_value(value) {}
    Value m_value;
};

} // namespace vumo::services
