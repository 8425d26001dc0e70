#pragma once

#include <QDBusConnection>
#include <QStringList>

namespace vumo::nowplaying {

// One media command, carried out on the player that plays (else a paused one, else any):
//   send 0|1|2|4|5         play, pause, play/pause, next, previous
//   seek <microseconds>    absolute position
//   shuffle off|items|collections|unknown
//   repeat off|one|all|unknown
//   speed <rate>
class PlayerCommand {
public:
    // The exit status: 0 done (or nothing to do), 1 the player refused or is missing, 2 bad arguments.
    static int run(QDBusConnection bus, const QStringList& arguments);
};

} // namespace vumo::nowplaying
