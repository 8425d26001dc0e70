#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <variant>
#include <vector>

namespace vumo::nowplaying {

class MprisPlayer;

// One media command, carried out on the player named by "--player=<bus name>" (the one the stream
// follows), else on the player that plays (else a paused one, else any):
//   send 0|1|2|4|5         play, pause, play/pause, next, previous
//   seek <microseconds>    absolute position
//   shuffle off|items|collections|unknown
//   repeat off|one|all|unknown
//   speed <rate>
class PlayerCommand final : public QObject {
public:
    // Carries out the command and hands its exit status to `done`, always later, from the event
    // loop: 0 done (or nothing to do), 1 the player refused or is missing, 2 bad arguments.
    static void run(QDBusConnection bus, const QStringList& arguments, std::function<void(int status)> done);

    // What the player is asked to do, read from the arguments before any player is looked at.
    struct Method {
        QString name;
    };
    struct Seek {
        qlonglong microseconds;
    };
    struct Property {
        QString name;
        QVariant value;
    };
    struct Nothing {};
    using Action = std::variant<Method, Seek, Property, Nothing>;

private:
    PlayerCommand(QDBusConnection bus, Action action, std::function<void(int status)> done);

    void readPlayers(const QStringList& busNames);
    void act();
    void finish(bool ok);

    QDBusConnection m_bus;
    Action m_action;
    std::function<void(int status)> m_done;
    std::vector<MprisPlayer*> m_players;
    int m_unread = 0;
};

} // namespace vumo::nowplaying
